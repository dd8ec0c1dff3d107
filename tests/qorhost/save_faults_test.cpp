// A save whose every system call may fail: each call along the save path in
// turn is made to fail (tests/faults/io_fault_shim.cpp), and after each the
// earlier scene is there byte for byte or the new one whole, no temporary
// is left beside it, and the exit status and the message say which.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/qorhost/run_qorhost.h"

namespace {

#if defined(DX8_IO_FAULT_SHIM)

namespace fs = std::filesystem;
using qorhost::ChildResult;
using qorhost_test::Describe;
using Bytes = std::vector<unsigned char>;

struct FaultKind {
    const char* name;    // QOR_FAULT_KIND
    const char* reason;  // in the message of a save it fails; null: the save must succeed
    bool writesOnly;     // only a write can fail this way
};

const FaultKind kKinds[] = {
    {"eio", "input/output error", false},
    {"enospc", "no space left on device", false},
    {"edquot", "disk quota exceeded", false},
    {"eintr", nullptr, false},
    {"short", nullptr, true},
    {"zero", "no space left on device", true},
};

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// qorhost save with the shim in front of it; fault 0 counts the calls only.
ChildResult SaveWithFault(const std::string& target, const std::string& log, long at,
                          const char* kind) {
    ::setenv("LD_PRELOAD", DX8_IO_FAULT_SHIM, 1);
    ::setenv("QOR_FAULT_LOG", log.c_str(), 1);
    ::setenv("QOR_FAULT_AT", std::to_string(at).c_str(), 1);
    ::setenv("QOR_FAULT_KIND", kind, 1);
    ChildResult result = qorhost_test::RunQorhost({"save", target, "--power", "9"}, 60.0);
    for (const char* name : {"LD_PRELOAD", "QOR_FAULT_LOG", "QOR_FAULT_AT", "QOR_FAULT_KIND"}) {
        ::unsetenv(name);
    }
    return result;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class SaveFaults : public testing::TestWithParam<FaultKind> {};

TEST_P(SaveFaults, EveryCallOfTheSaveFailingLeavesTheOldSceneOrTheWholeNewOne) {
    const FaultKind& kind = GetParam();
    // The calls that qorhost makes itself along a save: opening the module,
    // then creating, locking, writing, flushing and renaming the temporary
    // and flushing the folder. Every one of them fails once in turn.
    const fs::path folder = qorhost_test::ScratchFile("faults");
    fs::create_directories(folder);
    const std::string target = (folder / "scene.qsc").string();
    const std::string log = qorhost_test::ScratchFile("calls.log");
    const std::string reference = qorhost_test::ScratchFile("reference.qsc");
    ASSERT_EQ(qorhost_test::RunQorhost({"save", reference, "--power", "9"}).exitCode, 0);
    const Bytes fresh = qorhost_test::ReadFileBytes(reference);
    ASSERT_EQ(qorhost_test::RunQorhost({"save", target}).exitCode, 0);
    const Bytes old = qorhost_test::ReadFileBytes(target);
    ASSERT_NE(old, fresh);

    ASSERT_EQ(SaveWithFault(target, log, 0, kind.name).exitCode, 0);
    const std::vector<std::string> calls = Lines(log);
    ASSERT_GE(calls.size(), 8u) << "the shim saw too few calls to sweep";
    int failed = 0;
    int succeeded = 0;
    for (std::size_t at = 1; at <= calls.size(); ++at) {
        if (kind.writesOnly && calls[at - 1] != "write") {
            continue;
        }
        SCOPED_TRACE(std::string(kind.name) + " on call " + std::to_string(at) + " (" +
                     calls[at - 1] + ")");
        // Each run starts from the old scene.
        ASSERT_TRUE(qorhost_test::WriteFileBytes(target, old));
        fs::remove(log);
        const ChildResult result = SaveWithFault(target, log, static_cast<long>(at), kind.name);
        ASSERT_EQ(result.outcome, ChildResult::Outcome::kExited) << Describe(result);
        const Bytes now = qorhost_test::ReadFileBytes(target);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"scene.qsc"}) << Describe(result);
        const bool retryable = kind.reason == nullptr;
        if (result.exitCode == 0) {
            ++succeeded;
            EXPECT_EQ(now, fresh) << Describe(result);
            continue;
        }
        ++failed;
        EXPECT_FALSE(retryable) << "a save that should have finished failed: " << Describe(result);
        EXPECT_EQ(result.exitCode, 1) << Describe(result);
        EXPECT_TRUE(now == old || now == fresh) << "a torn scene";
        // The file whose call failed: the scene, or the module read before it.
        EXPECT_TRUE(result.errors.find(target) != std::string::npos ||
                    result.errors.find(qorhost_test::ModulePath()) != std::string::npos)
            << Describe(result);
        EXPECT_NE(result.errors.find(kind.reason), std::string::npos) << Describe(result);
        EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << Describe(result);
    }
    EXPECT_GT(failed + succeeded, 0);
    std::printf("[ sweep    ] %s: %d calls, %d saves failed, %d succeeded\n", kind.name,
                static_cast<int>(calls.size()), failed, succeeded);
}

INSTANTIATE_TEST_SUITE_P(EachKind, SaveFaults, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<FaultKind>& info) {
                             return std::string(info.param.name);
                         });

#endif

}  // namespace
