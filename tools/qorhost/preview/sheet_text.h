// Lines of text in a picture, with the glyphs of Debian's stb_easy_font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost {

// A rectangle of pixels, left and top included, right and bottom not.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// The height of a line of text at scale 1, capitals and descenders included.
inline constexpr int kTextLineHeight = 10;

// The width in pixels of text drawn at scale (at least 1).
int TextWidth(const std::string& text, int scale);

// Draws text into pixels (width x height, rows top to bottom) with its top
// left corner at x, y, each glyph pixel scale x scale pixels of colour.
// Only pixels inside both clip and the picture are written. Characters
// outside printable ASCII are drawn as '?'.
void PaintText(std::vector<std::uint32_t>& pixels, int width, int height, const PixelBox& clip,
               int x, int y, int scale, const std::string& text, std::uint32_t colour);

}  // namespace qorhost
