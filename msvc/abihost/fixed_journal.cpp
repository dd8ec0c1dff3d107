/*
 * Stores journal lines while there is room, counts the rest, and answers an empty string for
 * those.
 */
#include "msvc/abihost/fixed_journal.h"

namespace abihost {

void FixedJournal::TakeLine(const TextLine& line) {
    if (count_ < kCapacity) {
        lines_[count_] = line;
    }
    ++count_;
}

const char* FixedJournal::Line(int index) const {
    return index >= 0 && index < count_ && index < kCapacity ? lines_[index].Text() : "";
}

}  // namespace abihost
