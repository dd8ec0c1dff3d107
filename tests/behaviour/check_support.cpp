/*
 * Moves values into and out of a bench's six inputs, checks its recorded calls against a table,
 * and searches text and runs of blocks for the behaviour checks. Usually a check sets the inputs
 * with Hold and unlinks some slots with EmptySlots, then compares what the channel did through
 * ExpectJournal or JournalHolds. The text helpers work on plain C strings, and Contains is built
 * on StartsWith.
 */
#include "tests/behaviour/check_support.h"

namespace behaviour {

void Hold(Bench& bench, const InputValues& values) {
    bench.diffuse->Hold({values.diffuse[0], values.diffuse[1], values.diffuse[2]});
    bench.emissive->Hold({values.emissive[0], values.emissive[1], values.emissive[2]});
    bench.specular->Hold({values.specular[0], values.specular[1], values.specular[2]});
    bench.power->Hold(values.power);
    bench.alphaDiffuse->Hold(values.alphaDiffuse);
    bench.textureBlendFactor->Hold(values.textureBlendFactor);
}

InputValues Held(const Bench& bench) {
    const D3DXVECTOR3 d = bench.diffuse->Held();
    const D3DXVECTOR3 e = bench.emissive->Held();
    const D3DXVECTOR3 s = bench.specular->Held();
    return InputValues{{d.x, d.y, d.z},
                       {e.x, e.y, e.z},
                       {s.x, s.y, s.z},
                       bench.power->Held(),
                       bench.alphaDiffuse->Held(),
                       bench.textureBlendFactor->Held()};
}

// Slots whose bit is set are left as they are, not refilled. With 0x28 (bits 3 and 5), slots 0, 1,
// 2 and 4 are unlinked.
void EmptySlots(Bench& bench, unsigned filledSlots) {
    for (int slot = 0; slot < 6; ++slot) {
        if ((filledSlots & (1u << slot)) == 0) {
            bench.channel->LinkChild(slot, nullptr);
        }
    }
}

TextLine Number(const char* what, std::uint32_t value, std::uint32_t expected) {
    return TextLine()
        .Add(what)
        .Add(" 0x")
        .AddHex(value, 8)
        .Add(", expected 0x")
        .AddHex(expected, 8);
}

void ExpectJournal(Expectations& expect, Bench& bench, const Journal& expected) {
    const int count = bench.JournalCount();
    // Runs to the longer of the two journals, so a missing or an extra call shows up as
    // "(nothing)" on one side.
    for (int i = 0; i < expected.count || i < count; ++i) {
        const char* actual = i < count ? bench.JournalLine(i) : "(nothing)";
        const char* wanted = i < expected.count ? expected.lines[i] : "(nothing)";
        TextLine line;
        line.Add("call ").AddInt(i).Add(": expected ").Add(wanted).Add(", got ").Add(actual);
        if (!expect.Expect(std::strcmp(actual, wanted) == 0, line)) {
            // Stops here because one missing call shifts every later line and would repeat the
            // same fault.
            return;
        }
    }
}

bool JournalHolds(Bench& bench, const char* line) {
    for (int i = 0; i < bench.JournalCount(); ++i) {
        if (std::strcmp(bench.JournalLine(i), line) == 0) {
            return true;
        }
    }
    return false;
}

bool Contains(const char* text, const char* part) {
    for (; *text != '\0'; ++text) {
        if (StartsWith(text, part)) {
            return true;
        }
    }
    // Reached with no match, or with an empty text, which holds only an empty part.
    return *part == '\0';
}

unsigned long FindBlock(const std::uint8_t* bytes, unsigned long size, const char* tag) {
    unsigned long at = 0;
    while (at + 8 <= size) {
        if (SameBytes(bytes + at, tag, 4)) {
            return at;
        }
        std::uint32_t blockSize;
        std::memcpy(&blockSize, bytes + at + 4, 4);  // little-endian hosts only
        // Steps over the 8-byte header and the data: a 68-byte block at 0 puts the next header at
        // 76.
        at += 8 + blockSize;
    }
    return size;
}

bool StartsWith(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

}  // namespace behaviour
