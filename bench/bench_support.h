// What every benchmark here shares: a material world with the call journal
// stopped, and the allocations of a timed loop reported per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include "tests/support/counting_allocator.h"
#include "tests/support/material_world.h"

// The journal stays off: a host that records nothing costs a branch a call.
struct QuietWorld : MaterialWorld {
    explicit QuietWorld(WorldOptions options = WorldOptions()) : MaterialWorld(options) {
        host.Calls().Stop();
    }
};

// Counts every allocation from construction to destruction, which brackets
// the timed loop, and reports them as the counter "allocs" per iteration.
class AllocationReport {
public:
    explicit AllocationReport(benchmark::State& state) : state_(state) {}
    AllocationReport(const AllocationReport&) = delete;
    AllocationReport& operator=(const AllocationReport&) = delete;
    ~AllocationReport() {
        counting_allocator::Count(false);
        state_.counters["allocs"] =
            benchmark::Counter(static_cast<double>(counting_allocator::Allocations()),
                               benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    counting_allocator::Scope scope_;
};
