#include "tools/qorhost/preview/sheet_layout.h"

#include <algorithm>

#include "tools/qorhost/preview/sheet_text.h"

namespace qorhost {

namespace {

// Wide enough for "texture-factor -0.123457" at scale 1; larger cells get
// larger text.
constexpr int kLabelWidthAtScaleOne = 150;

}  // namespace

int SheetLayout::LabelHeight() const { return labelLines * kTextLineHeight * textScale + kGap; }

bool SheetLayout::Holds(int column, int row) const {
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

int SheetLayout::Width() const { return kGap + columns * (cellSize + kGap); }

int SheetLayout::CaptionHeight() const {
    return captionLines == 0 ? 0 : captionLines * kTextLineHeight + kGap;
}

int SheetLayout::CaptionY() const { return kGap + rows * (cellSize + LabelHeight() + kGap); }

int SheetLayout::Height() const { return CaptionY() + CaptionHeight(); }

int SheetLayout::PictureX(int column) const { return kGap + column * (cellSize + kGap); }

int SheetLayout::PictureY(int row) const { return kGap + row * (cellSize + LabelHeight() + kGap); }

SheetLayout LayOutSheet(int cellSize, int columns, int rows, int labelLines, int captionLines) {
    SheetLayout layout;
    layout.cellSize = cellSize;
    layout.columns = columns;
    layout.rows = rows;
    layout.labelLines = labelLines;
    layout.captionLines = captionLines;
    layout.textScale = std::clamp(cellSize / kLabelWidthAtScaleOne, 1, 3);
    return layout;
}

SheetPicture::SheetPicture(const SheetLayout& layout)
    : layout_(layout),
      pixels_(static_cast<std::size_t>(layout.Width()) * layout.Height(), kSheetGround) {}

void SheetPicture::PlaceCell(int column, int row, const std::vector<std::uint32_t>& picture) {
    const int size = layout_.cellSize;
    if (!layout_.Holds(column, row) || picture.size() != static_cast<std::size_t>(size) * size) {
        return;
    }
    const int width = layout_.Width();
    const int left = layout_.PictureX(column);
    const int top = layout_.PictureY(row);
    for (int y = 0; y < size; ++y) {
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * size, size,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left);
    }
}

void SheetPicture::LabelCell(int column, int row, const std::vector<std::string>& lines) {
    if (!layout_.Holds(column, row)) {
        return;
    }
    const int left = layout_.PictureX(column);
    const int band = layout_.PictureY(row) + layout_.cellSize;
    const int top = band + SheetLayout::kGap / 2;
    const int lineHeight = kTextLineHeight * layout_.textScale;
    const PixelBox cell = {left, band, left + layout_.cellSize, band + layout_.LabelHeight()};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        DrawText(pixels_, layout_.Width(), layout_.Height(), cell, left,
                 top + static_cast<int>(line) * lineHeight, layout_.textScale, lines[line],
                 kSheetText);
    }
}

void SheetPicture::Caption(const std::vector<std::string>& lines) {
    const int top = layout_.CaptionY();
    const PixelBox band = {SheetLayout::kGap, top, layout_.Width() - SheetLayout::kGap,
                           top + layout_.CaptionHeight()};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        DrawText(pixels_, layout_.Width(), layout_.Height(), band, SheetLayout::kGap,
                 top + static_cast<int>(line) * kTextLineHeight, 1, lines[line], kSheetText);
    }
}

}  // namespace qorhost
