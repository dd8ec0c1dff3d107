#include "tools/qorhost/preview/sheet_text.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cstring>

namespace qorhost {

namespace {

// stb_easy_font indexes its tables by the character, from ' ' to '~'.
std::vector<char> PrintableText(const std::string& text) {
    std::vector<char> printable(text.begin(), text.end());
    for (char& c : printable) {
        if (c < ' ' || c > '~') {
            c = '?';
        }
    }
    printable.push_back('\0');
    return printable;
}

// One vertex of stb_easy_font's quads: x, y, z and four colour bytes.
struct FontVertex {
    float x;
    float y;
    float z;
    unsigned char colour[4];
};
static_assert(sizeof(FontVertex) == 16, "stb_easy_font writes 16-byte vertices");

// The font's own estimate is about 270 bytes a character; every segment of
// a glyph is one quad of 64 bytes, and no glyph has more than 12.
constexpr std::size_t kBytesPerCharacter = std::size_t{12} * 64;

void FillBox(std::vector<std::uint32_t>& pixels, int width, const PixelBox& box,
             std::uint32_t colour) {
    for (int row = box.top; row < box.bottom; ++row) {
        std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(row) * width + box.left,
                  pixels.begin() + static_cast<std::ptrdiff_t>(row) * width + box.right, colour);
    }
}

}  // namespace

int TextWidth(const std::string& text, int scale) {
    std::vector<char> printable = PrintableText(text);
    return stb_easy_font_width(printable.data()) * std::max(scale, 1);
}

void PaintText(std::vector<std::uint32_t>& pixels, int width, int height, const PixelBox& clip,
               int x, int y, int scale, const std::string& text, std::uint32_t colour) {
    scale = std::max(scale, 1);
    std::vector<char> printable = PrintableText(text);
    std::vector<FontVertex> vertices(printable.size() * kBytesPerCharacter / sizeof(FontVertex));
    const int quads = stb_easy_font_print(0.0f, 0.0f, printable.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size() * sizeof(FontVertex)));
    const PixelBox limit = {std::max(clip.left, 0), std::max(clip.top, 0),
                            std::min(clip.right, width), std::min(clip.bottom, height)};
    for (int quad = 0; quad < quads; ++quad) {
        // Each quad is an upright rectangle: its first and third corners are opposite.
        const FontVertex& first = vertices[static_cast<std::size_t>(quad) * 4];
        const FontVertex& third = vertices[static_cast<std::size_t>(quad) * 4 + 2];
        PixelBox box = {
            x + static_cast<int>(first.x) * scale, y + static_cast<int>(first.y) * scale,
            x + static_cast<int>(third.x) * scale, y + static_cast<int>(third.y) * scale};
        box.left = std::max(box.left, limit.left);
        box.top = std::max(box.top, limit.top);
        box.right = std::min(box.right, limit.right);
        box.bottom = std::min(box.bottom, limit.bottom);
        if (box.left < box.right && box.top < box.bottom) {
            FillBox(pixels, width, box, colour);
        }
    }
}

}  // namespace qorhost
