// qorhost.exe on the module to ship, built in the MSVC C++ ABI beside this
// build (tests/qorhost/CMakeLists.txt): every command that takes the module
// runs on it through the bridge, in the same forms as on the GNU module, and
// its pictures are the GNU module's, pixel for pixel.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "refhost/modules/module_library.h"
#include "tests/qorhost/png_picture.h"
#include "tests/qorhost/refusals.h"
#include "tests/qorhost/run_qorhost.h"
#include "tests/qorhost/two_material_scene.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::ModulePath;
using qorhost_test::RunQorhost;

const char kModuleFile[] = "376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll";

std::string MsvcFolder() { return refhost::PathBesideExecutable("..\\msvc-abi\\bin\\"); }
std::string MsvcModulePath() { return MsvcFolder() + kModuleFile; }

// The lines of text, without "\r", less those that begin with one of
// dropped (what must differ: the module's path, the time a run took).
std::vector<std::string> LinesLess(const std::string& text,
                                   const std::vector<std::string>& dropped) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        bool keep = true;
        for (const std::string& start : dropped) {
            keep = keep && line.rfind(start, 0) != 0;
        }
        if (keep) {
            lines.push_back(line);
        }
    }
    return lines;
}

ChildResult RunOn(const std::string& module, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, module);
    return RunQorhost(arguments);
}

TEST(MsvcModule, TheBuildBesideHoldsTheModuleAndItsBridge) {
    ASSERT_TRUE(qorhost_test::FileExists(MsvcModulePath())) << MsvcModulePath();
    ASSERT_TRUE(qorhost_test::FileExists(MsvcFolder() + "qorbridge.dll"));
    ASSERT_TRUE(qorhost_test::FileExists(MsvcFolder() + "abihost.dll"));
}

// describe and render print what they print for the GNU module, line for
// line, but for the module's path and the time the frames took.
TEST(MsvcModule, DescribeAndRenderSayWhatTheyDoOfTheGnuModule) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> differ;
    } cases[] = {
        {{"describe"}, {"module "}},
        {{"render", "--diffuse", "0.5,0.25,0.125", "--power", "7", "--texture-factor", "0.5",
          "--frames", "2"},
         {"2 frames evaluated in "}},
        // Every call between host and module, in order; the bridge's host
        // takes its channels down after the trace ends.
        {{"render", "--trace", "--specular", "1,1,1"}, {"1 frame evaluated in ", "  ~Qor_Channel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        const ChildResult msvc = RunOn(MsvcModulePath(), c.arguments);
        const ChildResult gnu = RunOn(ModulePath(), c.arguments);
        ASSERT_EQ(msvc.exitCode, 0) << Describe(msvc);
        ASSERT_EQ(gnu.exitCode, 0) << Describe(gnu);
        const std::vector<std::string> msvcLines = LinesLess(msvc.output, c.differ);
        EXPECT_GT(msvcLines.size(), 10u) << msvc.output;
        EXPECT_EQ(msvcLines, LinesLess(gnu.output, c.differ));
    }
    const ChildResult json = RunOn(MsvcModulePath(), {"describe", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << Describe(json);
    nlohmann::json msvc = nlohmann::json::parse(json.output, nullptr, false);
    nlohmann::json gnu = nlohmann::json::parse(
        RunOn(ModulePath(), {"describe", "--format", "json"}).output, nullptr, false);
    ASSERT_FALSE(msvc.is_discarded()) << json.output;
    EXPECT_EQ(msvc.at("module"), MsvcModulePath());
    EXPECT_EQ(msvc.at("slots").size(), 6u);
    msvc.erase("module");
    gnu.erase("module");
    EXPECT_EQ(msvc, gnu);
}

// save writes the GNU module's bytes; dump lists them; load reads a scene of
// either module into the other and evaluates it as the GNU module does.
TEST(MsvcModule, SaveDumpAndLoadAgreeWithTheGnuModule) {
    const std::string msvcScene = qorhost_test::ScratchFile("msvc.qsc");
    const std::string gnuScene = qorhost_test::ScratchFile("gnu.qsc");
    const std::vector<std::string> values = {"--diffuse", "0.5,0.25,1", "--power",          "7",
                                             "--alpha",   "0.375",      "--texture-factor", "0.5"};
    std::vector<std::string> save = {"save", msvcScene};
    save.insert(save.end(), values.begin(), values.end());
    save.insert(save.begin() + 2, MsvcModulePath());
    const ChildResult saved = RunQorhost(save);
    ASSERT_EQ(saved.exitCode, 0) << Describe(saved);
    EXPECT_EQ(qorhost_test::FirstLine(saved.output),
              "scene written to " + msvcScene + " (8 channels)");
    save[1] = gnuScene;
    save[2] = ModulePath();
    ASSERT_EQ(RunQorhost(save).exitCode, 0);
    const std::vector<unsigned char> bytes = qorhost_test::ReadFileBytes(msvcScene);
    EXPECT_GT(bytes.size(), 500u);
    EXPECT_TRUE(bytes == qorhost_test::ReadFileBytes(gnuScene));

    const ChildResult dumped = RunQorhost({"dump", msvcScene, "--format", "json"});
    ASSERT_EQ(dumped.exitCode, 0) << Describe(dumped);
    const nlohmann::json dump = nlohmann::json::parse(dumped.output, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << dumped.output;
    EXPECT_EQ(dump.at("channels"), 8) << dumped.output;
    EXPECT_EQ(dump.at("bytes"), bytes.size()) << dumped.output;

    // Each scene into each module; the host's own teardown lines aside.
    const std::vector<std::string> differ = {"2 frames evaluated in ", "  ~Qor_Channel"};
    for (const std::string& scene : {msvcScene, gnuScene}) {
        for (const std::vector<std::string>& flags :
             {std::vector<std::string>{"--frames", "2"}, {"--trace", "--frames", "2"}}) {
            SCOPED_TRACE(scene + " " + flags[0]);
            // load FILE MODULE: the module after the scene.
            std::vector<std::string> load = {"load", scene, MsvcModulePath()};
            load.insert(load.end(), flags.begin(), flags.end());
            const ChildResult msvc = RunQorhost(load);
            load[2] = ModulePath();
            const ChildResult gnu = RunQorhost(load);
            ASSERT_EQ(msvc.exitCode, 0) << Describe(msvc);
            ASSERT_EQ(gnu.exitCode, 0) << Describe(gnu);
            const std::vector<std::string> lines = LinesLess(msvc.output, differ);
            EXPECT_NE(msvc.output.find("  Power        7"), std::string::npos) << msvc.output;
            EXPECT_EQ(lines, LinesLess(gnu.output, differ));
        }
    }

    // A damaged scene is refused with the words the host has for it.
    const std::string cut = qorhost_test::ScratchFile("cut.qsc");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(
        cut, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 300)));
    const ChildResult gnuRefusal = RunQorhost({"load", cut, ModulePath()});
    EXPECT_EQ(gnuRefusal.exitCode, qorhost_test::kFailureExit) << Describe(gnuRefusal);
    qorhost_test::ExpectRefused(RunQorhost({"load", cut, MsvcModulePath()}),
                                qorhost_test::FirstLine(gnuRefusal.errors));
}

// The first pixels by which two pictures differ, for the failure message.
std::string Differences(const qorhost_test::Picture& a, const qorhost_test::Picture& b) {
    std::string listed;
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) != b.At(x, y) && count++ < 8) {
                char line[96];
                std::snprintf(line, sizeof line, "(%d, %d): 0x%08X against 0x%08X\n", x, y,
                              a.At(x, y), b.At(x, y));
                listed += line;
            }
        }
    }
    return std::to_string(count) + " pixels differ:\n" + listed;
}

// The device draws the MSVC-ABI module's material exactly as the GNU
// module's: the module hands the same material and states to the same
// kind of device, which draws the same scene.
TEST(MsvcModule, PreviewAndSheetDrawTheGnuModulesPixels) {
    const qorhost_test::TwoMaterialScene scene = qorhost_test::SaveTwoMaterials("two.qsc");
    const std::vector<std::vector<std::string>> commands = {
        {"preview", "--diffuse", "0.6,0.1,0.1", "--specular", "1,1,1", "--power", "20"},
        {"preview", "--alpha", "0.5", "--blend", "--texture-factor", "0.75"},
        {"sheet", "--size", "64"},
        // A scene's second material, loaded through the bridge.
        {"preview", "--scene", scene.path, "--index", std::to_string(scene.indexes[1])},
    };
    int run = 0;
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const std::string msvcPng =
            qorhost_test::ScratchFile("msvc" + std::to_string(run) + ".png");
        const std::string gnuPng = qorhost_test::ScratchFile("gnu" + std::to_string(run) + ".png");
        ++run;
        std::vector<std::string> msvcArguments = command;
        msvcArguments.insert(msvcArguments.end(), {"-o", msvcPng});
        std::vector<std::string> gnuArguments = command;
        gnuArguments.insert(gnuArguments.end(), {"-o", gnuPng});
        const ChildResult msvc = RunOn(MsvcModulePath(), msvcArguments);
        const ChildResult gnu = RunOn(ModulePath(), gnuArguments);
        ASSERT_EQ(msvc.exitCode, 0) << Describe(msvc);
        ASSERT_EQ(gnu.exitCode, 0) << Describe(gnu);
        const qorhost_test::Picture a = qorhost_test::ReadPng(msvcPng);
        const qorhost_test::Picture b = qorhost_test::ReadPng(gnuPng);
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_TRUE(a.pixels == b.pixels) << Differences(a, b);
    }
}

// validate runs the checks of the MSVC-ABI build through the bridge, each in
// a child of its own, and reports them as it reports its own.
TEST(MsvcModule, ValidateReportsTheBuildsChecksInEveryForm) {
    const std::string junit = qorhost_test::ScratchFile("msvc.xml");
    const ChildResult result =
        RunOn(MsvcModulePath(), {"validate", "--format", "json", "--junit", junit});
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    const nlohmann::json document = nlohmann::json::parse(result.output, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << result.output;
    const nlohmann::json& checks = document.at("checks");
    ASSERT_GE(checks.size(), 50u);
    for (const nlohmann::json& check : checks) {
        EXPECT_EQ(check.at("status"), "passed") << check.dump();
    }
    EXPECT_EQ(document.at("passed"), checks.size());
    for (const char* other : {"failed", "crashed", "timed_out", "skipped"}) {
        EXPECT_EQ(document.at(other), 0) << other;
    }
    const std::vector<unsigned char> bytes = qorhost_test::ReadFileBytes(junit);
    const std::string xml(bytes.begin(), bytes.end());
    EXPECT_NE(xml.find("tests=\"" + std::to_string(checks.size()) + "\" failures=\"0\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"Persistence.SaveThenLoadIsBitExact\""), std::string::npos);

    // The text, of the checks a pattern names.
    const ChildResult text = RunOn(MsvcModulePath(), {"validate", "--check", "Slot1?.*"});
    EXPECT_EQ(text.exitCode, 0) << Describe(text);
    EXPECT_NE(text.output.find("pass     Slot19.GetInternalMaterialValue"), std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("10 passed, 0 failed, 0 skipped"), std::string::npos) << text.output;
}

bool CopyInto(const std::string& folder, const std::string& name) {
    return CopyFileA((MsvcFolder() + name).c_str(), (folder + name).c_str(), FALSE) != 0;
}

// The install's layout: the module in bin/, the bridge with the host library
// it is built on in bin/abi_check/.
TEST(MsvcModule, TheBridgeIsFoundWhereTheInstallPutsIt) {
    const std::string bin = qorhost_test::ScratchFile("bin\\");
    const std::string below = bin + "abi_check\\";
    ASSERT_TRUE(CreateDirectoryA(bin.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(below.c_str(), nullptr));
    ASSERT_TRUE(CopyInto(bin, kModuleFile));
    for (const char* beside : {"qorbridge.dll", "abihost.dll", "derived_channel.dll"}) {
        ASSERT_TRUE(CopyInto(below, beside)) << beside;
    }
    const ChildResult result = RunOn(bin + kModuleFile, {"render", "--power", "7"});
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_NE(result.output.find("  Power        7"), std::string::npos) << result.output;
}

// What qorhost.exe cannot run is told in one line: what the file is and
// what runs it, or which DLL is missing.
TEST(MsvcModule, WhatCannotRunIsToldInOneLine) {
    const std::string alone = qorhost_test::ScratchFile("alone\\");
    const std::string noHost = qorhost_test::ScratchFile("no-host\\");
    ASSERT_TRUE(CreateDirectoryA(alone.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(noHost.c_str(), nullptr));
    ASSERT_TRUE(CopyInto(alone, kModuleFile));
    ASSERT_TRUE(CopyInto(noHost, kModuleFile));
    ASSERT_TRUE(CopyInto(noHost, "qorbridge.dll"));
    // The module as linked against a host library that is not there: its
    // import's name patched in a copy, beside a bridge that loads.
    const std::string patched = qorhost_test::ScratchFile("patched\\");
    ASSERT_TRUE(CreateDirectoryA(patched.c_str(), nullptr));
    ASSERT_TRUE(CopyInto(patched, "qorbridge.dll"));
    ASSERT_TRUE(CopyInto(patched, "abihost.dll"));
    std::vector<unsigned char> module = qorhost_test::ReadFileBytes(MsvcModulePath());
    const std::string host = "abihost.dll";
    const auto at = std::search(module.begin(), module.end(), host.begin(), host.end());
    ASSERT_NE(at, module.end());
    *(at + 6) = 'x';
    ASSERT_TRUE(qorhost_test::WriteFileBytes(patched + kModuleFile, module));
    const std::string besideQorhost = refhost::PathBesideExecutable("qorbridge.dll");
    const std::vector<qorhost_test::Refusal> refusals = {
        {{"describe", alone + kModuleFile},
         "qorhost: " + alone + kModuleFile +
             ": a module of the MSVC C++ ABI runs through "
             "qorbridge.dll, which is not at " +
             alone + "qorbridge.dll, " + alone + "abi_check\\qorbridge.dll or " + besideQorhost +
             " (the windows-msvc build makes it beside the module)"},
        {{"render", noHost + kModuleFile},
         "qorhost: " + noHost + kModuleFile + ": the bridge " + noHost +
             "qorbridge.dll does not load: it imports abihost.dll, which is not beside it or on "
             "the search path"},
        {{"describe", patched + kModuleFile},
         "qorhost: " + patched + kModuleFile +
             ": cannot be loaded: it imports abihosx.dll, which is not beside it or on the search "
             "path"},
    };
    for (const qorhost_test::Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.message);
        qorhost_test::ExpectRefused(RunQorhost(refusal.arguments), refusal.message);
    }
}

}  // namespace
