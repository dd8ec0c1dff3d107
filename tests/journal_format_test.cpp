// Both host libraries make every journal line with the host library core's
// one formatter (CallJournal::Record), which has no C runtime behind it in
// the MSVC-ABI build: what it writes must read as printf writes it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "refhost/host/recorded_journal.h"

namespace {

// Takes what was recorded since the last call and expects one line. Any other count comes back as
// text such as "(0 lines)", which fails the comparison and shows the count, where front() on an
// empty vector would be undefined.
std::string Recorded(refhost::RecordedJournal& journal) {
    const std::vector<std::string> lines = journal.Take();
    return lines.size() == 1 ? lines.front() : "(" + std::to_string(lines.size()) + " lines)";
}

template <typename... Arguments>
std::string Printed(const char* format, Arguments... arguments) {
    // snprintf cuts at 255 characters, so only short lines go through here; the long one below is
    // compared with a joined string.
    char text[256];
    std::snprintf(text, sizeof text, format, arguments...);
    return text;
}

TEST(JournalFormat, WritesIntegersTextAndColoursAsPrintfDoes) {
    refhost::RecordedJournal journal;
    // INT_MIN has no positive int to negate into. As unsigned, -1 becomes 4294967295 and
    // 0xFFFFFFFF, while 7 shows the zero padding, 0x00000007.
    const int ints[] = {0, 7, -1, 29, INT_MAX, INT_MIN};
    for (const int value : ints) {
        SCOPED_TRACE(value);
        journal.Record("GetChild(%d)", value);
        EXPECT_EQ(Recorded(journal), Printed("GetChild(%d)", value));
        journal.Record("SetRenderState(%u, %u)", 60u, static_cast<unsigned>(value));
        EXPECT_EQ(Recorded(journal),
                  Printed("SetRenderState(%u, %u)", 60u, static_cast<unsigned>(value)));
        journal.Record("SetRenderState(60, 0x%08X)", static_cast<unsigned>(value));
        EXPECT_EQ(Recorded(journal),
                  Printed("SetRenderState(60, 0x%08X)", static_cast<unsigned>(value)));
    }
    // Where unsigned long has 64 bits, ULONG_MAX needs 20 digits; where it has 32, it equals the
    // value before it.
    const unsigned long sizes[] = {0ul, 68ul, 4294967295ul, ULONG_MAX};
    for (const unsigned long size : sizes) {
        SCOPED_TRACE(size);
        journal.Record("SaveBlockSize(%lu)", size);
        EXPECT_EQ(Recorded(journal), Printed("SaveBlockSize(%lu)", size));
    }
    // An empty text adds nothing and %% gives one percent sign.
    journal.Record("SetChannelName(\"%s\") %s%% done", "DX8 Material", "");
    EXPECT_EQ(Recorded(journal), "SetChannelName(\"DX8 Material\") % done");
}

TEST(JournalFormat, WritesFloatsAsNineDigitsAndCutsNothingWithinALine) {
    refhost::RecordedJournal journal;
    // Nine digits show 0.1f as 0.100000001; negative zero keeps its sign as -0, and 1e-45f is the
    // smallest subnormal.
    const float floats[] = {0.5f, 20.0f, 0.1f, -0.0f, 1e-45f, 3.4028235e38f, 255.0f / 256.0f};
    for (const float value : floats) {
        SCOPED_TRACE(value);
        journal.Record("Power.SetValue(%.9g)", static_cast<double>(value));
        EXPECT_EQ(Recorded(journal), Printed("Power.SetValue(%.9g)", static_cast<double>(value)));
    }
    // The whole line comes to 216 characters: 14 before the name, 200 in it and 2 after.
    const std::string name(200, 'n');
    journal.Record("debugMessage(\"%s\")", name.c_str());
    EXPECT_EQ(Recorded(journal), "debugMessage(\"" + name + "\")");
}

}  // namespace
