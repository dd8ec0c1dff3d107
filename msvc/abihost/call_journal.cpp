/*
 * Records call lines in a fixed array; after 65 records Count() is 65 and Line(64) gives an empty
 * string.
 */
#include "msvc/abihost/call_journal.h"

void CallJournal::Record(const TextLine& line) {
    if (count_ < kCapacity) {
        lines_[count_] = line;
    }
    ++count_;
}

void CallJournal::Record(const char* text) {
    TextLine line;
    Record(line.Add(text));
}

const char* CallJournal::Line(int index) const {
    return index >= 0 && index < count_ && index < kCapacity ? lines_[index].Text() : "";
}
