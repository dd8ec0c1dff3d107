// qorhost given what a careless or hostile user gives it: a scene or module
// that is not a regular file, one it may not read, a module that crashes.
// Each is one line naming the file and what was wrong, never a hang.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "refhost/module_library.h"
#include "tests/qorhost/run_qorhost.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::RunQorhost;

constexpr int kFailure = 1;
// Far longer than a refusal takes; a blocking read would wait for ever.
constexpr double kPromptSeconds = 60.0;

// The first line without its end, which is "\r\n" under Windows.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

struct Refusal {
    std::vector<std::string> arguments;
    std::string message;  // the whole error line
};

void ExpectRefused(const ChildResult& result, const std::string& message) {
    EXPECT_EQ(result.outcome, ChildResult::Outcome::kExited) << Describe(result);
    EXPECT_EQ(result.exitCode, kFailure) << Describe(result);
    EXPECT_EQ(FirstLine(result.errors), message) << Describe(result);
    EXPECT_EQ(Lines(result.errors), 1) << Describe(result);
    EXPECT_EQ(result.output, "") << Describe(result);
}

TEST(QorhostFiles, ASceneOrModuleThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string folder = qorhost_test::ScratchFile("folder");
    std::vector<Refusal> cases;
#if defined(_WIN32)
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
#else
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = qorhost_test::ScratchFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases = {
        {{"load", fifo}, "qorhost: " + fifo + " is a FIFO, not a regular file"},
        {{"dump", fifo}, "qorhost: " + fifo + " is a FIFO, not a regular file"},
        {{"render", fifo}, "qorhost: " + fifo + ": it is a FIFO, not a regular file"},
        {{"load", "/dev/zero"}, "qorhost: /dev/zero is a character device, not a regular file"},
        {{"dump", "/dev/zero"}, "qorhost: /dev/zero is a character device, not a regular file"},
    };
#endif
    cases.push_back(
        {{"load", folder}, "qorhost: " + folder + " is a directory, not a regular file"});
    cases.push_back(
        {{"dump", folder}, "qorhost: " + folder + " is a directory, not a regular file"});
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        ExpectRefused(RunQorhost(c.arguments, kPromptSeconds), c.message);
    }
#if defined(_WIN32)
    RemoveDirectoryA(folder.c_str());
#else
    ::rmdir(folder.c_str());
    ::unlink(fifo.c_str());
#endif
}

#if !defined(_WIN32)
// The unprivileged user that the permission test runs qorhost as: root is
// not refused by the permission bits.
constexpr const char* kNobody = "65534";
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Copies the built qorhost, its host library and the module into a folder
// of the test's own that anyone may read, and answers the staged qorhost;
// empty, with *skip saying why, when the unprivileged user cannot run it
// there. The build folder itself may be out of that user's reach: a clone
// inside a mode-700 home is.
std::string StageForUnprivilegedUser(std::string* skip) {
    const std::string scratch = qorhost_test::ScratchFile("");
    const std::string stage = scratch + "stage/";
    if (::chmod(scratch.c_str(), 0755) != 0 || ::mkdir(stage.c_str(), 0755) != 0 ||
        ::chmod(stage.c_str(), 0755) != 0) {
        *skip = "no folder for the staged binaries in " + scratch;
        return std::string();
    }
    const std::string files[] = {"qorhost", "librefhost.so",
                                 refhost::ModuleFileName("376A9C13-8D66-49EC-BAE5-D59BE13BC519")};
    for (const std::string& file : files) {
        const std::string from = refhost::PathBesideExecutable(file);
        const std::string to = stage + file;
        if (!qorhost_test::WriteFileBytes(to, qorhost_test::ReadFileBytes(from)) ||
            ::chmod(to.c_str(), 0755) != 0) {
            *skip = "cannot stage " + from + " in " + stage;
            return std::string();
        }
    }
    // What the user can do with the staged program, asked of that user.
    const ChildResult probe =
        qorhost::RunChild(kSetpriv,
                          {"--reuid", kNobody, "--regid", kNobody, "--clear-groups", "/usr/bin/env",
                           "LD_LIBRARY_PATH=" + stage, stage + "qorhost", "--help"},
                          kPromptSeconds);
    if (probe.outcome != ChildResult::Outcome::kExited || probe.exitCode != 0) {
        *skip = "uid " + std::string(kNobody) + " cannot run qorhost staged in " + stage +
                " (a parent folder it cannot enter?): " + Describe(probe);
        return std::string();
    }
    return stage;
}

TEST(QorhostFiles, AModuleOrSceneThatCannotBeReadSaysPermissionDenied) {
    std::vector<std::string> runAs;
    if (::geteuid() == 0) {
        if (::access(kSetpriv, X_OK) != 0) {
            GTEST_SKIP() << "running as root, and without " << kSetpriv
                         << " nothing can run qorhost as a user the permission bits refuse";
        }
        std::string skip;
        const std::string stage = StageForUnprivilegedUser(&skip);
        if (stage.empty()) {
            GTEST_SKIP() << skip;
        }
        // The staged program finds the staged host library first; the one
        // its run path names may be out of this user's reach.
        runAs = {kSetpriv,         "--reuid",        kNobody,        "--regid",
                 kNobody,          "--clear-groups", "/usr/bin/env", "LD_LIBRARY_PATH=" + stage,
                 stage + "qorhost"};
    } else {
        runAs = {qorhost_test::QorhostPath()};
    }
    const auto runUnprivileged = [&runAs](const std::vector<std::string>& arguments) {
        std::vector<std::string> rest(runAs.begin() + 1, runAs.end());
        rest.insert(rest.end(), arguments.begin(), arguments.end());
        return qorhost::RunChild(runAs[0], rest, kPromptSeconds);
    };

    const std::string module = qorhost_test::ScratchFile("unreadable.so");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(
        module, qorhost_test::ReadFileBytes(qorhost_test::ModulePath())));
    const std::string scene = qorhost_test::ScratchFile("unreadable.qsc");
    ASSERT_EQ(RunQorhost({"save", scene}).exitCode, 0);
    ASSERT_EQ(::chmod(module.c_str(), 0), 0);
    ASSERT_EQ(::chmod(scene.c_str(), 0), 0);
    const Refusal cases[] = {
        {{"render", module}, "qorhost: " + module + ": permission denied"},
        {{"describe", module}, "qorhost: " + module + ": permission denied"},
        {{"load", scene}, "qorhost: cannot open " + scene + ": permission denied"},
        {{"dump", scene}, "qorhost: cannot open " + scene + ": permission denied"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        ExpectRefused(runUnprivileged(c.arguments), c.message);
    }
}
#endif

// A crash inside the module's code, in qorhost's own process, is one line
// naming the module and what ended it, and the process still dies of it.
TEST(QorhostCrash, AModuleThatCrashesDuringRenderOrLoadIsNamedInOneLine) {
    const std::string broken = qorhost_test::BrokenModulePath("crash-on-nan");
    const std::string scene = qorhost_test::ScratchFile("nan.qsc");
    ASSERT_EQ(RunQorhost({"save", scene, "--diffuse", "nan,0,0"}).exitCode, 0);
#if defined(_WIN32)
    const std::string killedBy = "exception 0xC0000005 (access violation)";
#else
    const std::string killedBy = "signal 11 (SIGSEGV)";
#endif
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

#if defined(_WIN32)
// A module the loader refuses for a DLL it imports is told by that DLL's name.
TEST(QorhostWindows, AModuleWhoseImportIsMissingNamesTheMissingDll) {
    const std::string module = qorhost_test::BrokenModulePath("missing-import");
    const std::string reason =
        module +
        ": cannot be loaded: it imports absent-import.dll, which is not beside it or on the "
        "search path (Windows error 126)";
    ExpectRefused(RunQorhost({"describe", module}, kPromptSeconds), "qorhost: " + reason);
    const ChildResult validated = RunQorhost({"validate", module}, kPromptSeconds);
    EXPECT_EQ(validated.exitCode, kFailure) << Describe(validated);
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
    EXPECT_EQ(dumped.exitCode, kFailure) << Describe(dumped);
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
#endif

}  // namespace
