// How the tests of qorhost's files and crashes read a refusal: one line on
// the error stream naming the file and what was wrong, exit status 1,
// nothing on the output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/qorhost/run_qorhost.h"

namespace qorhost_test {

inline constexpr int kFailureExit = 1;
// Far longer than a refusal takes; a blocking read would wait for ever.
inline constexpr double kPromptSeconds = 60.0;

// How the platform names the end of a process that wrote through a null
// pointer, as qorhost reports it (qorhost_files_test_<platform>.cpp).
extern const char kNullWriteCrash[];

// The first line without its end, which is "\r\n" under Windows.
inline std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

inline long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

struct Refusal {
    std::vector<std::string> arguments;
    std::string message;  // the whole error line
};

inline void ExpectRefused(const qorhost::ChildResult& result, const std::string& message) {
    EXPECT_EQ(result.outcome, qorhost::ChildResult::Outcome::kExited) << Describe(result);
    EXPECT_EQ(result.exitCode, kFailureExit) << Describe(result);
    EXPECT_EQ(FirstLine(result.errors), message) << Describe(result);
    EXPECT_EQ(Lines(result.errors), 1) << Describe(result);
    EXPECT_EQ(result.output, "") << Describe(result);
}

}  // namespace qorhost_test
