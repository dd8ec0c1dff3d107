// What a run of validate reports, in each of its forms: lines of text as
// the checks end, one JSON document, or a JUnit XML file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/qorhost/validate/check_record.h"

namespace qorhost {

struct ValidateRun {
    std::string modulePath;
    std::uint32_t seed = 0;
    std::vector<CheckRecord> records;
};

// Each check counted once, under its status: the five add up to the checks.
struct CheckCounts {
    int passed = 0;
    int failed = 0;
    int crashed = 0;
    int timedOut = 0;
    int skipped = 0;
};
CheckCounts CountChecks(const std::vector<CheckRecord>& records);

// True when every check counted passed.
bool AllPassed(const CheckCounts& counts);

// One check as a line of its status, name and summary, and the lines of
// its message below it, indented (a skipped check's reason is left out: it
// is the failure of the check it needed, reported above it).
std::string RecordText(const CheckRecord& record);

// "9 passed, 1 failed, 0 skipped"; crashed and timed-out checks are named
// between failed and skipped when there are any ("8 passed, 0 failed,
// 2 crashed, 0 skipped").
std::string CountsText(const CheckCounts& counts);

// The run as one JSON object: the module, the seed, one record per check
// (name, summary, status, message, duration_seconds, seed) and the counts,
// each under its status's name ("passed", "failed", "crashed", "timed_out",
// "skipped").
std::string RunJson(const ValidateRun& run);

// The run as a JUnit XML document: one test case per check, a failure for a
// failed check, an error for one that crashed or timed out, skipped for
// one that did not run.
std::string RunJUnit(const ValidateRun& run);

}  // namespace qorhost
