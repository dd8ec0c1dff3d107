// What the check program reports in the forms qorhost validate gives: the
// lines of text as the checks end, or one JSON document at the end, and a
// JUnit XML file beside either. The statuses and the keys of their counts
// are validate's: "passed", "failed", "crashed", "timed_out", "skipped".
#pragma once

#include <cstdint>

namespace abi_check {

enum class Status { kPassed, kFailed, kCrashed, kSkipped };

// The run, kept check by check: at most kMostChecks are kept.
class Report {
public:
    static constexpr int kMostChecks = 128;
    static constexpr int kMessageRoom = 256;

    // json: print one JSON document at the end instead of a line per check.
    explicit Report(bool json) : json_(json), count_(0), junit_(nullptr) {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Opens path for the JUnit XML (made empty now, written at the end).
    // False, with one line printed ("error: cannot write PATH: no such
    // directory"), when it cannot be written.
    bool OpenJUnit(const char* path);

    // The check that ran, its status and its message (the first fault, the
    // reason it was skipped or how it crashed; may be empty), and how long it
    // took. Printed at once as a line of text unless the report is JSON.
    void Add(const char* name, Status status, const char* message, double seconds);

    // The counts line, or the JSON document, and the JUnit file. path: the
    // module checked.
    void Finish(const char* path);

    int Count(Status status) const;

private:
    struct Record {
        const char* name;
        Status status;
        char message[kMessageRoom];
        double seconds;
    };

    bool json_;
    int count_;
    void* junit_;
    Record records_[kMostChecks];
};

// Seconds since some fixed moment, for how long a check took.
double Seconds();

// validate's word for status.
const char* StatusName(Status status);

}  // namespace abi_check
