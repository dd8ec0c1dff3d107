// qorhost given what only Windows paths and its loader have: a path rooted
// at the current drive, a module whose imported DLL is missing.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "tests/qorhost/refusals.h"
#include "tests/qorhost/run_qorhost.h"

namespace qorhost_test {

const char kNullWriteCrash[] = "exception 0xC0000005 (access violation)";

}  // namespace qorhost_test

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::ExpectRefused;
using qorhost_test::FirstLine;
using qorhost_test::kFailureExit;
using qorhost_test::kPromptSeconds;
using qorhost_test::RunQorhost;

// A module the loader refuses for a DLL it imports is told by that DLL's name.
TEST(QorhostWindows, AModuleWhoseImportIsMissingNamesTheMissingDll) {
    const std::string module = qorhost_test::BrokenModulePath("missing-import");
    const std::string reason =
        module +
        ": cannot be loaded: it imports absent-import.dll, which is not beside it or on the "
        "search path (Windows error 126)";
    ExpectRefused(RunQorhost({"describe", module}, kPromptSeconds), "qorhost: " + reason);
    const ChildResult validated = RunQorhost({"validate", module}, kPromptSeconds);
    EXPECT_EQ(validated.exitCode, kFailureExit) << Describe(validated);
    EXPECT_NE(validated.output.find(reason), std::string::npos) << Describe(validated);
}

// An argument that starts with '/' is a path from the root of the current
// drive, as Windows and Wine read it, never an option.
TEST(QorhostWindows, APathThatStartsWithASlashIsAnArgumentNotAnOption) {
    const std::string missing = "/no/such/folder/red.qsc";
    // Read as a path: the system's words for ERROR_PATH_NOT_FOUND, and its code.
    const ChildResult dumped = RunQorhost({"dump", missing}, kPromptSeconds);
    const std::string line = FirstLine(dumped.errors);
    const std::string prefix = "qorhost: cannot open " + missing + ": ";
    EXPECT_EQ(dumped.exitCode, kFailureExit) << Describe(dumped);
    EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << Describe(dumped);
    EXPECT_EQ(line.substr(line.size() - 4), " [3]") << Describe(dumped);
    // The module beside qorhost, named from the root of its drive: ctest runs
    // the tests in the build folder, which is on that drive.
    const std::string module = qorhost_test::ModulePath();
    char current[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(sizeof current, current), 0u);
    if (module.size() < 3 || module[1] != ':' ||
        std::toupper(module[0]) != std::toupper(current[0])) {
        GTEST_SKIP() << module << " is not on the drive of the current folder " << current;
    }
    std::string rooted = module.substr(2);
    std::replace(rooted.begin(), rooted.end(), '\\', '/');
    const ChildResult described = RunQorhost({"describe", rooted}, kPromptSeconds);
    EXPECT_EQ(described.exitCode, 0) << Describe(described);
    EXPECT_EQ(described.output.rfind("module      " + rooted + "\r\n", 0), 0u)
        << Describe(described);
}

}  // namespace
