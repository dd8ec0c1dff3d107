#include "refhost/host/recorded_journal.h"

#include <new>

namespace refhost {

RecordedJournal::RecordedJournal()
    : CallJournal(static_cast<JournalSink&>(*this)), echo_(nullptr), lost_(0) {}

RecordedJournal::~RecordedJournal() = default;

void RecordedJournal::TakeLine(const TextLine& line) {
    // A channel's call goes on without its line when no room can be had
    // for it: the call is what counts, and its line is not worth ending the
    // process for (a destructor records too).
    try {
        lines_.emplace_back(line.Text(), line.Length());
    } catch (const std::bad_alloc&) {
        ++lost_;
    }
    if (echo_ != nullptr) {
        static_cast<void>(std::fprintf(echo_, "  %s\n", line.Text()));
    }
}

std::vector<std::string> RecordedJournal::Take() {
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
}

}  // namespace refhost

std::string GuidText(const GUID& guid) {
    TextLine text;
    return AddGuid(text, guid).Text();
}
