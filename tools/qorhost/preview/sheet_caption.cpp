/*
 * Works out the text of a contact sheet and fits the sheet's layout to it. PlanSheet is the
 * centre: it lays out the grid, looks for the largest text scale at which every swept value fits
 * its cell, and falls back to short keys explained by legends when none does. It then wraps the
 * caption and stores its size in the layout, which is why the caption has to be complete first.
 * Values that are swept label the cells, while the rest are listed once as fixed. The remaining
 * functions supply default sweeps and warnings about sweeps or alpha values that cannot show in
 * the picture.
 */
#include "tools/qorhost/preview/sheet_caption.h"

#include <algorithm>

#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/preview/sheet_text.h"

namespace qorhost {

namespace {

bool Swept(const std::string& name, const Sweep& across, const std::optional<Sweep>& down) {
    return across.name == name || (down && down->name == name);
}

std::string TripleText(const D3DXVECTOR3& value) {
    return FormatFloat(value.x) + "," + FormatFloat(value.y) + "," + FormatFloat(value.z);
}

// Value is a template parameter so that floats and colour triples share the same wording. The
// formatter runs only when the input exists; otherwise the text is, for example, "alpha (no
// input)".
template <typename Value, typename Text>
std::string Item(const std::string& name, const std::optional<Value>& value, Text text) {
    return name + " " + (value ? text(*value) : std::string("(no input)"));
}

}  // namespace

Sweep DefaultAcrossSweep() { return Sweep{"power", {5.0f, 20.0f, 80.0f}, {}}; }

Sweep DefaultDownSweep() { return Sweep{"specular", {0.0f, 0.5f, 1.0f}, {}}; }

D3DXVECTOR3 DefaultSheetDiffuse() { return D3DXVECTOR3{0.5f, 0.1f, 0.1f}; }

// Fills lines greedily and never splits an item. With "columns:", "A 5" and "B 20", where the
// second item no longer fits, the lines are "columns:  A 5" and "  B 20". No items at all leaves
// the head alone on its line.
std::vector<std::string> WrapCaption(const std::string& head, const std::vector<std::string>& items,
                                     int width, int scale) {
    std::vector<std::string> lines = {head};
    bool first = true;
    for (const std::string& item : items) {
        const std::string longer = lines.back() + "  " + item;
        // The first item joins the head whatever its width, so a head never stands alone above its
        // items. Such a line can therefore be wider than width, as can a later item too long for a
        // line of its own.
        if (first || TextWidth(longer, scale) <= width) {
            lines.back() = longer;
        } else {
            lines.push_back("  " + item);
        }
        first = false;
    }
    return lines;
}

// Measured from the finished lines and not taken from the wrapping width, since a line may be
// narrower or, with an item that cannot be split, wider. No lines give 0.
int CaptionWidth(const std::vector<std::string>& lines, int scale) {
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, TextWidth(line, scale));
    }
    return widest;
}

// The values come from what the inputs held when drawn, so a value nobody set by hand is listed as
// well. The first string of each pair is compared with the sweeps' names and has to be spelled
// exactly as they are, or a swept value would also appear as fixed.
std::vector<std::string> FixedValueItems(const MaterialInputs& drawn, const Sweep& across,
                                         const std::optional<Sweep>& down,
                                         const PreviewScene& scene) {
    const auto single = [](float value) { return FormatFloat(value); };
    std::vector<std::string> items;
    const std::pair<std::string, std::string> values[] = {
        {"diffuse", Item("diffuse", drawn.diffuse, TripleText)},
        {"emissive", Item("emissive", drawn.emissive, TripleText)},
        {"specular", Item("specular", drawn.specular, TripleText)},
        {"power", Item("power", drawn.power, single)},
        {"alpha", Item("alpha", drawn.alpha, single)},
        {"texture-factor", Item("texture-factor", drawn.textureFactor, single)},
    };
    for (const auto& [name, item] : values) {
        if (!Swept(name, across, down)) {
            items.push_back(item);
        }
    }
    for (const std::string& item : SceneCaptionItems(scene)) {
        items.push_back(item);
    }
    return items;
}

std::vector<std::string> SwatchLegend() { return {"diffuse", "specular", "emissive"}; }

// Both indexes count from 0: column 1 and row 2 give "B3", or "B" without the row. The letter is
// computed from 'A', so column has to be within 0 to 25 to give a capital letter.
std::string CellKey(int column, int row, bool withRow) {
    std::string key(1, static_cast<char>('A' + column));
    return withRow ? key + std::to_string(row + 1) : key;
}

std::vector<std::string> ColumnLegend(const Sweep& across) {
    std::vector<std::string> items;
    for (std::size_t column = 0; column < across.Count(); ++column) {
        items.push_back(CellKey(static_cast<int>(column), 0, false) + " " +
                        SweptValueLabel(across, column));
    }
    return items;
}

// Numbers the rows from 1, as CellKey does, so that the 3 in "B3" is found under the same number
// here.
std::vector<std::string> RowLegend(const Sweep& down) {
    std::vector<std::string> items;
    for (std::size_t row = 0; row < down.Count(); ++row) {
        items.push_back(std::to_string(row + 1) + " " + SweptValueLabel(down, row));
    }
    return items;
}

// The order of the steps matters: the text scale decides whether the cells are keyed, that decides
// whether the caption needs legends, and only the finished caption gives its line count and width.
SheetPlan PlanSheet(int cellSize, const Sweep& across, const std::optional<Sweep>& down,
                    const MaterialInputs& drawn, const PreviewScene& scene) {
    const int columns = static_cast<int>(across.Count());
    const int rows = down ? static_cast<int>(down->Count()) : 1;
    SheetPlan plan;
    SheetLayout& layout = plan.layout;
    layout = LayOutSheet(cellSize, columns, rows, down ? 2 : 1);
    layout.swatchWidth = SwatchWidthFor(layout.cellSize);
    std::vector<std::string> labels;
    for (std::size_t column = 0; column < across.Count(); ++column) {
        labels.push_back(SweptValueLabel(across, column));
    }
    // The test of down inside the loop condition keeps the loop from running, and from
    // dereferencing an empty optional, when there is only one sweep.
    for (std::size_t row = 0; down && row < down->Count(); ++row) {
        labels.push_back(SweptValueLabel(*down, row));
    }
    int scale = layout.textScale;
    // One scale has to suit every label of both sweeps, so a single long value shrinks the text of
    // the whole sheet.
    const auto fits = [&labels, &layout](int at) {
        return std::all_of(labels.begin(), labels.end(), [&](const std::string& label) {
            return TextWidth(label, at) <= layout.CellWidth();
        });
    };
    // Tries the layout's own scale first and then each smaller one: from 3 it tests 3, 2 and 1.
    // Reaching 0 means that not even scale 1 fits, which is what switches to keys.
    while (scale > 0 && !fits(scale)) {
        --scale;
    }
    plan.keyed = scale == 0;
    layout.textScale = plan.keyed ? 1 : scale;
    if (plan.keyed) {
        // One key names both the column and the row, so a single line is enough even with two
        // sweeps.
        layout.labelLines = 1;
    }
    // The caption as large as the labels.
    layout.captionScale = layout.textScale;
    // Leaves one gap free on each side of the sheet.
    const int width = layout.Width() - 2 * SheetLayout::kGap;
    const int captionScale = layout.captionScale;
    const auto add = [&plan, width, captionScale](const std::string& head,
                                                  const std::vector<std::string>& items) {
        for (const std::string& line : WrapCaption(head, items, width, captionScale)) {
            plan.caption.push_back(line);
        }
    };
    // The legends come before the fixed values and exist only on a keyed sheet; otherwise the
    // cells show the values themselves.
    if (plan.keyed) {
        add("columns:", ColumnLegend(across));
        if (down) {
            add("rows:", RowLegend(*down));
        }
    }
    add("fixed:", FixedValueItems(drawn, across, down, scene));
    add(kSwatchLegendHead, SwatchLegend());
    // layout is a reference into plan, so these last two values are part of what is returned.
    layout.captionLines = static_cast<int>(plan.caption.size());
    layout.captionWidth = CaptionWidth(plan.caption, captionScale);
    return plan;
}

std::vector<std::string> SweepWarnings(const Sweep& across, const std::optional<Sweep>& down,
                                       bool blend) {
    std::vector<std::string> warnings;
    if (Swept("alpha", across, down) && !blend) {
        warnings.push_back(
            "alpha is swept, but without --blend the sphere is drawn opaque: alpha cannot show");
    }
    return warnings;
}

std::string AlphaWarning(float alpha, bool given, bool blend, const std::string& where) {
    const std::string at = where.empty() ? "" : " " + where;
    // A NaN warns too, because the comparison is negated. An alpha of 1 or more is opaque in any
    // case, and one that was not given is no surprise to the user, so neither is mentioned.
    if (!blend && given && !(alpha >= 1.0f)) {
        return "the diffuse alpha is " + FormatFloat(alpha) + at +
               ", but without --blend the sphere is drawn opaque: alpha cannot show";
    }
    // Here given is not asked: with blending, an alpha of 0 empties the picture wherever the value
    // came from.
    if (blend && alpha == 0.0f) {
        return "the diffuse alpha is 0" + at +
               ": with --blend the sphere is wholly transparent and only the background shows "
               "(--alpha sets it)";
    }
    return std::string();
}

// cells counts the affected cells among of, and labels may repeat. With 2 of 9 cells and the
// labels a, a, b the text says "in 2 of 9 cells (a, b)"; without labels the brackets are left out.
// An empty result means there is nothing to warn about.
std::string PowerWithoutSpecularWarning(const std::vector<std::string>& labels, int cells, int of) {
    if (cells == 0) {
        return std::string();
    }
    std::string where =
        cells == of ? "in every cell"
                    : "in " + std::to_string(cells) + " of " + std::to_string(of) + " cells";
    std::vector<std::string> distinct;
    for (const std::string& label : labels) {
        // A linear search instead of a set keeps the labels in the order in which they first
        // appear.
        if (std::find(distinct.begin(), distinct.end(), label) == distinct.end()) {
            distinct.push_back(label);
        }
    }
    std::string names;
    for (const std::string& label : distinct) {
        names += (names.empty() ? "" : ", ") + label;
    }
    return "power is swept, but " + where + (names.empty() ? "" : " (" + names + ")") +
           " the material has no specular highlight (D3DRS_SPECULARENABLE 0, its specular is "
           "0): power cannot show there";
}

}  // namespace qorhost
