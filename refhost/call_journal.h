// The call journal: one short line for every call the host, its channels,
// the graphics channel and the device receive, in order. Tests compare it with
// expected sequences; qorhost --trace prints it as it grows. While it is not
// recording, a call costs one branch and allocates nothing.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/channel_host.h"
#include "host/platform/export.h"
#include "hostlib/host_object.h"

#if defined(__GNUC__)
#define QOR_PRINTF_LIKE(format_index, first_arg) \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define QOR_PRINTF_LIKE(format_index, first_arg)
#endif

class QOR_HOST_API CallJournal {
public:
    CallJournal();
    CallJournal(const CallJournal&) = delete;
    CallJournal& operator=(const CallJournal&) = delete;
    ~CallJournal();

    void Start() { recording_ = true; }
    void Stop() { recording_ = false; }
    bool IsRecording() const { return recording_; }

    // Appends one line made from a printf format; also written to the echo
    // stream, if one is set.
    void Record(const char* format, ...) QOR_PRINTF_LIKE(2, 3);

    const std::vector<std::string>& Lines() const { return lines_; }
    // Returns the lines so far and empties the journal.
    std::vector<std::string> Take();
    void Clear() { lines_.clear(); }
    // Each new line is also written to out (borrowed; null: none).
    void SetEcho(std::FILE* out) { echo_ = out; }

private:
    bool recording_;
    std::FILE* echo_;
    std::vector<std::string> lines_;
};

// The journal of host when it is recording, else null.
inline CallJournal* RecordingJournal(const ChannelHost* host) {
    CallJournal* journal = host != nullptr ? HostObject::Of(host)->Journal() : nullptr;
    return journal != nullptr && journal->IsRecording() ? journal : nullptr;
}

// Text form of a GUID, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case.
QOR_HOST_API std::string GuidText(const GUID& guid);
