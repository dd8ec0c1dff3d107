// What a material sheet says besides its cells: the values that stay the
// same in every cell, and the swept values that cannot show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/qorhost/material/material_inputs.h"
#include "tools/qorhost/preview/preview_scene.h"
#include "tools/qorhost/preview/sheet_layout.h"
#include "tools/qorhost/preview/sheet_sweep.h"

namespace qorhost {

// The sweeps of a sheet that names none: power across, specular down, the
// main job's sheet.
Sweep DefaultAcrossSweep();
Sweep DefaultDownSweep();
// The diffuse of that sheet when none is given: the module's own diffuse is
// so bright that the lit sphere is white, and the highlight the sweeps are
// about would not show on it.
D3DXVECTOR3 DefaultSheetDiffuse();

// head and then items, two spaces apart, in lines of at most width pixels
// of text at scale; an item is never split, and a line after the first
// starts with two spaces. A line holds at least one item, so an item wider
// than width makes its line wider: CaptionWidth tells how wide.
std::vector<std::string> WrapCaption(const std::string& head, const std::vector<std::string>& items,
                                     int width, int scale = 1);

// The width at scale of the widest of lines.
int CaptionWidth(const std::vector<std::string>& lines, int scale = 1);

// The items of "fixed:": every material value that no sweep changes, as
// the material's inputs held it when drawn (drawn: any cell's), each a
// number, then the scene's settings that are not the defaults and the
// blending (SceneCaptionItems).
std::vector<std::string> FixedValueItems(const MaterialInputs& drawn, const Sweep& across,
                                         const std::optional<Sweep>& down,
                                         const PreviewScene& scene);

// The key of a cell when the labels are too wide for the cells: its
// column's letter and, with a down sweep, its row's number ("B3").
std::string CellKey(int column, int row, bool withRow);
// The legend those keys stand for: "columns:" and each column's letter and
// value, "rows:" and each row's number and value, items for WrapCaption.
std::vector<std::string> ColumnLegend(const Sweep& across);
std::vector<std::string> RowLegend(const Sweep& down);

// What the swatches beside each sphere are, for the caption: a head and
// its items for WrapCaption.
inline constexpr const char* kSwatchLegendHead = "swatches, top down:";
std::vector<std::string> SwatchLegend();

// A sheet's layout and its caption.
struct SheetPlan {
    SheetLayout layout;
    std::vector<std::string> caption;  // lines at layout.captionScale
    // True when the swept values are too wide for the cells' bands even at
    // scale 1: each cell is labelled with its CellKey and the caption
    // starts with the legend of the keys.
    bool keyed = false;
};

// The layout of a sheet of cells of cellSize, one column a value of across
// and one row a value of down, with swatches, and its caption: the legend
// when keyed, the fixed values (FixedValueItems of drawn and scene) and
// the swatches' legend. Labels take the largest scale at which every one
// fits its cell, and the caption that scale too; no caption item is split or cut, and the sheet is
// as wide as its widest caption line needs.
SheetPlan PlanSheet(int cellSize, const Sweep& across, const std::optional<Sweep>& down,
                    const MaterialInputs& drawn, const PreviewScene& scene);

// Warnings about swept values that cannot be seen whatever they are, known
// before anything is drawn: alpha swept without blending.
std::vector<std::string> SweepWarnings(const Sweep& across, const std::optional<Sweep>& down,
                                       bool blend);

// The warning for alpha that cannot show in a picture: a diffuse alpha
// below 1 without blending (when the user gave one: given), or alpha 0 with
// blending, where only the background shows. where says where ("" for a
// preview, "in 3 of 9 cells" for a sheet). Empty when alpha shows.
std::string AlphaWarning(float alpha, bool given, bool blend, const std::string& where);

// The warning for a power sweep over cells whose material got no specular
// highlight (D3DRS_SPECULARENABLE 0): labels are those cells' labels of the
// other sweep (empty when power is the only one). Empty when no cell is such.
std::string PowerWithoutSpecularWarning(const std::vector<std::string>& labels, int cells, int of);

}  // namespace qorhost
