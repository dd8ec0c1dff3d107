/*
 * Runs the built program as a child process for a test, and gives the test its paths and
 * whole-file reads and writes. The program and the modules are looked for beside the test
 * executable, the test's own files in its scratch directory. The functions here keep no state of
 * their own; a run's result goes to Describe when a check on it needs a failure message.
 */
#include "tests/qorhost/run_qorhost.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "refhost/modules/module_library.h"
#include "tests/support/scratch_directory.h"

namespace qorhost_test {

namespace {

#if defined(_WIN32)
constexpr const char* kProgram = "qorhost.exe";
constexpr const char* kModuleSuffix = ".dll";
#else
constexpr const char* kProgram = "qorhost";
constexpr const char* kModuleSuffix = ".so";
#endif

}  // namespace

qorhost::ChildResult RunQorhost(const std::vector<std::string>& arguments,
                                double timeLimitSeconds) {
    return qorhost::RunChild(QorhostPath(), arguments, timeLimitSeconds);
}

std::string QorhostPath() { return refhost::PathBesideExecutable(kProgram); }

std::string ModulePath() {
    return refhost::PathBesideExecutable(
        refhost::ModuleFileName("376A9C13-8D66-49EC-BAE5-D59BE13BC519"));
}

std::string BrokenModulePath(const std::string& fault) {
    return refhost::PathBesideExecutable("broken-" + fault + kModuleSuffix);
}

std::string ScratchFile(const std::string& name) { return dx8_test::ScratchDirectory() + name; }

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return bytes;
    }
    unsigned char buffer[4096];
    std::size_t got;
    // Only the got bytes just read are appended, since the last piece is usually short: a file of
    // 5000 bytes comes as 4096 and then 904.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so its result counts too. The close
    // stands first in the condition: after a short write the file must still be closed. No bytes
    // at all is a success, 0 written of 0.
    return std::fclose(file) == 0 && written;
}

bool FileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
    }
    return file != nullptr;
}

std::string Describe(const qorhost::ChildResult& result) {
    // Any outcome but the three named here reads as "not started".
    const char* outcome = result.outcome == qorhost::ChildResult::Outcome::kExited    ? "exited"
                          : result.outcome == qorhost::ChildResult::Outcome::kCrashed ? "crashed"
                          : result.outcome == qorhost::ChildResult::Outcome::kTimedOut
                              ? "timed out"
                              : "not started";
    return std::string(outcome) + " " + result.description + ", status " +
           std::to_string(result.exitCode) + "\n--- stdout:\n" + result.output + "--- stderr:\n" +
           result.errors;
}

}  // namespace qorhost_test
