// Where a material sheet puts its cells: a grid of square pictures, each
// with its label in a band below it, on a dark ground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost {

inline constexpr std::uint32_t kSheetGround = 0xFF202020u;
inline constexpr std::uint32_t kSheetText = 0xFFFFFFFFu;
// The largest sheet, either way, in pixels.
inline constexpr int kLargestSheet = 4096;

struct SheetLayout {
    int cellSize = 0;  // each cell's picture is cellSize x cellSize pixels
    int columns = 0;
    int rows = 0;
    int labelLines = 0;  // lines of text under each picture
    int textScale = 1;
    int captionLines = 0;  // lines of text at scale 1 under the whole grid

    // Around and between cells.
    static constexpr int kGap = 8;
    bool Holds(int column, int row) const;
    int LabelHeight() const;
    int CaptionHeight() const;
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
// caption of captionLines lines under them.
SheetLayout LayOutSheet(int cellSize, int columns, int rows, int labelLines, int captionLines = 0);

// The sheet's pixels, rows top to bottom, each 0xAARRGGBB.
class SheetPicture {
public:
    // A sheet of layout's size, all ground.
    explicit SheetPicture(const SheetLayout& layout);

    // Copies a cell's picture of cellSize * cellSize pixels into its place;
    // a picture of another size, or a cell the layout does not hold, is
    // ignored.
    void PlaceCell(int column, int row, const std::vector<std::uint32_t>& picture);
    // Writes lines, one a line, into the band under the cell's picture; the
    // text is clipped to the band. A cell the layout does not hold is ignored.
    void LabelCell(int column, int row, const std::vector<std::string>& lines);
    // Writes lines, one a line at scale 1, into the caption band; clipped
    // to it.
    void Caption(const std::vector<std::string>& lines);

    const SheetLayout& Layout() const { return layout_; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

private:
    SheetLayout layout_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace qorhost
