// libFuzzer target: arbitrary bytes as a scene (fuzz/scene_load_harness.h).
// A fault is printed and ends the run, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_target.h"
#include "fuzz/scene_load_harness.h"
#include "fuzz/scene_mutator.h"

// Half the time a structural mutation (fuzz/scene_mutator.h), else, or when
// the input does not split into pieces, libFuzzer's own.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    return fuzz_target::MutateHalfTheTime(fuzz_mutator::Mutate, data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz_checks::SceneLoadHarness harness;
    return fuzz_target::RunOrAbort(harness, "scene load", data, size);
}
