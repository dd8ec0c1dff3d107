// One evaluation of a material channel, against the bare host calls it makes.

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "bench/host_call_baseline.h"

namespace {

// Every iteration starts a frame, so that the inputs are read each time.
void Evaluate(benchmark::State& state, WorldOptions options) {
    QuietWorld world(options);
    Qor_Channel* channel = world.channel;  // called as the host calls it
    AllocationReport allocations(state);
    for (auto _ : state) {
        world.NextFrame();
        channel->CallChannel();
    }
    benchmark::DoNotOptimize(world.channel->material);
}

void BM_EvaluationAllInputsAndDevice(benchmark::State& state) { Evaluate(state, WorldOptions()); }
BENCHMARK(BM_EvaluationAllInputsAndDevice);

void BM_EvaluationNoInputs(benchmark::State& state) {
    WorldOptions options;
    options.inputs = false;
    Evaluate(state, options);
}
BENCHMARK(BM_EvaluationNoInputs);

// A second call in the same frame reads only the power.
void BM_EvaluationAgainInFrame(benchmark::State& state) {
    QuietWorld world;
    Qor_Channel* channel = world.channel;
    AllocationReport allocations(state);
    for (auto _ : state) {
        channel->CallChannel();
    }
    benchmark::DoNotOptimize(world.channel->material);
}
BENCHMARK(BM_EvaluationAgainInFrame);

// The floor: the same host calls, written out with no channel around them.
void BM_BaselineHostCalls(benchmark::State& state) {
    QuietWorld world;
    cost_floor::SlotHolder slots;
    for (int slot = 0; slot < world.channel->ChildCreationCount(); ++slot) {
        slots.LinkChild(slot, world.channel->LinkedChild(slot));
    }
    cost_floor::BaselineState baseline{world.channel->material, world.channel->textureBlendFactor,
                                       world.channel->alphaDiffuse};
    AllocationReport allocations(state);
    for (auto _ : state) {
        world.NextFrame();
        cost_floor::BaselineEvaluation(slots, *world.host.Graphics(), baseline);
    }
    benchmark::DoNotOptimize(baseline.material);
}
BENCHMARK(BM_BaselineHostCalls);

}  // namespace
