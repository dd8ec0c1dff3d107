// The value operations of a material channel, with and without inputs.
// Each iteration is one call; the numbers go round 0 to 11.

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

namespace {

// Both the wrap point in NextNumber and the range of numbers passed to the channel follow from
// this count.
constexpr int kNumbers = 12;

// Expects a number from 0 to 11: 10 gives 11 and 11 gives 0, but 12 would give 13 and never come
// back. The comparison keeps a division out of the timed loops.
int NextNumber(int number) { return number == kNumbers - 1 ? 0 : number + 1; }

// Changes only the inputs option; the others keep the defaults of WorldOptions.
WorldOptions WithInputs(bool inputs) {
    WorldOptions options;
    options.inputs = inputs;
    return options;
}

void BM_SetMaterialValue(benchmark::State& state) {
    QuietWorld world(WithInputs(state.range(0) != 0));
    Mev_DX8_MaterialChannel* channel = world.channel;
    // Declared after the world, so it starts once the world is built and is destroyed before the
    // world is.
    AllocationReport allocations(state);
    int number = 0;
    for (auto _ : state) {
        channel->SetMaterialValue(number, 0.5f);
        number = NextNumber(number);
    }
}
// Runs twice, first with inputs (1), then without (0); the loop body is the same for both.
BENCHMARK(BM_SetMaterialValue)->ArgName("inputs")->Arg(1)->Arg(0);

void BM_GetMaterialValue(benchmark::State& state) {
    QuietWorld world(WithInputs(state.range(0) != 0));
    Mev_DX8_MaterialChannel* channel = world.channel;
    AllocationReport allocations(state);
    int number = 0;
    for (auto _ : state) {
        // The result is otherwise unused, so DoNotOptimize keeps the compiler from dropping the
        // work behind it.
        benchmark::DoNotOptimize(channel->GetMaterialValue(number));
        number = NextNumber(number);
    }
}
BENCHMARK(BM_GetMaterialValue)->ArgName("inputs")->Arg(1)->Arg(0);

void BM_SetInternalMaterialValue(benchmark::State& state) {
    QuietWorld world;
    Mev_DX8_MaterialChannel* channel = world.channel;
    AllocationReport allocations(state);
    int number = 0;
    for (auto _ : state) {
        channel->SetInternalMaterialValue(number, 0.5f);
        number = NextNumber(number);
    }
}
BENCHMARK(BM_SetInternalMaterialValue);

void BM_GetInternalMaterialValue(benchmark::State& state) {
    QuietWorld world;
    Mev_DX8_MaterialChannel* channel = world.channel;
    AllocationReport allocations(state);
    int number = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(channel->GetInternalMaterialValue(number));
        number = NextNumber(number);
    }
}
BENCHMARK(BM_GetInternalMaterialValue);

void BM_SetNewMaterial(benchmark::State& state) {
    QuietWorld world(WithInputs(state.range(0) != 0));
    Mev_DX8_MaterialChannel* channel = world.channel;
    // Filled once outside the loop, so building it is not timed. The rows are Diffuse, Ambient,
    // Specular and Emissive, then Power.
    const D3DMATERIAL8 material = {{0.1f, 0.2f, 0.3f, 0.4f},
                                   {0.5f, 0.5f, 0.5f, 0.5f},
                                   {0.6f, 0.7f, 0.8f, 0.9f},
                                   {0.2f, 0.3f, 0.4f, 0.5f},
                                   12.0f};
    AllocationReport allocations(state);
    for (auto _ : state) {
        channel->SetNewMaterial(material);
    }
}
BENCHMARK(BM_SetNewMaterial)->ArgName("inputs")->Arg(1)->Arg(0);

void BM_SetMaterialStruct(benchmark::State& state) {
    QuietWorld world;
    Mev_DX8_MaterialChannel* channel = world.channel;
    AllocationReport allocations(state);
    for (auto _ : state) {
        // Unlike the D3DMATERIAL8 above, these colours have three components and no alpha, and
        // they are built anew in each iteration.
        channel->SetMaterialStruct({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f},
                                   5.0f);
    }
}
BENCHMARK(BM_SetMaterialStruct);

void BM_GetMaterial(benchmark::State& state) {
    QuietWorld world;
    Mev_DX8_MaterialChannel* channel = world.channel;
    AllocationReport allocations(state);
    for (auto _ : state) {
        // GetMaterial runs CallChannel, which reads the colour inputs once per frame. Without a
        // new frame, later iterations would time little more than the power and the device calls.
        // The step itself is part of the measured time.
        world.NextFrame();
        benchmark::DoNotOptimize(channel->GetMaterial());
    }
}
BENCHMARK(BM_GetMaterial);

}  // namespace
