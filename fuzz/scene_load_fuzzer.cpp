// libFuzzer target: arbitrary bytes as a scene (fuzz/scene_load_harness.h).
// A fault is printed and ends the run, so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scene_load_harness.h"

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
