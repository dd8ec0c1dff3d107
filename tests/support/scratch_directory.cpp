#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <system_error>

namespace dx8_test {

namespace {

std::filesystem::path& CurrentDirectory() {
    static std::filesystem::path current;
    return current;
}

// Removes the folder of the test that has just ended.
class ScratchCleaner : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (!CurrentDirectory().empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(CurrentDirectory(), ignored);
            CurrentDirectory().clear();
        }
    }
};

// Registered before main runs; GoogleTest owns and deletes the listener.
const bool kCleanerRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleaner);
    return true;
}();

}  // namespace

std::string ScratchDirectory() {
    static_cast<void>(kCleanerRegistered);
    if (CurrentDirectory().empty()) {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        // Parameterised tests have a '/' in their names, which no folder name may hold.
        for (char& c : name) {
            c = c == '/' ? '_' : c;
        }
        // A random suffix and an exclusive create: two runs of one test, in
        // two builds or two ctest jobs, never share a folder.
        std::random_device seed;
        std::mt19937 random(seed());
        for (;;) {
            const std::filesystem::path candidate =
                std::filesystem::path(testing::TempDir()) /
                ("dx8_material-" + name + "-" + std::to_string(random() % 1000000000u));
            if (std::filesystem::create_directory(candidate)) {
                CurrentDirectory() = candidate;
                break;
            }
        }
    }
    return (CurrentDirectory() / "").string();
}

}  // namespace dx8_test
