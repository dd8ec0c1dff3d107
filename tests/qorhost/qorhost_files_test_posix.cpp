// qorhost given files that only POSIX systems have (FIFOs, devices) or
// refuse by their permission bits.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "refhost/module_library.h"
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
