// libFuzzer target: arbitrary bytes as one material channel's blocks
// (fuzz/channel_load_harness.h), mutated as blocks as well as bytes. A fault is printed and ends
// the run, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/channel_load_harness.h"
#include "fuzz/scene_mutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Half the time a mutation of whole blocks (fuzz/scene_mutator.h), else, or
// when the input does not split into blocks, libFuzzer's own.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    if ((seed & 1u) == 0) {
        const std::size_t mutated = fuzz_mutator::MutateBlocks(data, size, maxSize, seed >> 1);
        if (mutated > 0) {
            return mutated;
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_checks::ChannelLoadHarness harness;
    const std::vector<std::string> faults = harness.Run(data, size);
    for (const std::string& fault : faults) {
        static_cast<void>(std::fprintf(stderr, "channel load fault: %s\n", fault.c_str()));
    }
    if (!faults.empty()) {
        std::abort();
    }
    return 0;
}
