// libFuzzer target: arbitrary bytes as one material channel's blocks
// (fuzz/channel_load_harness.h), mutated as blocks as well as bytes. A fault is printed and ends
// the run, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>

#include "fuzz/channel_load_harness.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/scene_mutator.h"

// Half the time a mutation of whole blocks (fuzz/scene_mutator.h), else, or
// when the input does not split into blocks, libFuzzer's own.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    return fuzz_target::MutateHalfTheTime(fuzz_mutator::MutateBlocks, data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_checks::ChannelLoadHarness harness;
    return fuzz_target::RunOrAbort(harness, "channel load", data, size);
}
