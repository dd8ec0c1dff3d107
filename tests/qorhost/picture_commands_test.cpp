// The material behind a picture: a saved scene's channel chosen for preview
// --scene. The pictures themselves are drawn only by the Windows build
// (picture_commands_test_windows.cpp).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/qorhost/png_picture.h"
#include "tests/qorhost/run_qorhost.h"
#include "tests/qorhost/two_material_scene.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/device_report.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/preview/preview_material.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::Picture;
using qorhost_test::ReadPng;
using qorhost_test::RunQorhost;
using qorhost_test::SaveTwoMaterials;
using qorhost_test::TwoMaterialScene;

// One row of the table below. An empty error marks a choice that must succeed, and only then is
// power compared; otherwise error is searched for inside the message and power is not read.
struct ChoiceCase {
    const char* what;
    std::optional<long> index;  // -1 and -2: the first and second material's
    float power;                // of the chosen channel; 0 when the choice fails
    std::string error;          // a part of the error, when it fails
};

TEST(PreviewMaterial, TheSceneIndexChoosesTheChannelAndAWrongOneSaysWhy) {
    const TwoMaterialScene scene = SaveTwoMaterials("two_materials.qsc");
    ASSERT_GE(scene.indexes[0], 0);
    // The gap leaves at least one channel between the two materials, so indexes[0] + 1 in the "an
    // input" case cannot land on the second material and succeed.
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
    // Opened once and declared outside the loop, so the module outlives each host that is set up
    // from it.
    std::unique_ptr<refhost::ModuleLibrary> module =
        qorhost::OpenMaterialModule(qorhost_test::ModulePath(), &error);
    ASSERT_NE(module, nullptr) << error;
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case keeps the channels and device state of one choice out of the
        // next.
        refhost::Host host;
        qorhost::MaterialSource source;
        source.scenePath = scene.path;
        source.sceneIndex = c.index;
        // The string is shared by all the cases; without this a message from an earlier failure
        // could pass for this one's.
        error.clear();
        Qor_Channel* material = qorhost::SetUpPreviewMaterial(host, *module, source, &error);
        if (!c.error.empty()) {
            EXPECT_EQ(material, nullptr);
            // rfind from position 0 can match only at the start, so a result of 0 means the
            // message begins with the scene's path.
            EXPECT_EQ(error.rfind(scene.path + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(material, nullptr) << error;
        // The channel is evaluated before the device is read, so that the report holds what this
        // material set there.
        material->CallChannel();
        const qorhost::DeviceReport report = qorhost::ReadDevice(host);
        ASSERT_TRUE(report.materialSet);
        // The power tells which material was chosen, which works only while the two saved powers
        // differ.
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
        // This host is saved without any material being set up in it, and is gone before the cases
        // load the file.
        refhost::Host host;
        ASSERT_TRUE(refhost::SaveScene(host, empty, &error)) << error;
    }
    const std::string cut = qorhost_test::ScratchFile("cut.qsc");
    std::vector<unsigned char> bytes = qorhost_test::ReadFileBytes(empty);
    // Taking three bytes off the end of a scene that was just written makes truncation its only
    // damage.
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(qorhost_test::WriteFileBytes(cut, bytes));
    const std::string missing = qorhost_test::ScratchFile("missing.qsc");
    // Each path is paired with the start of its message. For the cut scene only the path is fixed,
    // leaving the reason after it open.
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
        // The reason must also fit on one line, whatever follows the prefix checked above.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
