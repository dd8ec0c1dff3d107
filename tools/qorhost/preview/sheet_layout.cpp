/*
 * Computes where each part of a sheet goes and paints the parts into one pixel buffer. SheetLayout
 * derives all positions from its few fields, and SheetPicture keeps a copy of it, so sizes and
 * drawing agree as long as both use the same formulas. The layout must be complete, caption and
 * swatches included, before a SheetPicture is made, because the buffer is sized once in the
 * constructor. After that, cells, swatches, labels and caption can be drawn in whatever order,
 * since each has its own area.
 */
#include "tools/qorhost/preview/sheet_layout.h"

#include <algorithm>

#include "tools/qorhost/preview/preview_scene.h"

namespace qorhost {

namespace {

// Larger cells get larger text: scale 2 from 200 pixels, 3 from 300.
constexpr int kLabelWidthAtScaleOne = 100;

}  // namespace

// The extra kGap is padding: LabelCell starts the text half of it down and leaves the other half
// below.
int SheetLayout::LabelHeight() const { return labelLines * kTextLineHeight * textScale + kGap; }

bool SheetLayout::Holds(int column, int row) const {
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

// Without swatches their gap goes too. A picture of 128 with a strip of 16 is 128 + 2 + 16 = 146
// wide.
int SheetLayout::CellWidth() const {
    return cellSize + (swatchWidth > 0 ? kSwatchGap + swatchWidth : 0);
}

int SheetLayout::Width() const {
    // One gap before the first column and one after each: three cells of 146 need 8 + 3 * 154 =
    // 470. A caption line of 500 would raise that to 516.
    return std::max(kGap + columns * (CellWidth() + kGap), captionWidth + 2 * kGap);
}

int SheetLayout::CaptionHeight() const {
    return captionLines == 0 ? 0 : captionLines * kTextLineHeight * captionScale + kGap;
}

// The last row's own gap is included, so the caption needs none above it.
int SheetLayout::CaptionY() const { return kGap + rows * (cellSize + LabelHeight() + kGap); }

int SheetLayout::Height() const { return CaptionY() + CaptionHeight(); }

int SheetLayout::PictureX(int column) const { return kGap + column * (CellWidth() + kGap); }

int SheetLayout::PictureY(int row) const { return kGap + row * (cellSize + LabelHeight() + kGap); }

// captionScale, swatchWidth and captionWidth keep their defaults; a caller that wants others sets
// them on the result.
SheetLayout LayOutSheet(int cellSize, int columns, int rows, int labelLines, int captionLines) {
    SheetLayout layout;
    layout.cellSize = cellSize;
    layout.columns = columns;
    layout.rows = rows;
    layout.labelLines = labelLines;
    layout.captionLines = captionLines;
    // Whole division, so 128 gives 1 and 250 gives 2. The clamp lifts cells under 100 from 0 to 1
    // and holds 1024 at 3.
    layout.textScale = std::clamp(cellSize / kLabelWidthAtScaleOne, 1, 3);
    return layout;
}

int SwatchWidthFor(int cellSize) { return std::max(6, cellSize / 8); }

void DrawSwatches(std::vector<std::uint32_t>& pixels, int width, int height, const PixelBox& box,
                  const MaterialInputs& values) {
    const D3DXVECTOR3 none = {0.0f, 0.0f, 0.0f};
    const std::uint32_t colours[] = {ColourFromFloats(values.diffuse.value_or(none)),
                                     ColourFromFloats(values.specular.value_or(none)),
                                     ColourFromFloats(values.emissive.value_or(none))};
    const int gap = 2;
    // A box 128 high gives (128 - 4) / 3 = 41 rows each, with tops at 0, 43 and 86; the remainder
    // of one row stays unpainted at the bottom.
    const int each = (box.bottom - box.top - 2 * gap) / 3;
    for (int swatch = 0; swatch < 3; ++swatch) {
        const int top = box.top + swatch * (each + gap);
        // Clipped to the buffer, so a box that reaches outside it writes nothing there.
        for (int y = std::max(top, 0); y < std::min(top + each, height); ++y) {
            for (int x = std::max(box.left, 0); x < std::min(box.right, width); ++x) {
                // Tested against the unclipped box, so a swatch cut off by the buffer's border
                // gets no false outline there.
                const bool edge =
                    y == top || y == top + each - 1 || x == box.left || x == box.right - 1;
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = edge ? kSwatchOutline : colours[swatch];
            }
        }
    }
}

SheetPicture::SheetPicture(const SheetLayout& layout)
    : layout_(layout),
      pixels_(static_cast<std::size_t>(layout.Width()) * layout.Height(), kSheetGround) {}

void SheetPicture::PlaceCell(int column, int row, const std::vector<std::uint32_t>& picture) {
    const int size = layout_.cellSize;
    // The copies below are unchecked; this test keeps them inside both buffers.
    if (!layout_.Holds(column, row) || picture.size() != static_cast<std::size_t>(size) * size) {
        return;
    }
    const int width = layout_.Width();
    const int left = layout_.PictureX(column);
    const int top = layout_.PictureY(row);
    for (int y = 0; y < size; ++y) {
        // Copied row by row, because a row of the sheet is longer than a row of the picture.
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * size, size,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left);
    }
}

void SheetPicture::SwatchCell(int column, int row, const MaterialInputs& values) {
    if (!layout_.Holds(column, row) || layout_.swatchWidth == 0) {
        return;
    }
    const int left = layout_.PictureX(column) + layout_.cellSize + SheetLayout::kSwatchGap;
    const int top = layout_.PictureY(row);
    DrawSwatches(pixels_, layout_.Width(), layout_.Height(),
                 PixelBox{left, top, left + layout_.swatchWidth, top + layout_.cellSize}, values);
}

void SheetPicture::LabelCell(int column, int row, const std::vector<std::string>& lines) {
    if (!layout_.Holds(column, row)) {
        return;
    }
    const int left = layout_.PictureX(column);
    const int band = layout_.PictureY(row) + layout_.cellSize;
    const int top = band + SheetLayout::kGap / 2;
    const int lineHeight = kTextLineHeight * layout_.textScale;
    // The clip box spans picture and swatches, so a long label is cut at the cell's edge and does
    // not run into its neighbour.
    const PixelBox cell = {left, band, left + layout_.CellWidth(), band + layout_.LabelHeight()};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        PaintText(pixels_, layout_.Width(), layout_.Height(), cell, left,
                  top + static_cast<int>(line) * lineHeight, layout_.textScale, lines[line],
                  kSheetText);
    }
}

void SheetPicture::Caption(const std::vector<std::string>& lines) {
    const int top = layout_.CaptionY();
    // With captionLines 0 the band has no height and the text is clipped away entirely.
    const PixelBox band = {SheetLayout::kGap, top, layout_.Width() - SheetLayout::kGap,
                           top + layout_.CaptionHeight()};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        PaintText(pixels_, layout_.Width(), layout_.Height(), band, SheetLayout::kGap,
                  top + static_cast<int>(line) * kTextLineHeight * layout_.captionScale,
                  layout_.captionScale, lines[line], kSheetText);
    }
}

}  // namespace qorhost
