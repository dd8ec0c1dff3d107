// A sheet's pixels without a device: cells and labels land inside their
// places, and text, wherever it is asked for, never outside its clip box.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/qorhost/preview/sheet_layout.h"
#include "tools/qorhost/preview/sheet_text.h"

namespace {

constexpr std::uint32_t kUntouched = 0xFF123456u;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;

struct TextCase {
    const char* what;
    int x;
    int y;
    int scale;
    qorhost::PixelBox clip;
    bool inkExpected;
};

TEST(SheetText, DrawsOnlyInsideTheClipAndThePicture) {
    const int width = 40;
    const int height = 20;
    const std::vector<TextCase> cases = {
        {"inside", 2, 2, 1, {0, 0, width, height}, true},
        {"across the top left corner", -5, -4, 2, {0, 0, width, height}, true},
        {"across the bottom right corner", 30, 15, 3, {0, 0, width, height}, true},
        {"a clip past the picture", 30, 15, 3, {-100, -100, 1000, 1000}, true},
        {"a small clip", 0, 0, 2, {5, 3, 12, 9}, true},
        {"outside the picture", 100, 100, 1, {0, 0, width, height}, false},
        {"far outside", -1000000, 1000000, 3, {0, 0, width, height}, false},
        {"an empty clip", 2, 2, 1, {10, 10, 10, 20}, false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, kUntouched);
        qorhost::DrawText(pixels, width, height, c.clip, c.x, c.y, c.scale, "W8#\x01\xFF\n-0.5",
                          kInk);
        int inside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
                const bool inClip =
                    x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                if (!inClip) {
                    EXPECT_EQ(pixel, kUntouched) << "at (" << x << ", " << y << ")";
                }
                inside += pixel == kInk ? 1 : 0;
            }
        }
        EXPECT_EQ(inside > 0, c.inkExpected) << inside << " pixels inked";
    }
}

TEST(SheetPicture, CellsAndLabelsStayInTheirPlaces) {
    const qorhost::SheetLayout layout = qorhost::LayOutSheet(32, 2, 2, 2);
    qorhost::SheetPicture sheet(layout);
    const std::vector<std::uint32_t> cell(32 * 32, 0xFF00FF00u);
    sheet.PlaceCell(1, 1, cell);
    sheet.LabelCell(1, 1, {"power 20", "specular 0.5"});
    // Cells the layout does not hold, and a picture of the wrong size, are ignored.
    sheet.PlaceCell(2, 0, cell);
    sheet.PlaceCell(0, -1, cell);
    sheet.PlaceCell(0, 0, std::vector<std::uint32_t>(31 * 32, 0xFF00FF00u));
    sheet.LabelCell(0, 2, {"out"});

    const int left = layout.PictureX(1);
    const int top = layout.PictureY(1);
    int green = 0;
    int text = 0;
    for (int y = 0; y < layout.Height(); ++y) {
        for (int x = 0; x < layout.Width(); ++x) {
            const std::uint32_t pixel =
                sheet.Pixels()[static_cast<std::size_t>(y) * layout.Width() + x];
            const bool inPicture = x >= left && x < left + 32 && y >= top && y < top + 32;
            const bool inBand =
                x >= left && x < left + 32 && y >= top + 32 && y < top + 32 + layout.LabelHeight();
            if (pixel == 0xFF00FF00u) {
                ++green;
                EXPECT_TRUE(inPicture) << "cell pixel at (" << x << ", " << y << ")";
            } else if (pixel == qorhost::kSheetText) {
                ++text;
                EXPECT_TRUE(inBand) << "text at (" << x << ", " << y << ")";
            } else {
                EXPECT_EQ(pixel, qorhost::kSheetGround) << "at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(green, 32 * 32);
    EXPECT_GT(text, 40);
}

}  // namespace
