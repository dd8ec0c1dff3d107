// qorhost given what a careless or hostile user gives it: a scene or module
// that is not a regular file, one it may not read, a module that crashes.
// Each is one line naming the file and what was wrong, never a hang.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
// Run as a user who is refused by the permission bits: root is not.
ChildResult RunQorhostUnprivileged(const std::vector<std::string>& arguments) {
    if (::geteuid() != 0) {
        return RunQorhost(arguments, kPromptSeconds);
    }
    std::vector<std::string> wrapped = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        qorhost_test::QorhostPath()};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return qorhost::RunChild("/usr/bin/setpriv", wrapped, kPromptSeconds);
}

TEST(QorhostFiles, AModuleOrSceneThatCannotBeReadSaysPermissionDenied) {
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
        ExpectRefused(RunQorhostUnprivileged(c.arguments), c.message);
    }
    ::unlink(module.c_str());
    ::unlink(scene.c_str());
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
        {{"load", scene, "--module", broken},
         "qorhost: " + broken + " crashed during load: " + killedBy},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const ChildResult result = RunQorhost(c.arguments, kPromptSeconds);
        EXPECT_EQ(result.outcome, ChildResult::Outcome::kCrashed) << Describe(result);
        EXPECT_EQ(FirstLine(result.errors), c.message) << Describe(result);
        EXPECT_EQ(Lines(result.errors), 1) << Describe(result);
    }
}

}  // namespace
