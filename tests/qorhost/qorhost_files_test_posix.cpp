// qorhost given files that only POSIX systems have (FIFOs, devices) or
// refuse by their permission bits.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "refhost/modules/module_library.h"
#include "tests/qorhost/refusals.h"
#include "tests/qorhost/run_qorhost.h"

namespace qorhost_test {

const char kNullWriteCrash[] = "signal 11 (SIGSEGV)";

}  // namespace qorhost_test

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::ExpectRefused;
using qorhost_test::kPromptSeconds;
using qorhost_test::Refusal;
using qorhost_test::RunQorhost;

// A read of either would block or never end.
TEST(QorhostFiles, AFifoOrACharacterDeviceIsRefusedAtOnce) {
    const std::string fifo = qorhost_test::ScratchFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Refusal cases[] = {
        {{"load", fifo}, "qorhost: " + fifo + " is a FIFO, not a regular file"},
        {{"dump", fifo}, "qorhost: " + fifo + " is a FIFO, not a regular file"},
        {{"render", fifo}, "qorhost: " + fifo + ": it is a FIFO, not a regular file"},
        {{"load", "/dev/zero"}, "qorhost: /dev/zero is a character device, not a regular file"},
        {{"dump", "/dev/zero"}, "qorhost: /dev/zero is a character device, not a regular file"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        ExpectRefused(RunQorhost(c.arguments, kPromptSeconds), c.message);
    }
    ::unlink(fifo.c_str());
}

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

// A file the user may write in a folder the user may not write into: a
// save creates its new file beside the target, so the folder is what
// refuses, and the message says so.
TEST(QorhostFiles, ASaveInAFolderThatRefusesNamesTheFolderAsTheCause) {
    if (::geteuid() != 0 || ::access(kSetpriv, X_OK) != 0) {
        GTEST_SKIP() << "needs root and " << kSetpriv << " to save as a user the folder refuses";
    }
    std::string skip;
    const std::string stage = StageForUnprivilegedUser(&skip);
    if (stage.empty()) {
        GTEST_SKIP() << skip;
    }
    const std::string folder = qorhost_test::ScratchFile("") + "locked";
    const std::string scene = folder + "/scene.qsc";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_TRUE(qorhost_test::WriteFileBytes(scene, {'o', 'l', 'd'}));
    ASSERT_EQ(::chmod(scene.c_str(), 0666), 0);
    const ChildResult saved =
        qorhost::RunChild(kSetpriv,
                          {"--reuid", kNobody, "--regid", kNobody, "--clear-groups", "/usr/bin/env",
                           "LD_LIBRARY_PATH=" + stage, stage + "qorhost", "save", scene},
                          kPromptSeconds);
    ExpectRefused(saved, "qorhost: cannot write " + scene + ": permission denied (the folder " +
                             folder +
                             " is write-protected for this user, and a save creates its new "
                             "file there)");
    EXPECT_EQ(qorhost_test::ReadFileBytes(scene), (std::vector<unsigned char>{'o', 'l', 'd'}));
}

}  // namespace

namespace {

// TMPDIR set for the runs of one test, as it was afterwards.
class TemporaryFolderSetting {
public:
    explicit TemporaryFolderSetting(const std::string& folder) {
        const char* before = std::getenv("TMPDIR");
        had_ = before != nullptr;
        before_ = had_ ? before : "";
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
    TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;
    ~TemporaryFolderSetting() {
        if (had_) {
            ::setenv("TMPDIR", before_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    bool had_ = false;
    std::string before_;
};

std::vector<std::filesystem::path> FolderEntries(const std::string& folder) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        entries.push_back(entry.path());
    }
    return entries;
}

// Without --artifacts, validate makes a folder of its own (mode 0700, a
// name no one had) before the checks run, and leaves it only when a check
// kept something in it; with no temporary folder to make it in, it says so.
TEST(QorhostValidate, ItsOwnArtifactFolderIsNewAndGoesWhenNothingWasKept) {
    const std::string temporary = qorhost_test::ScratchFile("tmp");
    ASSERT_TRUE(std::filesystem::create_directory(temporary));
    {
        const TemporaryFolderSetting setting(temporary);
        const ChildResult passed = RunQorhost({"validate"});
        EXPECT_EQ(passed.exitCode, 0) << Describe(passed);
        EXPECT_TRUE(FolderEntries(temporary).empty());

        const ChildResult failed =
            RunQorhost({"validate", qorhost_test::BrokenModulePath("quiets-nan-on-save")});
        EXPECT_EQ(failed.exitCode, 1) << Describe(failed);
        const std::vector<std::filesystem::path> left = FolderEntries(temporary);
        ASSERT_EQ(left.size(), 1u);
        const std::string name = left.front().filename().string();
        EXPECT_EQ(name.rfind("qorhost-validate-", 0), 0u) << name;
        EXPECT_NE(failed.output.find("expected bytes in " + left.front().string() + "/"),
                  std::string::npos)
            << failed.output;
        struct stat status = {};
        ASSERT_EQ(::stat(left.front().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::exists(left.front() / "save-load-bit-exact.actual.qsc"));
    }
    const TemporaryFolderSetting missing(temporary + "/not-there");
    const ChildResult refused = RunQorhost({"validate"});
    EXPECT_EQ(refused.exitCode, 1) << Describe(refused);
    EXPECT_NE(refused.errors.find("no folder for what a failing check keeps"), std::string::npos)
        << refused.errors;
    EXPECT_NE(refused.errors.find("--artifacts"), std::string::npos) << refused.errors;
}

}  // namespace

namespace {

// What qorhost wrote to a terminal that was its standard error (a pseudo
// terminal), its standard output going to a pipe: both streams and the
// exit status.
struct TerminalRun {
    std::string terminal;
    std::string output;
    int status = -1;
};

std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            return text;  // EOF, or EIO once the terminal's last writer is gone
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

TerminalRun RunWithStandardErrorOnATerminal(const std::vector<std::string>& arguments) {
    TerminalRun run;
    int controller = -1;
    int terminal = -1;
    int pipe[2] = {-1, -1};
    if (::openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0 || ::pipe(pipe) != 0) {
        ADD_FAILURE() << "no pseudo terminal or pipe";
        return run;
    }
    std::vector<std::string> argv = {qorhost_test::QorhostPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::dup2(terminal, 2);
        ::close(controller);
        ::close(pipe[0]);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(terminal);
    ::close(pipe[1]);
    run.output = ReadAll(pipe[0]);
    run.terminal = ReadAll(controller);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::close(pipe[0]);
    ::close(controller);
    return run;
}

// On a terminal, validate says which check runs, one at a time, and wipes
// that line; --quiet, or a standard error that is no terminal, gets none of it.
TEST(QorhostValidate, ATerminalIsShownWhichCheckRuns) {
    const TerminalRun shown = RunWithStandardErrorOnATerminal({"validate"});
    EXPECT_EQ(shown.status, 0) << shown.output << shown.terminal;
    const std::string listed = RunQorhost({"validate", "--list"}).output;
    const auto checks = static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n'));
    EXPECT_NE(shown.terminal.find("[1/" + std::to_string(checks) + "] check exports ..."),
              std::string::npos)
        << shown.terminal;
    EXPECT_NE(shown.terminal.find("[" + std::to_string(checks) + "/" + std::to_string(checks) +
                                  "] check "),
              std::string::npos)
        << shown.terminal;
    // Every progress line is wiped: as many wipes as lines, the last at the end.
    std::size_t lines = 0;
    for (std::size_t at = shown.terminal.find("] check "); at != std::string::npos;
         at = shown.terminal.find("] check ", at + 1)) {
        ++lines;
    }
    std::size_t wipes = 0;
    for (std::size_t at = shown.terminal.find("\r\x1b[K"); at != std::string::npos;
         at = shown.terminal.find("\r\x1b[K", at + 1)) {
        ++wipes;
    }
    EXPECT_EQ(lines, checks);
    EXPECT_EQ(wipes, checks);
    EXPECT_EQ(shown.terminal.size() - shown.terminal.rfind("\r\x1b[K"), 4u);
    // The verdicts themselves are on standard output, untouched.
    EXPECT_EQ(shown.output.find('\r'), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find(std::to_string(checks) + " passed"), std::string::npos)
        << shown.output;

    const TerminalRun quiet = RunWithStandardErrorOnATerminal({"validate", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.terminal, "");
    const ChildResult piped = RunQorhost({"validate"});
    EXPECT_EQ(piped.exitCode, 0) << Describe(piped);
    EXPECT_EQ(piped.errors, "");
}

}  // namespace
