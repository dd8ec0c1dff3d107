// The material behind a picture: a saved scene's channel chosen for preview
// --scene, and (Windows build, under Wine) the pictures of preview --scene
// and of sheet against those of preview with the same values.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "refhost/host.h"
#include "refhost/scene_file.h"
#include "tests/qorhost/png_picture.h"
#include "tests/qorhost/run_qorhost.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/device_report.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/preview/preview_material.h"

#if defined(_WIN32)
#include "tests/support/pixel_colours.h"
#include "tools/qorhost/preview/sheet_caption.h"
#include "tools/qorhost/preview/sheet_layout.h"
#endif

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::Picture;
using qorhost_test::ReadPng;
using qorhost_test::RunQorhost;

// A scene file of two material channels, each with its six inputs, told
// apart by their power; and the scene index of each material.
struct TwoMaterialScene {
    std::string path;
    float powers[2] = {7.0f, 33.0f};
    long indexes[2] = {-1, -1};
};

TwoMaterialScene SaveTwoMaterials(const std::string& name) {
    TwoMaterialScene scene;
    scene.path = qorhost_test::ScratchFile(name);
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module =
        qorhost::OpenMaterialModule(qorhost_test::ModulePath(), &error);
    EXPECT_NE(module, nullptr) << error;
    if (module == nullptr) {
        return scene;
    }
    refhost::Host host(refhost::HostOptions{true, false});
    for (int which = 0; which < 2; ++which) {
        Qor_Channel* material = qorhost::BuildDefaultScene(host, *module, &error);
        EXPECT_NE(material, nullptr) << error;
        if (material == nullptr) {
            return scene;
        }
        qorhost::MaterialInputs values;
        values.power = scene.powers[which];
        values.diffuse = D3DXVECTOR3{0.2f + 0.6f * static_cast<float>(which), 0.3f, 0.1f};
        EXPECT_TRUE(qorhost::WriteInputs(*material, values, &error)) << error;
        material->CallChannel();
        const std::vector<Qor_Channel*>& channels = host.Channels();
        for (std::size_t at = 0; at < channels.size(); ++at) {
            if (channels[at] == material) {
                scene.indexes[which] = static_cast<long>(at);
            }
        }
    }
    EXPECT_TRUE(refhost::SaveScene(host, scene.path, &error)) << error;
    return scene;
}

struct ChoiceCase {
    const char* what;
    std::optional<long> index;  // -1 and -2: the first and second material's
    float power;                // of the chosen channel; 0 when the choice fails
    std::string error;          // a part of the error, when it fails
};

TEST(PreviewMaterial, TheSceneIndexChoosesTheChannelAndAWrongOneSaysWhy) {
    const TwoMaterialScene scene = SaveTwoMaterials("two_materials.qsc");
    ASSERT_GE(scene.indexes[0], 0);
    ASSERT_GT(scene.indexes[1], scene.indexes[0] + 1);
    const std::vector<ChoiceCase> cases = {
        {"no index: the first material", std::nullopt, scene.powers[0], ""},
        {"the first material's index", scene.indexes[0], scene.powers[0], ""},
        {"the second material's index", scene.indexes[1], scene.powers[1], ""},
        {"an input", scene.indexes[0] + 1, 0.0f,
         "channel " + std::to_string(scene.indexes[0] + 1) + " is not a \"DX8 Material\""},
        {"past the end", 99, 0.0f, "the scene has no channel 99 (it holds 15, from 0)"},
    };
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module =
        qorhost::OpenMaterialModule(qorhost_test::ModulePath(), &error);
    ASSERT_NE(module, nullptr) << error;
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        refhost::Host host;
        qorhost::MaterialSource source;
        source.scenePath = scene.path;
        source.sceneIndex = c.index;
        error.clear();
        Qor_Channel* material = qorhost::SetUpPreviewMaterial(host, *module, source, &error);
        if (!c.error.empty()) {
            EXPECT_EQ(material, nullptr);
            EXPECT_EQ(error.rfind(scene.path + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(material, nullptr) << error;
        material->CallChannel();
        const qorhost::DeviceReport report = qorhost::ReadDevice(host);
        ASSERT_TRUE(report.materialSet);
        EXPECT_EQ(report.material.Power, c.power);
    }
}

TEST(PreviewMaterial, ASceneWithoutAMaterialOrThatDoesNotLoadSaysSo) {
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module =
        qorhost::OpenMaterialModule(qorhost_test::ModulePath(), &error);
    ASSERT_NE(module, nullptr) << error;
    const std::string empty = qorhost_test::ScratchFile("graphics_only.qsc");
    {
        refhost::Host host;
        ASSERT_TRUE(refhost::SaveScene(host, empty, &error)) << error;
    }
    const std::string cut = qorhost_test::ScratchFile("cut.qsc");
    std::vector<unsigned char> bytes = qorhost_test::ReadFileBytes(empty);
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(qorhost_test::WriteFileBytes(cut, bytes));
    const std::string missing = qorhost_test::ScratchFile("missing.qsc");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {empty, empty + ": the scene holds no \"DX8 Material\" channel"},
        {cut, cut + ": "},
        {missing, "cannot open " + missing + ": "},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        refhost::Host host;
        qorhost::MaterialSource source;
        source.scenePath = path;
        error.clear();
        EXPECT_EQ(qorhost::SetUpPreviewMaterial(host, *module, source, &error), nullptr);
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

#if defined(_WIN32)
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

// Without sweeps, the sheet is the main job's: power across, specular down;
// each cell is the preview of its values, labelled, and the caption gives
// what stays fixed. Power cannot show in the row where specular is 0, and
// the sheet says so.
TEST(QorhostSheet, TheDefaultSweepIsPowerAcrossAndSpecularDownWithACaption) {
    const int size = 64;
    const std::vector<std::string> powers = {"5", "20", "80"};
    const std::vector<std::string> speculars = {"0", "0.5", "1"};
    const std::string path = qorhost_test::ScratchFile("sheet.png");
    const ChildResult drawn = RunQorhost(
        {"sheet", "--size", std::to_string(size), "--diffuse", "0.5,0.1,0.1", "-o", path});
    ASSERT_EQ(drawn.exitCode, 0) << Describe(drawn);
    EXPECT_NE(drawn.errors.find("warning: power is swept, but in 3 of 9 cells (specular 0) the "
                                "material has no specular highlight"),
              std::string::npos)
        << Describe(drawn);
    const Picture sheet = ReadPng(path);
    qorhost::MaterialInputs base;
    base.diffuse = D3DXVECTOR3{0.5f, 0.1f, 0.1f};
    const std::vector<std::string> caption = qorhost::FixedValuesCaption(
        base, qorhost::DefaultAcrossSweep(), qorhost::DefaultDownSweep(), false,
        qorhost::LayOutSheet(size, 3, 3, 2).Width() - 2 * qorhost::SheetLayout::kGap);
    ASSERT_GE(caption.size(), 2u);
    EXPECT_EQ(caption[0].rfind("fixed:  diffuse 0.5,0.1,0.1", 0), 0u) << caption[0];
    std::string captionText;
    for (const std::string& line : caption) {
        captionText += line + "\n";
    }
    for (const char* fixed :
         {"emissive default", "alpha default", "texture-factor default", "blend off"}) {
        EXPECT_NE(captionText.find(fixed), std::string::npos) << fixed << "\n" << captionText;
    }
    // The swept values are the cells' labels, not the caption's.
    EXPECT_EQ(captionText.find("power"), std::string::npos) << captionText;
    EXPECT_EQ(captionText.find("specular"), std::string::npos) << captionText;
    const qorhost::SheetLayout layout =
        qorhost::LayOutSheet(size, 3, 3, 2, static_cast<int>(caption.size()));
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
        }
    }
}

struct SheetWarningCase {
    std::vector<std::string> arguments;
    std::string warning;  // a part of the one warning line, or "" for none
};

TEST(QorhostSheet, WarnsWhenASweptValueCannotShow) {
    const SheetWarningCase cases[] = {
        {{"--across", "alpha=0,1"}, "alpha is swept, but without --blend"},
        {{"--across", "alpha=0,1", "--blend"}, ""},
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
#endif

}  // namespace
