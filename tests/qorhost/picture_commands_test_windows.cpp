// The pictures of preview and sheet as Wine's real Direct3D 8 draws them
// (the Windows build): the material on its sphere, preview --scene against
// preview with the same values, and sheet's cells, caption and warnings.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/qorhost/png_picture.h"
#include "tests/qorhost/run_qorhost.h"
#include "tests/qorhost/two_material_scene.h"
#include "tests/support/pixel_colours.h"
#include "tools/qorhost/preview/sheet_caption.h"
#include "tools/qorhost/preview/sheet_layout.h"
#include "tools/qorhost/preview/sheet_sweep.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::Picture;
using qorhost_test::ReadPng;
using qorhost_test::RunQorhost;
using qorhost_test::SaveTwoMaterials;
using qorhost_test::TwoMaterialScene;

// Red, green and blue only: a picture's pixels carry an opaque alpha.
std::string Hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour & 0xFFFFFF));
    return text;
}

struct PreviewCase {
    const char* what;
    std::vector<std::string> values;
    // The pixel at (x, y), each channel within 8.
    std::uint32_t colour;
    int x = 60;  // near the sphere's centre
    int y = 60;
};

// Through Wine's real Direct3D 8: the checkerboard in the corner, the
// material's colour in the middle of the sphere.
TEST(QorhostPreview, DrawsTheMaterialOnASphereOverACheckerboard) {
    const std::vector<PreviewCase> cases = {
        // There the normal makes cos = 0.667 with the light: 0.667 * 255 of
        // white diffuse, plus the white ambient under the light of 64.
        {"default", {}, 0xEAEAEA},
        {"red diffuse", {"--diffuse", "1,0,0"}, 0xEA4040},
        {"green glow", {"--diffuse", "0,0,0", "--emissive", "0,1,0"}, 0x40FF40},
        // Without blending the diffuse alpha changes nothing; with it, alpha 0
        // leaves the light checkerboard cell behind that pixel.
        {"alpha 0", {"--alpha", "0"}, 0xEAEAEA},
        {"alpha 0 blended", {"--alpha", "0", "--blend"}, 0xC8C8C8},
        {"alpha 1 blended", {"--alpha", "1", "--blend"}, 0xEAEAEA},
        // Texture factor 1: the dark checker cell mapped on the sphere there.
        {"texture factor 1", {"--texture-factor", "1"}, 0x505050},
        // The highlight sits where the normal halves light and view: at (48, 48).
        {"blue highlight", {"--diffuse", "0,0,0", "--specular", "0,0,1"}, 0x4040FF, 48, 48},
        // Off the highlight the power narrows it: cos 0.934 to the 20th is 0.25.
        {"power 20", {"--diffuse", "0,0,0", "--specular", "0,0,1"}, 0x404081},
        {"power 80", {"--diffuse", "0,0,0", "--specular", "0,0,1", "--power", "80"}, 0x404041},
    };
    for (const PreviewCase& preview : cases) {
        SCOPED_TRACE(preview.what);
        const std::string path = qorhost_test::ScratchFile("preview.png");
        std::vector<std::string> arguments = {"preview", "-o", path, "--size", "128"};
        arguments.insert(arguments.end(), preview.values.begin(), preview.values.end());
        const ChildResult result = RunQorhost(arguments);
        ASSERT_EQ(result.exitCode, 0) << Describe(result);
        const Picture picture = ReadPng(path);
        ASSERT_EQ(picture.width, 128);
        ASSERT_EQ(picture.height, 128);
        // The corner lies outside the sphere: the first, light checker cell.
        EXPECT_EQ(Hex(picture.At(1, 1)), Hex(0xC8C8C8));
        EXPECT_EQ(Hex(picture.At(17, 1)), Hex(0x505050));
        const std::uint32_t colour = picture.At(preview.x, preview.y);
        for (int shift : {16, 8, 0}) {
            const int got = static_cast<int>(colour >> shift & 0xFF);
            const int want = static_cast<int>(preview.colour >> shift & 0xFF);
            EXPECT_NEAR(got, want, 8) << "pixel (" << preview.x << ", " << preview.y << ") is "
                                      << Hex(colour) << ", expected about " << Hex(preview.colour);
        }
    }
}

// Runs qorhost with arguments and "-o FILE" and reads the picture it wrote.
Picture Draw(const std::string& file, std::vector<std::string> arguments) {
    const std::string path = qorhost_test::ScratchFile(file);
    arguments.insert(arguments.end(), {"-o", path});
    const ChildResult result = RunQorhost(arguments);
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    return ReadPng(path);
}

// How many pixels of the size x size square at x, y in actual differ from
// expected's, and the first of them.
std::string Differences(const Picture& actual, int left, int top, const Picture& expected) {
    int wrong = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const testing::AssertionResult same =
                ColourNear(actual.At(left + x, top + y), expected.At(x, y), 0);
            if (!same && wrong++ == 0) {
                first = ", the first at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + same.message();
            }
        }
    }
    return std::to_string(wrong) + " pixels differ" + first;
}

const std::string kNone = "0 pixels differ";

TEST(QorhostScenePreview, ASavedScenePreviewsAsItsValuesDo) {
    const std::vector<std::string> values = {
        "--diffuse", "0.7,0.2,0.1", "--specular",       "1,1,1", "--power", "15",
        "--alpha",   "0.5",         "--texture-factor", "0.25"};
    const std::string scene = qorhost_test::ScratchFile("preview_scene.qsc");
    std::vector<std::string> save = {"save", scene};
    save.insert(save.end(), values.begin(), values.end());
    const ChildResult saved = RunQorhost(save);
    ASSERT_EQ(saved.exitCode, 0) << Describe(saved);

    // Blended, so that the loaded alpha shows too.
    std::vector<std::string> direct = {"preview", "--size", "96", "--blend"};
    direct.insert(direct.end(), values.begin(), values.end());
    const Picture expected = Draw("values.png", direct);
    ASSERT_EQ(expected.width, 96);
    const Picture loaded =
        Draw("scene.png", {"preview", "--size", "96", "--blend", "--scene", scene});
    ASSERT_EQ(loaded.width, 96);
    ASSERT_EQ(loaded.height, 96);
    EXPECT_EQ(Differences(loaded, 0, 0, expected), kNone);
    // Not the default material's picture.
    const Picture fallback = Draw("default.png", {"preview", "--size", "96", "--blend"});
    EXPECT_NE(Differences(loaded, 0, 0, fallback), kNone);
}

TEST(QorhostScenePreview, TheIndexPreviewsTheSecondMaterial) {
    const TwoMaterialScene scene = SaveTwoMaterials("preview_two.qsc");
    ASSERT_GE(scene.indexes[1], 0);
    const Picture expected = Draw("second_values.png", {"preview", "--size", "64", "--diffuse",
                                                        "0.8,0.3,0.1", "--power", "33"});
    const Picture chosen = Draw("second.png", {"preview", "--size", "64", "--scene", scene.path,
                                               "--index", std::to_string(scene.indexes[1])});
    ASSERT_EQ(chosen.width, 64);
    EXPECT_EQ(Differences(chosen, 0, 0, expected), kNone);
}

int TextPixels(const Picture& picture, int left, int top, int right, int bottom) {
    int text = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            text += picture.At(x, y) == qorhost::kSheetText ? 1 : 0;
        }
    }
    return text;
}

// The colour of the middle of swatch (0 diffuse, 1 specular, 2 emissive)
// beside the cell at column, row.
std::uint32_t SwatchColour(const Picture& sheet, const qorhost::SheetLayout& layout, int column,
                           int row, int swatch) {
    const int left = layout.PictureX(column) + layout.cellSize + qorhost::SheetLayout::kSwatchGap;
    const int each = (layout.cellSize - 4) / 3;
    return sheet.At(left + layout.swatchWidth / 2,
                    layout.PictureY(row) + swatch * (each + 2) + each / 2);
}

// The values the module's own inputs start with, as the caption shows them.
qorhost::MaterialInputs DrawnDefaults() {
    qorhost::MaterialInputs drawn;
    drawn.diffuse = D3DXVECTOR3{0.5f, 0.1f, 0.1f};
    drawn.emissive = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    drawn.alpha = 0.0f;
    drawn.textureFactor = 0.0f;
    return drawn;
}

// Without sweeps, the sheet is the main job's: power across, specular down,
// on its dark red diffuse; each cell is the preview of its values, with its
// raw colours beside it, labelled, and the caption gives in numbers what
// stays fixed. Power cannot show in the row where specular is 0, and the
// sheet says so.
TEST(QorhostSheet, TheDefaultSweepIsPowerAcrossAndSpecularDownWithACaption) {
    const int size = 64;
    const std::vector<std::string> powers = {"5", "20", "80"};
    const std::vector<std::string> speculars = {"0", "0.5", "1"};
    const std::string path = qorhost_test::ScratchFile("sheet.png");
    const ChildResult drawn = RunQorhost({"sheet", "--size", std::to_string(size), "-o", path});
    ASSERT_EQ(drawn.exitCode, 0) << Describe(drawn);
    EXPECT_NE(drawn.errors.find("warning: power is swept, but in 3 of 9 cells (specular 0) the "
                                "material has no specular highlight"),
              std::string::npos)
        << Describe(drawn);
    const Picture sheet = ReadPng(path);
    const qorhost::SheetPlan plan =
        qorhost::PlanSheet(size, qorhost::DefaultAcrossSweep(), qorhost::DefaultDownSweep(),
                           DrawnDefaults(), qorhost::PreviewScene{});
    EXPECT_FALSE(plan.keyed);
    std::string captionText;
    for (const std::string& line : plan.caption) {
        captionText += line + "\n";
    }
    for (const char* fixed : {"fixed:  diffuse 0.5,0.1,0.1", "emissive 0,0,0", "alpha 0",
                              "texture-factor 0", "blend off"}) {
        EXPECT_NE(captionText.find(fixed), std::string::npos) << fixed << "\n" << captionText;
    }
    // The swept values are the cells' labels, not the caption's.
    EXPECT_EQ(captionText.find("power"), std::string::npos) << captionText;
    EXPECT_EQ(captionText.find("specular 0"), std::string::npos) << captionText;
    const qorhost::SheetLayout& layout = plan.layout;
    ASSERT_EQ(sheet.width, layout.Width());
    ASSERT_EQ(sheet.height, layout.Height());
    EXPECT_GT(TextPixels(sheet, 0, layout.CaptionY(), sheet.width, sheet.height), 200)
        << "text pixels in the caption";
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const std::string& specular = speculars[static_cast<std::size_t>(row)];
            SCOPED_TRACE("power " + powers[static_cast<std::size_t>(column)] + ", specular " +
                         specular);
            const Picture single = Draw(
                "cell.png", {"preview", "--size", std::to_string(size), "--diffuse", "0.5,0.1,0.1",
                             "--power", powers[static_cast<std::size_t>(column)], "--specular",
                             specular + "," + specular + "," + specular});
            ASSERT_EQ(single.width, size);
            const int left = layout.PictureX(column);
            const int top = layout.PictureY(row);
            EXPECT_EQ(Differences(sheet, left, top, single), kNone);
            EXPECT_GT(
                TextPixels(sheet, left, top + size, left + size, top + size + layout.LabelHeight()),
                40)
                << "text pixels in the label band";
            // 0.5, 0.1, 0.1 of 255; the specular grey; no emissive.
            EXPECT_EQ(Hex(SwatchColour(sheet, layout, column, row, 0)), Hex(0x801A1A));
            const int grey = row == 0 ? 0 : row == 1 ? 128 : 255;
            EXPECT_EQ(Hex(SwatchColour(sheet, layout, column, row, 1)),
                      Hex(static_cast<std::uint32_t>(grey * 0x010101)));
            EXPECT_EQ(Hex(SwatchColour(sheet, layout, column, row, 2)), Hex(0x000000));
        }
    }
}

// At 48 pixels the labels do not fit their cells: each cell has its key,
// the caption the legend, and the sheet is as the plan lays it out.
TEST(QorhostSheet, SmallCellsTakeKeysAndTheCaptionALegend) {
    const std::string path = qorhost_test::ScratchFile("small.png");
    const ChildResult drawn = RunQorhost({"sheet", "--size", "48", "-o", path});
    ASSERT_EQ(drawn.exitCode, 0) << Describe(drawn);
    const qorhost::SheetPlan plan =
        qorhost::PlanSheet(48, qorhost::DefaultAcrossSweep(), qorhost::DefaultDownSweep(),
                           DrawnDefaults(), qorhost::PreviewScene{});
    ASSERT_TRUE(plan.keyed);
    const Picture sheet = ReadPng(path);
    ASSERT_EQ(sheet.width, plan.layout.Width());
    ASSERT_EQ(sheet.height, plan.layout.Height());
    const qorhost::SheetLayout& layout = plan.layout;
    for (int column = 0; column < 3; ++column) {
        const int left = layout.PictureX(column);
        const int band = layout.PictureY(2) + layout.cellSize;
        const int text =
            TextPixels(sheet, left, band, left + layout.CellWidth(), band + layout.LabelHeight());
        EXPECT_GT(text, 5) << "the key of column " << column;
        EXPECT_LT(text, 60) << "the key of column " << column;
    }
}

// A colour sweep: each cell is the preview of its colour, and its swatch
// shows that colour.
TEST(QorhostSheet, AColourSweepDrawsEachColour) {
    const std::string path = qorhost_test::ScratchFile("colours.png");
    const ChildResult drawn =
        RunQorhost({"sheet", "--size", "64", "--diffuse", "0.2,0.2,0.2", "--across",
                    "specular=0.5,0.5,0.5/1,0.8,0.2", "-o", path});
    ASSERT_EQ(drawn.exitCode, 0) << Describe(drawn);
    const Picture sheet = ReadPng(path);
    qorhost::Sweep across;
    std::string error;
    ASSERT_TRUE(qorhost::ParseSweep("specular=0.5,0.5,0.5/1,0.8,0.2", &across, &error)) << error;
    qorhost::MaterialInputs drawnValues = DrawnDefaults();
    drawnValues.diffuse = D3DXVECTOR3{0.2f, 0.2f, 0.2f};
    const qorhost::SheetPlan plan =
        qorhost::PlanSheet(64, across, std::nullopt, drawnValues, qorhost::PreviewScene{});
    ASSERT_EQ(sheet.width, plan.layout.Width());
    const Picture warm = Draw("warm.png", {"preview", "--size", "64", "--diffuse", "0.2,0.2,0.2",
                                           "--specular", "1,0.8,0.2"});
    EXPECT_EQ(Differences(sheet, plan.layout.PictureX(1), plan.layout.PictureY(0), warm), kNone);
    EXPECT_EQ(Hex(SwatchColour(sheet, plan.layout, 1, 0, 1)), Hex(0xFFCC33));
    EXPECT_EQ(Hex(SwatchColour(sheet, plan.layout, 0, 0, 1)), Hex(0x808080));
}

struct SheetWarningCase {
    std::vector<std::string> arguments;
    std::string warning;  // a part of the one warning line, or "" for none
};

TEST(QorhostSheet, WarnsWhenASweptValueCannotShow) {
    const SheetWarningCase cases[] = {
        {{"--across", "alpha=0,1"}, "alpha is swept, but without --blend"},
        {{"--across", "alpha=0,1", "--blend"},
         "the diffuse alpha is 0 in 1 of 2 cells: with --blend the sphere is wholly transparent"},
        {{"--across", "alpha=0.5,1", "--blend"}, ""},
        {{"--across", "power=5,80", "--specular", "1,1,1", "--blend"},
         "the diffuse alpha is 0 in every cell"},
        {{"--across", "power=5,80", "--specular", "0,0,0"}, "power is swept, but in every cell"},
        {{"--across", "power=5,80", "--specular", "1,1,1"}, ""},
    };
    for (const SheetWarningCase& c : cases) {
        std::vector<std::string> arguments = {"sheet", "--size", "32", "-o",
                                              qorhost_test::ScratchFile("warned.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments[1] + (c.arguments.size() > 2 ? " " + c.arguments[2] : ""));
        const ChildResult result = RunQorhost(arguments);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        if (c.warning.empty()) {
            EXPECT_EQ(result.errors.find("warning"), std::string::npos) << Describe(result);
        } else {
            EXPECT_NE(result.errors.find("qorhost: warning: " + c.warning), std::string::npos)
                << Describe(result);
        }
    }
}

struct PreviewWarningCase {
    std::vector<std::string> arguments;
    std::string warning;  // a part of the one warning line, or "" for none
};

// preview warns as sheet does of alpha that cannot show: an alpha given
// without --blend, or alpha 0 (the module's own, here) with it.
TEST(QorhostPreview, WarnsWhenTheAlphaCannotShow) {
    const PreviewWarningCase cases[] = {
        {{}, ""},
        {{"--alpha", "0.5"}, "the diffuse alpha is 0.5, but without --blend"},
        {{"--alpha", "1"}, ""},
        {{"--blend"}, "the diffuse alpha is 0: with --blend the sphere is wholly transparent"},
        {{"--blend", "--alpha", "0.5"}, ""},
    };
    for (const PreviewWarningCase& c : cases) {
        std::vector<std::string> arguments = {"preview", "--size", "32", "-o",
                                              qorhost_test::ScratchFile("warned.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments.empty() ? "no values" : c.arguments[0]);
        const ChildResult result = RunQorhost(arguments);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        if (c.warning.empty()) {
            EXPECT_EQ(result.errors, "") << Describe(result);
        } else {
            EXPECT_EQ(result.errors.rfind("qorhost: warning: " + c.warning, 0), 0u)
                << Describe(result);
        }
    }
}

// The scene's options reach the picture, and --swatches adds the strip of
// raw colours right of the sphere, which is the picture without them.
TEST(QorhostPreview, TheSceneOptionsAndTheSwatches) {
    const Picture plain = Draw("plain.png", {"preview", "--size", "64", "--diffuse", "1,0.5,0"});
    ASSERT_EQ(plain.width, 64);
    const Picture swatched = Draw("swatched.png", {"preview", "--size", "64", "--diffuse",
                                                   "1,0.5,0", "--emissive", "0,0,1", "--swatches"});
    const int strip = qorhost::SwatchWidthFor(64);
    ASSERT_EQ(swatched.width, 64 + 2 * qorhost::SheetLayout::kSwatchGap + strip);
    ASSERT_EQ(swatched.height, 64);
    const Picture glowing = Draw(
        "glowing.png", {"preview", "--size", "64", "--diffuse", "1,0.5,0", "--emissive", "0,0,1"});
    EXPECT_EQ(Differences(swatched, 0, 0, glowing), kNone);
    const int x = 64 + qorhost::SheetLayout::kSwatchGap + strip / 2;
    const int each = (64 - 4) / 3;
    EXPECT_EQ(Hex(swatched.At(x, each / 2)), Hex(0xFF8000));
    EXPECT_EQ(Hex(swatched.At(x, 2 * (each + 2) + each / 2)), Hex(0x0000FF));

    const Picture dark = Draw("dark.png", {"preview", "--size", "64", "--diffuse", "1,0.5,0",
                                           "--background", "dark", "--ambient", "0,0,0"});
    EXPECT_EQ(Hex(dark.At(1, 1)), Hex(0x262626));
    EXPECT_EQ(Hex(dark.At(17, 1)), Hex(0x262626));
    // Without ambient light the shadow side is black, where it was grey 64.
    EXPECT_EQ(Hex(plain.At(46, 46)), Hex(0x404040));
    EXPECT_EQ(Hex(dark.At(46, 46)), Hex(0x000000));
}

}  // namespace
