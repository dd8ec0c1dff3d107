// libFuzzer target: arbitrary bytes as a scene (fuzz/scene_load_harness.h).
// A fault is printed and ends the run, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scene_load_harness.h"
#include "fuzz/scene_mutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Half the time a structural mutation (fuzz/scene_mutator.h), else, or when
// the input does not split into pieces, libFuzzer's own.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    if ((seed & 1u) == 0) {
        const std::size_t mutated = fuzz_mutator::Mutate(data, size, maxSize, seed >> 1);
        if (mutated > 0) {
            return mutated;
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_checks::SceneLoadHarness harness;
    const std::vector<std::string> faults = harness.Run(data, size);
    for (const std::string& fault : faults) {
        static_cast<void>(std::fprintf(stderr, "scene load fault: %s\n", fault.c_str()));
    }
    if (!faults.empty()) {
        std::abort();
    }
    return 0;
}
