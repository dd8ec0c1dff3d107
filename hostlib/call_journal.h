// The call journal: one short line for every call the host, its channels,
// the graphics channel and the device receive, in order. Tests compare it
// with tables of expected lines; qorhost --trace prints it as it grows.
// Each host library gives the journal a sink for its lines (refhost keeps
// them in a vector and may echo them; the MSVC-ABI host keeps them in a
// fixed buffer), and every line is made by the one formatter here, so both
// write the same dialect. While it is not recording, a call costs one
// branch and allocates nothing. Free of the C++ standard library.
#pragma once

#include "host/channel_host.h"
#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "hostlib/text_line.h"

#if defined(__GNUC__) || defined(__clang__)
#define QOR_PRINTF_LIKE(format_index, first_arg) \
    __attribute__((format(printf, format_index, first_arg)))
#else
#define QOR_PRINTF_LIKE(format_index, first_arg)
#endif

// Where a journal's lines go.
class QOR_HOST_API JournalSink {
public:
    JournalSink(const JournalSink&) = delete;
    JournalSink& operator=(const JournalSink&) = delete;
    virtual ~JournalSink() = default;

    // One whole line, in the order recorded.
    virtual void TakeLine(const TextLine& line) = 0;

protected:
    JournalSink() = default;
};

class QOR_HOST_API CallJournal {
public:
    // sink: borrowed for the journal's life.
    explicit CallJournal(JournalSink& sink) : sink_(&sink), recording_(false) {}
    CallJournal(const CallJournal&) = delete;
    CallJournal& operator=(const CallJournal&) = delete;

    void Start() { recording_ = true; }
    void Stop() { recording_ = false; }
    bool IsRecording() const { return recording_; }

    // Hands the sink one line made from a printf-like format. Understood:
    // %s (null writes nothing), %d and %u (with l for long), %X (with a
    // width and 0 to pad), %g (a float promoted to double, written as
    // "%.9g" writes it, whatever precision is given: TextLine::AddFloat)
    // and %%. Anything else is written as it stands. A line longer than
    // TextLine holds is cut.
    void Record(const char* format, ...) QOR_PRINTF_LIKE(2, 3);

private:
    JournalSink* sink_;
    bool recording_;
};

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case: how the journal and
// the host's messages write a GUID.
inline TextLine& AddGuid(TextLine& line, const GUID& guid) {
    line.Add("{").AddHex(guid.Data1, 8).Add("-").AddHex(guid.Data2, 4).Add("-");
    line.AddHex(guid.Data3, 4).Add("-");
    for (int i = 0; i < 8; ++i) {
        line.AddHex(guid.Data4[i], 2);
        if (i == 1) {
            line.Add("-");
        }
    }
    return line.Add("}");
}
