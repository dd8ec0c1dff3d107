// The MSVC-ABI host library writes the floats of its journal without a C
// runtime (TextLine::AddFloat); its lines must read as the reference host's,
// which writes them with printf's "%.9g", or the two could not share one
// table of expected journals.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "hostlib/text_line.h"
#include "tests/support/materials.h"

namespace {

std::string Printed(std::uint32_t bits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(FromBits(bits)));
    return text;
}

std::string Added(std::uint32_t bits) { return TextLine().AddFloat(FromBits(bits)).Text(); }

bool IsNaN(std::uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x7FFFFFu) != 0;
}

TEST(JournalFloats, ReadAsPrintfWritesThem) {
    // Zeros, subnormals, the normal range's ends, values the tables use,
    // both forms of the exponent, infinities.
    const std::uint32_t cases[] = {
        0x00000000, 0x80000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x3F800000, 0x3F000000,
        0x41A00000, 0x3DCCCCCD, 0x3E4CCCCD, 0x3F7FBE77, 0x4E6E6B28, 0x501502F9, 0x358637BD,
        0x38D1B717, 0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000,
    };
    for (std::uint32_t bits : cases) {
        SCOPED_TRACE(Printed(bits));
        EXPECT_EQ(Added(bits), Printed(bits));
    }
}

TEST(JournalFloats, ReadAsPrintfWritesThemOverASweepOfBitPatterns) {
    std::mt19937 bits(15);
    int differences = 0;
    for (int i = 0; i < 200000 && differences < 5; ++i) {
        const std::uint32_t pattern = bits();
        if (IsNaN(pattern)) {
            continue;
        }
        if (Added(pattern) != Printed(pattern)) {
            ++differences;
            ADD_FAILURE() << std::hex << pattern << ": " << Added(pattern) << " against "
                          << Printed(pattern);
        }
    }
}

// The platforms' printf disagree on a NaN's sign (glibc writes "-nan", the
// Windows runtimes "nan" or "-nan(ind)"); the journal writes the sign, as the
// native reference host does.
TEST(JournalFloats, NaNsKeepTheirSign) {
    EXPECT_EQ(Added(0x7FC00000u), "nan");
    EXPECT_EQ(Added(0x7FA00001u), "nan");
    EXPECT_EQ(Added(0xFFC00000u), "-nan");
}

}  // namespace
