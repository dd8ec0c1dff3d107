/*
 * Stores each finished line as its own string and, when an echo stream is set, prints it there
 * indented by two spaces. Take hands the lines over by a swap, which leaves the journal empty.
 */
#include "refhost/call_journal.h"

namespace refhost {

RecordedJournal::RecordedJournal()
    : CallJournal(static_cast<JournalSink&>(*this)), echo_(nullptr) {}

RecordedJournal::~RecordedJournal() = default;

void RecordedJournal::TakeLine(const TextLine& line) {
    lines_.emplace_back(line.Text(), line.Length());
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
