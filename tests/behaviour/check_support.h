// What the behaviour checks share among themselves: a bench for the length
// of one body, the inputs' values, journals against tables and the wording
// of their faults.
#pragma once

#include <cstdint>
#include <cstring>

#include "tests/behaviour/behaviour_checks.h"

namespace behaviour {

// Runs body(bench) on a bench maker made for host, then ends it; a bench
// that cannot be made is a fault.
template <typename Body>
void WithBench(BenchMaker& maker, Expectations& expect, BenchHost host, Body body) {
    Bench* bench = maker.Make(host);
    if (expect.Expect(bench != nullptr && bench->channel != nullptr, "no bench could be made")) {
        body(*bench);
    }
    delete bench;
}

inline bool SameBytes(const void* a, const void* b, unsigned long size) {
    return std::memcmp(a, b, size) == 0;
}

inline float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Field i (Diffuse r .. Power) holds 100 + i.
inline D3DMATERIAL8 DistinctMaterial() {
    float values[17];
    for (int i = 0; i < 17; ++i) {
        values[i] = 100.0f + static_cast<float>(i);
    }
    D3DMATERIAL8 material;
    std::memcpy(&material, values, sizeof material);
    return material;
}

// The bench's six inputs hold values; not journalled.
void Hold(Bench& bench, const InputValues& values);
// What the bench's six inputs hold; not journalled.
InputValues Held(const Bench& bench);

// Unlinks the slots whose bit is clear in filledSlots (bit n: slot n).
void EmptySlots(Bench& bench, unsigned filledSlots);

// "WHAT 0xVALUE, expected 0xEXPECTED".
TextLine Number(const char* what, std::uint32_t value, std::uint32_t expected);

// The bench's journal, line by line, against expected; the first difference
// is a fault.
void ExpectJournal(Expectations& expect, Bench& bench, const Journal& expected);

// True when the journal holds line.
bool JournalHolds(Bench& bench, const char* line);

bool StartsWith(const char* text, const char* prefix);
// True when part stands anywhere in text.
bool Contains(const char* text, const char* part);

// The offset of the header of the block with tag in a run of blocks; size
// when there is none.
unsigned long FindBlock(const std::uint8_t* bytes, unsigned long size, const char* tag);

}  // namespace behaviour
