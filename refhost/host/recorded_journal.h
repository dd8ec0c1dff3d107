// refhost's journal: the host library core's CallJournal, with its lines
// kept in a vector of strings and, when asked, echoed to a stream as they
// come (qorhost --trace).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "hostlib/call_journal.h"
#include "hostlib/text_line.h"

namespace refhost {

// The sink is declared first, so that it is whole before the journal takes it.
class QOR_HOST_API RecordedJournal : private JournalSink, public CallJournal {
public:
    RecordedJournal();
    RecordedJournal(const RecordedJournal&) = delete;
    RecordedJournal& operator=(const RecordedJournal&) = delete;
    ~RecordedJournal() override;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Returns the lines so far and empties the journal.
    std::vector<std::string> Take();
    void Clear() { lines_.clear(); }
    // Lines that could not be kept for want of memory (their calls went on).
    std::size_t LostLines() const { return lost_; }
    // Each new line is also written to out (borrowed; null: none).
    void SetEcho(std::FILE* out) { echo_ = out; }

private:
    void TakeLine(const TextLine& line) override;

    std::FILE* echo_;
    std::vector<std::string> lines_;
    std::size_t lost_;
};

}  // namespace refhost

// Text form of a GUID, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case,
// as the journal writes it (AddGuid).
QOR_HOST_API std::string GuidText(const GUID& guid);
