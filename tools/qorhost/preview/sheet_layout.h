// Where a material sheet puts its cells: a grid of square pictures, each
// with a strip of swatches of its raw colours beside it and its label in a
// band below it, on a dark ground, and a caption under the grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/qorhost/material/material_inputs.h"
#include "tools/qorhost/preview/sheet_text.h"

namespace qorhost {

inline constexpr std::uint32_t kSheetGround = 0xFF202020u;
inline constexpr std::uint32_t kSheetText = 0xFFFFFFFFu;
// The outline of a swatch, so that one of the ground's colour still shows.
inline constexpr std::uint32_t kSwatchOutline = 0xFF808080u;
// The largest sheet, either way, in pixels.
inline constexpr int kLargestSheet = 4096;

struct SheetLayout {
    int cellSize = 0;  // each cell's picture is cellSize x cellSize pixels
    int columns = 0;
    int rows = 0;
    int labelLines = 0;  // lines of text under each picture
    int textScale = 1;
    int captionLines = 0;  // lines of text under the whole grid
    int captionScale = 1;  // of the caption's text
    // The width of the strip of swatches right of each picture; 0 for none.
    int swatchWidth = 0;
    // The widest caption line, in pixels: the sheet is at least that wide
    // besides its margins, so that no line is cut.
    int captionWidth = 0;

    // Around and between cells.
    static constexpr int kGap = 8;
    // Between a picture and its swatches.
    static constexpr int kSwatchGap = 2;
    bool Holds(int column, int row) const;
    int LabelHeight() const;
    int CaptionHeight() const;
    // A cell's width: its picture and its swatches.
    int CellWidth() const;
    // The top of the caption's band, under the last row.
    int CaptionY() const;
    int Width() const;
    int Height() const;
    // The top left corner of the picture of the cell in column, row.
    int PictureX(int column) const;
    int PictureY(int row) const;
};

// A layout of columns x rows cells of cellSize with labelLines lines each,
// its text as large as the picture's width allows (scale 1 to 3), and a
// caption of captionLines lines under them; no swatches.
SheetLayout LayOutSheet(int cellSize, int columns, int rows, int labelLines, int captionLines = 0);

// The swatch strip's width for pictures of cellSize: an eighth, at least 6.
int SwatchWidthFor(int cellSize);

// Draws three swatches stacked in box, top to bottom the raw diffuse,
// specular and emissive colours of values (clamped to 0 to 1; an unset or
// NaN component as 0), each outlined, into pixels (width x height).
void DrawSwatches(std::vector<std::uint32_t>& pixels, int width, int height, const PixelBox& box,
                  const MaterialInputs& values);

// The sheet's pixels, rows top to bottom, each 0xAARRGGBB.
class SheetPicture {
public:
    // A sheet of layout's size, all ground.
    explicit SheetPicture(const SheetLayout& layout);

    // Copies a cell's picture of cellSize * cellSize pixels into its place;
    // a picture of another size, or a cell the layout does not hold, is
    // ignored.
    void PlaceCell(int column, int row, const std::vector<std::uint32_t>& picture);
    // Draws the cell's swatches beside its picture, when the layout has them.
    void SwatchCell(int column, int row, const MaterialInputs& values);
    // Writes lines, one a line, into the band under the cell's picture; the
    // text is clipped to the band. A cell the layout does not hold is ignored.
    void LabelCell(int column, int row, const std::vector<std::string>& lines);
    // Writes lines, one a line at the layout's caption scale, into the
    // caption band; clipped to it.
    void Caption(const std::vector<std::string>& lines);

    const SheetLayout& Layout() const { return layout_; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

private:
    SheetLayout layout_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace qorhost
