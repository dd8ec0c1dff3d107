// qorhost given what a careless or hostile user gives it: a scene or module
// that is not a regular file, a module that crashes. Each is one line naming
// the file and what was wrong, never a hang. What only one platform has
// (special files and permission bits, drive-rooted paths, a missing import)
// is in qorhost_files_test_posix.cpp and qorhost_files_test_windows.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/qorhost/refusals.h"
#include "tests/qorhost/run_qorhost.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::ExpectRefused;
using qorhost_test::FirstLine;
using qorhost_test::kPromptSeconds;
using qorhost_test::Lines;
using qorhost_test::Refusal;
using qorhost_test::RunQorhost;

TEST(QorhostFiles, ASceneOrModuleThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string folder = qorhost_test::ScratchFile("folder");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const Refusal cases[] = {
        {{"load", folder}, "qorhost: " + folder + " is a directory, not a regular file"},
        {{"dump", folder}, "qorhost: " + folder + " is a directory, not a regular file"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        ExpectRefused(RunQorhost(c.arguments, kPromptSeconds), c.message);
    }
}

// A crash inside the module's code, in qorhost's own process, is one line
// naming the module and what ended it, and the process still dies of it.
TEST(QorhostCrash, AModuleThatCrashesDuringRenderOrLoadIsNamedInOneLine) {
    const std::string broken = qorhost_test::BrokenModulePath("crash-on-nan");
    const std::string scene = qorhost_test::ScratchFile("nan.qsc");
    ASSERT_EQ(RunQorhost({"save", scene, "--diffuse", "nan,0,0"}).exitCode, 0);
    const std::string killedBy = qorhost_test::kNullWriteCrash;
    const Refusal cases[] = {
        {{"render", broken, "--diffuse", "nan,0,0"},
         "qorhost: " + broken + " crashed during render: " + killedBy},
        {{"load", scene, broken}, "qorhost: " + broken + " crashed during load: " + killedBy},
        // The form that save and load took before.
        {{"load", scene, "--module", broken},
         "qorhost: " + broken + " crashed during load: " + killedBy},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[2]);
        const ChildResult result = RunQorhost(c.arguments, kPromptSeconds);
        EXPECT_EQ(result.outcome, ChildResult::Outcome::kCrashed) << Describe(result);
        EXPECT_EQ(FirstLine(result.errors), c.message) << Describe(result);
        EXPECT_EQ(Lines(result.errors), 1) << Describe(result);
    }
}

}  // namespace
