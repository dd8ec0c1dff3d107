// The verdict of one check of validate, as every report form gives it.
#pragma once

#include <cstdint>
#include <string>

namespace qorhost {

enum class CheckStatus {
    kPassed,
    kFailed,    // the check ran to its end and found a fault
    kCrashed,   // the module ended the check's process
    kTimedOut,  // the check was still running at the time limit
    kSkipped,   // not run: a check it needs failed
};

// "passed", "failed", "crashed", "timed_out", "skipped": the names of the
// counts of JSON too.
const char* StatusName(CheckStatus status);

struct CheckRecord {
    std::string name;
    std::string summary;
    CheckStatus status = CheckStatus::kSkipped;
    // Why it did not pass, in lines; empty when it passed.
    std::string message;
    double seconds = 0.0;
    std::uint32_t seed = 0;
};

}  // namespace qorhost
