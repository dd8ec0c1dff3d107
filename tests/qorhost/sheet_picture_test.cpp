// A sheet's pixels and words without a device: cells, swatches and labels
// land inside their places, text never outside its clip box, no label or
// caption is ever cut, and the sweeps and warnings read what was asked.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/qorhost/preview/preview_scene.h"
#include "tools/qorhost/preview/sheet_caption.h"
#include "tools/qorhost/preview/sheet_layout.h"
#include "tools/qorhost/preview/sheet_sweep.h"
#include "tools/qorhost/preview/sheet_text.h"

namespace {

// The pictures are filled with this colour before drawing, so a pixel that still has it was not
// written. It must differ from the ink, or text outside the clip would go unseen.
constexpr std::uint32_t kUntouched = 0xFF123456u;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;

// One text drawn at (x, y) into a fresh picture. The clip is half open: its left and top are
// inside, its right and bottom are not, so {5, 3, 12, 9} is 7 pixels wide and 6 high.
struct TextCase {
    const char* what;
    int x;
    int y;
    int scale;
    qorhost::PixelBox clip;
    bool inkExpected;
};

// Each case paints the same text, then looks at the whole picture: a pixel outside the clip must
// be untouched, and whether any ink landed must be as the case says. Starts left of or above the
// picture and a clip larger than it are there because the painter must cut to both bounds.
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
        // The text mixes plain characters with a control byte, a byte beyond ASCII and a line end,
        // so the painter must cope with any byte; 0xFF is negative where char is signed.
        qorhost::PaintText(pixels, width, height, c.clip, c.x, c.y, c.scale, "W8#\x01\xFF\n-0.5",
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
        // Without this a painter that draws nothing would pass. The empty clip has left equal to
        // right, 10, so there every pixel must stay untouched.
        EXPECT_EQ(inside > 0, c.inkExpected) << inside << " pixels inked";
    }
}

// Fills one cell of a sheet of two by two and then sorts every pixel of the sheet by colour. Cell
// pixels may be only in that cell's picture, text only in the band under it, and all else must be
// ground, which also proves that the ignored calls drew nothing.
TEST(SheetPicture, CellsAndLabelsStayInTheirPlaces) {
    const qorhost::SheetLayout layout = qorhost::LayOutSheet(32, 2, 2, 2);
    qorhost::SheetPicture sheet(layout);
    const std::vector<std::uint32_t> cell(32 * 32, 0xFF00FF00u);
    // The last cell is used because both its column and its row are past 0, so a mistake in either
    // offset moves the pixels out of the expected place.
    sheet.PlaceCell(1, 1, cell);
    sheet.LabelCell(1, 1, {"power 20", "specular 0.5"});
    // Cells the layout does not hold, and a picture of the wrong size, are ignored.
    sheet.PlaceCell(2, 0, cell);
    sheet.PlaceCell(0, -1, cell);
    // One row of 32 pixels short of a whole picture, for a cell that does exist: the size alone
    // must make the sheet ignore it.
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
            // The label band starts right below the picture's last row and is as wide as the
            // picture, not as wide as the sheet.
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
    // The loop shows that no cell pixel is out of place; this count, 1024, shows that none is
    // missing or overdrawn by the label.
    EXPECT_EQ(green, 32 * 32);
    EXPECT_GT(text, 40);
}

// Each line gets its own end, the last one too, so one string comparison checks the words and
// where the lines break.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// For sweeps that must parse. It returns a value, so it can use only EXPECT, not ASSERT: after a
// failure the test goes on with whatever the parser left in sweep.
qorhost::Sweep Parsed(const std::string& text) {
    qorhost::Sweep sweep;
    std::string error;
    EXPECT_TRUE(qorhost::ParseSweep(text, &sweep, &error)) << text << ": " << error;
    return sweep;
}

// Numbers set red, green and blue alike; "/" separates colours, for the
// three colour values only, each R,G,B or one grey.
TEST(SheetSweep, ColoursAreSweptAsWellAsNumbers) {
    const qorhost::Sweep grey = Parsed("specular=0,0.5,1");
    EXPECT_EQ(grey.Count(), 3u);
    EXPECT_EQ(qorhost::SweptValueLabel(grey, 1), "specular 0.5");
    const qorhost::MaterialInputs half = qorhost::WithSweptValue({}, grey, 1);
    ASSERT_TRUE(half.specular);
    EXPECT_EQ(half.specular->x, 0.5f);
    EXPECT_EQ(half.specular->z, 0.5f);

    // With a "/" in the text the commas part the channels of one colour: "0.5,0.5,0.5" is a single
    // value here, where "0,0.5,1" above is three. A colour with equal channels is labelled by one
    // number.
    const qorhost::Sweep colours = Parsed("specular=0.5,0.5,0.5/1,0.8,0.2/0.25");
    ASSERT_EQ(colours.Count(), 3u);
    EXPECT_EQ(qorhost::SweptValueLabel(colours, 0), "specular 0.5");
    EXPECT_EQ(qorhost::SweptValueLabel(colours, 1), "specular 1,0.8,0.2");
    EXPECT_EQ(qorhost::SweptValueLabel(colours, 2), "specular 0.25");
    const qorhost::MaterialInputs warm = qorhost::WithSweptValue({}, colours, 1);
    ASSERT_TRUE(warm.specular);
    EXPECT_EQ(warm.specular->x, 1.0f);
    EXPECT_EQ(warm.specular->y, 0.8f);
    EXPECT_EQ(warm.specular->z, 0.2f);
    // Only the swept input is set; the others stay as they were in the inputs passed in, here
    // absent.
    EXPECT_FALSE(warm.diffuse);
    const qorhost::MaterialInputs emissive =
        qorhost::WithSweptValue({}, Parsed("emissive=0,1,0/1,0,0"), 0);
    ASSERT_TRUE(emissive.emissive);
    EXPECT_EQ(emissive.emissive->y, 1.0f);

    // Each text goes with a part of the error it must give. The last has 17 colours, one past the
    // limit; the third ends in "/", which leaves an empty colour after it; the fourth has a colour
    // of two channels.
    const std::pair<const char*, const char*> refused[] = {
        {"power=1/2", "power is no colour"},
        {"alpha=0,0,0/1,1,1", "alpha is no colour"},
        {"diffuse=1,0,0/", "\"\" in \"diffuse=1,0,0/\" is no colour R,G,B nor a float"},
        {"diffuse=1,0/1,1,1", "\"1,0\" in"},
        {"diffuse=1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17", "has more than 16"},
    };
    for (const auto& [text, reason] : refused) {
        qorhost::Sweep sweep;
        std::string error;
        EXPECT_FALSE(qorhost::ParseSweep(text, &sweep, &error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}

// Items are never split, the first goes on the head's line whatever its
// width, and CaptionWidth tells the widest line.
TEST(SheetCaption, WrapsWholeItemsAndTellsTheWidestLine) {
    const std::vector<std::string> lines =
        qorhost::WrapCaption("fixed:", {"diffuse 0.5,0.1,0.1", "alpha 0", "blend off"}, 120);
    EXPECT_EQ(Joined(lines), "fixed:  diffuse 0.5,0.1,0.1\n  alpha 0  blend off\n");
    // The first line is the widest, and it is over the limit of 120 because its first item may not
    // move down or be split. The limit does hold for the line after it.
    EXPECT_EQ(qorhost::CaptionWidth(lines), qorhost::TextWidth(lines[0], 1));
    EXPECT_GT(qorhost::CaptionWidth(lines), 120);
    EXPECT_LE(qorhost::TextWidth(lines[1], 1), 120);
    const std::vector<std::string> one = qorhost::WrapCaption("rows:", {"1 a", "2 b"}, 1000);
    EXPECT_EQ(Joined(one), "rows:  1 a  2 b\n");
}

// The fixed values are numbers, the module's own included, and the scene's
// settings that are not the defaults follow them.
TEST(SheetCaption, FixedValuesAreNumbersAndTheSceneFollows) {
    // Every input has a value, so an item missing from the lists below was left out because it is
    // swept, not because it is absent.
    qorhost::MaterialInputs drawn;
    drawn.diffuse = D3DXVECTOR3{0.5f, 0.1f, 0.1f};
    drawn.emissive = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    drawn.specular = D3DXVECTOR3{1.0f, 1.0f, 1.0f};
    drawn.power = 20.0f;
    drawn.alpha = 0.0f;
    drawn.textureFactor = 0.25f;
    qorhost::PreviewScene scene;
    const std::string plain = Joined(qorhost::FixedValueItems(drawn, qorhost::DefaultAcrossSweep(),
                                                              qorhost::DefaultDownSweep(), scene));
    // Specular and power are missing since the two default sweeps vary them. Blend is listed even
    // at its default, while the other scene settings appear only once changed.
    EXPECT_EQ(plain,
              "diffuse 0.5,0.1,0.1\nemissive 0,0,0\nalpha 0\ntexture-factor 0.25\nblend off\n");
    scene.blend = true;
    scene.ambient = D3DXVECTOR3{0.5f, 0.5f, 0.5f};
    scene.lightColour = D3DXVECTOR3{1.0f, 0.9f, 0.8f};
    scene.lightDirection = D3DXVECTOR3{0.0f, 0.0f, 1.0f};
    scene.backdrop = qorhost::Backdrop::kDark;
    scene.sphereTexture = qorhost::SphereTexture::kStripes;
    // Now alpha alone is swept, so it drops out and specular and power come back as fixed values.
    const std::string set =
        Joined(qorhost::FixedValueItems(drawn, Parsed("alpha=0,1"), std::nullopt, scene));
    EXPECT_EQ(set,
              "diffuse 0.5,0.1,0.1\nemissive 0,0,0\nspecular 1,1,1\npower 20\n"
              "texture-factor 0.25\nambient 0.5,0.5,0.5\nlight 1,0.9,0.8\n"
              "light-direction 0,0,1\nbackground dark\nsphere-texture stripes\nblend on\n");
    // A value whose input is not there says so, not a number it does not have.
    EXPECT_NE(Joined(qorhost::FixedValueItems({}, Parsed("power=1"), std::nullopt, {}))
                  .find("diffuse (no input)"),
              std::string::npos);
}

// One sheet to plan: the sweeps as text, and whether its cells are expected to carry short keys in
// place of full labels.
struct PlanCase {
    const char* what;
    int size;
    std::string across;
    std::string down;  // "" for none
    bool keyed;
    int captionScale;    // the labels' too, when not keyed
    const char* legend;  // the columns' legend as far as its first key; "" when not keyed
};

// Labels go in the cells when every one fits there, and otherwise the
// cells take keys and the caption their legend; either way no caption line
// is wider than the sheet allows it, whatever the size.
TEST(SheetPlan, NoLabelOrCaptionIsEverCut) {
    // The same two sweeps run through the sizes: keys at 32 and 48, full labels at scale 1, 2 and
    // 3 from 128 up. The long value needs a key at 128 and fits at 256 only at scale 1, where the
    // default sheet has 2. Its legend has the nearest float's short form, -0.12345679.
    const PlanCase cases[] = {
        {"the default sheet", 128, "power=5,20,80", "specular=0,0.5,1", false, 1, ""},
        {"the default sheet at 48", 48, "power=5,20,80", "specular=0,0.5,1", true, 1,
         "columns:  A power 5"},
        {"the default sheet at 32", 32, "power=5,20,80", "specular=0,0.5,1", true, 1,
         "columns:  A power 5"},
        {"the default sheet at 256", 256, "power=5,20,80", "specular=0,0.5,1", false, 2, ""},
        {"the default sheet at 512", 512, "power=5,20,80", "specular=0,0.5,1", false, 3, ""},
        {"a long value at 128", 128, "texture-factor=-0.123456789,0.5", "", true, 1,
         "columns:  A texture-factor -0.12345679"},
        {"a long value at 256: scale 1", 256, "texture-factor=-0.123456789,0.5", "", false, 1, ""},
        {"colours at 128", 128, "specular=0.5,0.5,0.5/1,0.8,0.2", "power=5,80", false, 1, ""},
        {"one column at 32", 32, "alpha=0.123456", "", true, 1, "columns:  A alpha 0.123456"},
    };
    qorhost::MaterialInputs drawn;
    // Long numbers with signs make the fixed items wide, so that wrapping is tested hard on the
    // narrow sheets too.
    drawn.diffuse = D3DXVECTOR3{-0.123456789f, 0.123456789f, 1e-7f};
    drawn.emissive = drawn.diffuse;
    drawn.specular = drawn.diffuse;
    drawn.power = -0.123456789f;
    drawn.alpha = -0.123456789f;
    drawn.textureFactor = -0.123456789f;
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The parser is not given the empty text: no second sweep is passed as nullopt. The other
        // arm names the optional type so that both arms have a common one.
        const std::optional<qorhost::Sweep> down =
            c.down.empty() ? std::nullopt : std::optional<qorhost::Sweep>(Parsed(c.down));
        const qorhost::Sweep across = Parsed(c.across);
        const qorhost::SheetPlan plan =
            qorhost::PlanSheet(c.size, across, down, drawn, qorhost::PreviewScene{});
        const qorhost::SheetLayout& layout = plan.layout;
        EXPECT_EQ(plan.keyed, c.keyed) << Joined(plan.caption);
        EXPECT_EQ(layout.captionScale, c.captionScale);
        // Keys are drawn at scale 1 whatever the caption's scale; full labels share the caption's.
        EXPECT_EQ(layout.textScale, c.keyed ? 1 : c.captionScale);
        // The layout carries its own count of caption lines, which must agree with the lines
        // really written.
        EXPECT_EQ(layout.captionLines, static_cast<int>(plan.caption.size()));
        for (const std::string& line : plan.caption) {
            // The sheet's width less a gap on either side is the room a line has, measured at the
            // scale it is drawn in.
            EXPECT_LE(qorhost::TextWidth(line, layout.captionScale),
                      layout.Width() - 2 * qorhost::SheetLayout::kGap)
                << line;
        }
        const std::string caption = Joined(plan.caption);
        EXPECT_EQ(caption.find("default"), std::string::npos) << caption;
        EXPECT_NE(caption.find("swatches, top down:"), std::string::npos) << caption;
        if (plan.keyed) {
            EXPECT_EQ(layout.labelLines, 1);
            // Indexes count from 0 and a sweep of 17 colours is refused, so 15 and 15 give the key
            // of the furthest cell; if that fits, the sheet's own keys should have room.
            EXPECT_LE(qorhost::TextWidth(qorhost::CellKey(15, 15, true), 1), layout.CellWidth());
            EXPECT_NE(caption.find(c.legend), std::string::npos) << caption;
        } else {
            for (std::size_t i = 0; i < across.Count(); ++i) {
                EXPECT_LE(qorhost::TextWidth(qorhost::SweptValueLabel(across, i), layout.textScale),
                          layout.CellWidth());
            }
            EXPECT_EQ(caption.find("columns:"), std::string::npos) << caption;
        }
    }
}

// Beside each picture, top to bottom: the raw diffuse, specular and
// emissive colours, clamped, each outlined so that black shows on the
// ground; nothing of them outside the strip.
TEST(SheetPicture, SwatchesShowTheRawColoursBesideThePicture) {
    qorhost::SheetLayout layout = qorhost::LayOutSheet(64, 2, 1, 1);
    // The strip's width must be set before the sheet is built from the layout. The places checked
    // below are worked out from this same layout.
    layout.swatchWidth = qorhost::SwatchWidthFor(64);
    // The checks below use 8 as a plain number, so the test stops here if the width is another.
    ASSERT_EQ(layout.swatchWidth, 8);
    qorhost::SheetPicture sheet(layout);
    qorhost::MaterialInputs values;
    values.diffuse = D3DXVECTOR3{0.5f, 0.1f, 0.1f};
    values.specular = D3DXVECTOR3{2.0f, -1.0f, 0.8f};  // clamped
    // A channel that is not a number is expected to come out as 0, so this swatch is pure blue.
    values.emissive = D3DXVECTOR3{std::nanf(""), 0.0f, 1.0f};
    sheet.SwatchCell(1, 0, values);
    sheet.SwatchCell(0, 1, values);  // not a cell of the layout: ignored
    const int left = layout.PictureX(1) + 64 + qorhost::SheetLayout::kSwatchGap;
    const int top = layout.PictureY(0);
    const auto at = [&](int x, int y) {
        return sheet.Pixels()[static_cast<std::size_t>(y) * layout.Width() + x];
    };
    // Three swatches with two gaps of 2 pixels fill the picture's height: 20 pixels each, starting
    // at rows 0, 22 and 44 from its top.
    const int each = (64 - 4) / 3;
    // Sampled in the middle of each swatch, clear of the outline. Channels are scaled to 255 and
    // rounded: 0.5 gives 127.5 and so 0x80, 0.1 gives 25.5 and so 0x1A. In the next one 2 is held
    // to 0xFF, -1 to 0, and 0.8 is 0xCC.
    EXPECT_EQ(at(left + 4, top + each / 2), 0xFF801A1Au);
    EXPECT_EQ(at(left + 4, top + each + 2 + each / 2), 0xFFFF00CCu);
    EXPECT_EQ(at(left + 4, top + 2 * (each + 2) + each / 2), 0xFF0000FFu);
    EXPECT_EQ(at(left, top + each / 2), qorhost::kSwatchOutline);
    int coloured = 0;
    for (int y = 0; y < layout.Height(); ++y) {
        for (int x = 0; x < layout.Width(); ++x) {
            if (at(x, y) != qorhost::kSheetGround) {
                ++coloured;
                EXPECT_TRUE(x >= left && x < left + 8 && y >= top && y < top + 64)
                    << "(" << x << ", " << y << ")";
            }
        }
    }
    // Outlines and fills together, 3 * 20 * 8 = 480 pixels: the gaps between swatches stay ground,
    // and the call for the cell that is not there added nothing.
    EXPECT_EQ(coloured, 3 * each * 8);
}

// One alpha, whether the user gave it, and whether blending is on; these three decide the warning.
struct AlphaCase {
    float alpha;
    bool given;
    bool blend;
    const char* warning;  // a part of it, "" for none
};

TEST(SheetCaption, WarnsOfAlphaThatCannotShow) {
    // Without blending, an alpha other than 1 is warned of only when it was given. With blending,
    // 0 is warned of either way, since nothing of the sphere would show, and 0.5 is fine.
    const AlphaCase cases[] = {
        {0.5f, true, false, "the diffuse alpha is 0.5, but without --blend"},
        {0.0f, false, false, ""},  // the module's own alpha, not asked for
        {1.0f, true, false, ""},
        {0.0f, false, true, "the diffuse alpha is 0: with --blend the sphere is wholly"},
        {0.0f, true, true, "only the background shows"},
        {0.5f, true, true, ""},
        {std::nanf(""), true, false, "the diffuse alpha is nan"},
    };
    for (const AlphaCase& c : cases) {
        const std::string warning = qorhost::AlphaWarning(c.alpha, c.given, c.blend, "");
        // No warning needs a comparison of its own: searching for "" succeeds in any string, so a
        // warning that should not be there would pass.
        if (std::string(c.warning).empty()) {
            EXPECT_EQ(warning, "") << c.alpha << " " << c.given << " " << c.blend;
        } else {
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
        }
    }
    // The last argument says where the alpha holds and goes right after the number; the cases
    // above pass it empty.
    EXPECT_NE(qorhost::AlphaWarning(0.0f, false, true, "in 3 of 9 cells")
                  .find("the diffuse alpha is 0 in 3 of 9 cells: "),
              std::string::npos);
}

}  // namespace
