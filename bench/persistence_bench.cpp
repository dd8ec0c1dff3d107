// Saving and loading: one material channel through the host's block saver
// and loader, and whole scenes of many material channels, reported per
// channel so that growth faster than linear shows as a rising figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "plugin/entry_points.h"
#include "plugin/module_guids.h"
#include "refhost/scene/scene_file.h"
#include "refhost/scene/scene_indices.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SavedChannel(QuietWorld& world) {
    // The channel's inputs get scene indices, so that its links are written.
    const refhost::SceneIndices indices(world.host.Channels());
    hostlib::BlockSaver saver;
    saver.UseChannelIndices(&indices);
    world.channel->SaveChannel(saver);
    return std::vector<std::uint8_t>(saver.Bytes(), saver.Bytes() + saver.Size());
}

void BM_SaveChannel(benchmark::State& state) {
    QuietWorld world;
    const refhost::SceneIndices indices(world.host.Channels());
    hostlib::BlockSaver saver;
    saver.UseChannelIndices(&indices);
    AllocationReport allocations(state);
    for (auto _ : state) {
        saver.Restart();
        benchmark::DoNotOptimize(world.channel->SaveChannel(saver));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(saver.Size()));
}
BENCHMARK(BM_SaveChannel);

// The loader reads the blocks once; the timed part is the channel's load.
void BM_LoadChannel(benchmark::State& state) {
    QuietWorld world;
    const Bytes blocks = SavedChannel(world);
    hostlib::BlockLoader loader(blocks.data(), blocks.size(),
                                *hostlib::KnownBlockWidths(kMaterialChannelGuid));
    AllocationReport allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.channel->LoadChannel(loader, nullptr));
    }
}
BENCHMARK(BM_LoadChannel);

// The same with the loader made over the bytes each time, as a scene load does.
void BM_LoadChannelWithItsLoader(benchmark::State& state) {
    QuietWorld world;
    const Bytes blocks = SavedChannel(world);
    AllocationReport allocations(state);
    for (auto _ : state) {
        hostlib::BlockLoader loader(blocks.data(), blocks.size(),
                                    *hostlib::KnownBlockWidths(kMaterialChannelGuid));
        benchmark::DoNotOptimize(world.channel->LoadChannel(loader, nullptr));
    }
}
BENCHMARK(BM_LoadChannelWithItsLoader);

// A loader over one channel of `count` distinct empty blocks and a repeat of
// the first, as a damaged or hostile file may hold: per_block must stay flat
// as the count grows.
void BM_LoaderOverManyBlocks(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    Bytes blocks;
    for (std::uint32_t i = 0; i <= count; ++i) {
        const std::uint32_t n = i < count ? i : 0;
        const char tag[4] = {static_cast<char>('!' + n % 90), static_cast<char>('!' + n / 90 % 90),
                             static_cast<char>('!' + n / 8100 % 90), '!'};
        blocks.insert(blocks.end(), tag, tag + 4);
        blocks.insert(blocks.end(), 4, 0);
    }
    const hostlib::BlockWidthTable& widths = hostlib::BaseOnlyBlockWidths();
    for (auto _ : state) {
        hostlib::BlockLoader loader(blocks.data(), blocks.size(), widths);
        benchmark::DoNotOptimize(loader.ErrorCount());
    }
    state.counters["per_block"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoaderOverManyBlocks)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A host holding `count` material channels without inputs and its graphics channel.
void FillScene(refhost::Host& host, std::int64_t count) {
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    for (std::int64_t i = 0; i < count; ++i) {
        auto* channel =
            static_cast<Mev_DX8_MaterialChannel*>(host.Create(GetType()->typeGuid, nullptr));
        channel->SetMaterialStruct({0.5f, 0.25f, 0.125f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
                                   static_cast<float>(i));
    }
}

void PerChannel(benchmark::State& state, std::int64_t count) {
    state.counters["channels"] = static_cast<double>(count);
    state.counters["per_channel"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SaveScene(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    refhost::Host host;
    FillScene(host, count);
    Bytes bytes;
    std::string error;
    for (auto _ : state) {
        if (!refhost::EncodeScene(host, bytes, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    PerChannel(state, count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_SaveScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

Bytes SavedScene(std::int64_t count) {
    refhost::Host source;
    FillScene(source, count);
    Bytes bytes;
    refhost::EncodeScene(source, bytes, nullptr);
    return bytes;
}

// Into a host that holds only its graphics channel; making and ending the
// host is not timed. peak_over_file: the most the load held at once, the
// file's bytes included, over the file's size.
void BM_LoadScene(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const Bytes bytes = SavedScene(count);
    std::string error;
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto host = std::make_unique<refhost::Host>();
            host->RegisterType(*GetType(), [] { return InitDLL(); });
            counting_allocator::ResetPeak();
            const long long before = counting_allocator::LiveBytes();
            state.ResumeTiming();
            const bool decoded = refhost::DecodeScene(*host, bytes.data(), bytes.size(), &error);
            state.PauseTiming();
            peak = std::max(peak, counting_allocator::PeakBytes() - before);
            if (!decoded) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        state.ResumeTiming();
    }
    PerChannel(state, count);
    state.counters["peak_over_file"] =
        static_cast<double>(static_cast<long long>(bytes.size()) + peak) /
        static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Saving and loading the same scene in turn within each iteration, so that
// both meet the same machine, however loaded: load_over_save is the ratio of
// their costs (goal: at most 3). Loads go into a fresh host, as BM_LoadScene's.
void BM_LoadOverSave(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::int64_t count = state.range(0);
    refhost::Host source;
    FillScene(source, count);
    Bytes bytes;
    std::string error;
    std::chrono::duration<double> saving{0};
    std::chrono::duration<double> loading{0};
    for (auto _ : state) {
        const Clock::time_point saveStart = Clock::now();
        const bool encoded = refhost::EncodeScene(source, bytes, &error);
        const Clock::time_point saveEnd = Clock::now();
        auto host = std::make_unique<refhost::Host>();
        host->RegisterType(*GetType(), [] { return InitDLL(); });
        const Clock::time_point loadStart = Clock::now();
        const bool decoded = refhost::DecodeScene(*host, bytes.data(), bytes.size(), &error);
        const Clock::time_point loadEnd = Clock::now();
        if (!encoded || !decoded) {
            state.SkipWithError(error.c_str());
            break;
        }
        saving += saveEnd - saveStart;
        loading += loadEnd - loadStart;
        state.SetIterationTime(
            std::chrono::duration<double>(saveEnd - saveStart + loadEnd - loadStart).count());
    }
    const double perChannel = 1e9 / static_cast<double>(count * state.iterations());
    state.counters["save_ns_per_channel"] = saving.count() * perChannel;
    state.counters["load_ns_per_channel"] = loading.count() * perChannel;
    state.counters["load_over_save"] = loading.count() / saving.count();
}
BENCHMARK(BM_LoadOverSave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Into a host that holds the scene already: the load replaces its channels.
void BM_LoadSceneReplacing(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const Bytes bytes = SavedScene(count);
    std::string error;
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    refhost::DecodeScene(host, bytes.data(), bytes.size(), &error);
    for (auto _ : state) {
        if (!refhost::DecodeScene(host, bytes.data(), bytes.size(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    PerChannel(state, count);
}
BENCHMARK(BM_LoadSceneReplacing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
