// What each libFuzzer target does around its harness: half its mutations
// are of the input's structure, and a fault is printed and ends the run, so
// that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace fuzz_target {

// Half the time mutate's mutation, else, or when it answers 0 (the input
// does not split into the pieces it mutates), libFuzzer's own. mutate is
// called as fuzz_mutator::Mutate is, with the rest of the seed.
template <typename Mutate>
std::size_t MutateHalfTheTime(Mutate mutate, std::uint8_t* data, std::size_t size,
                              std::size_t maxSize, unsigned int seed) {
    if ((seed & 1u) == 0) {
        const std::size_t mutated = mutate(data, size, maxSize, seed >> 1);
        if (mutated > 0) {
            return mutated;
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

// Runs harness on the input; each fault is printed after what ("scene
// load") and the run is ended.
template <typename Harness>
int RunOrAbort(Harness& harness, const char* what, const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> faults = harness.Run(data, size);
    for (const std::string& fault : faults) {
        static_cast<void>(std::fprintf(stderr, "%s fault: %s\n", what, fault.c_str()));
    }
    if (!faults.empty()) {
        std::abort();
    }
    return 0;
}

}  // namespace fuzz_target
