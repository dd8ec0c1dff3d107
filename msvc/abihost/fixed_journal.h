// The MSVC-ABI host library's journal: the host library core's CallJournal,
// with its lines kept in a fixed buffer, so that the check program can
// compare sequences with tables. Lines past the capacity are counted but
// not kept.
#pragma once

#include "host/platform/export.h"
#include "hostlib/call_journal.h"
#include "hostlib/text_line.h"

namespace abihost {

// The sink is declared first, so that it is whole before the journal takes it.
class QOR_HOST_API FixedJournal : private JournalSink, public CallJournal {
public:
    static constexpr int kCapacity = 64;

    FixedJournal() : CallJournal(static_cast<JournalSink&>(*this)), count_(0) {}

    void Clear() { count_ = 0; }
    // Lines recorded since the last Clear, kept or not.
    int Count() const { return count_; }
    // index: 0 to Count() - 1; "" for a line past the capacity.
    const char* Line(int index) const;

private:
    void TakeLine(const TextLine& line) override;

    int count_;
    TextLine lines_[kCapacity];
};

}  // namespace abihost
