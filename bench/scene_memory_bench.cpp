// The most a load and a dump's walk hold at once, over the file's size, for
// the kinds of scene a host meets: all material channels, the default
// scene's mix (a material and six inputs), and minimal "Value" channels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/guids.h"
#include "plugin/entry_points.h"
#include "refhost/scene_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum SceneKind : std::int64_t { kMaterials, kDefaultMix, kValues };

// A host holding `count` channels of the kind besides its graphics channel.
Bytes SceneOf(SceneKind kind, std::int64_t count) {
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    for (std::int64_t i = 0; i < count; ++i) {
        const bool material = kind == kMaterials || (kind == kDefaultMix && i % 7 == 0);
        const bool vector = kind == kDefaultMix && i % 7 >= 1 && i % 7 <= 3;
        const GUID& type = material ? GetType()->typeGuid
                           : vector ? kValueVectorChannelGuid
                                    : kValueChannelGuid;
        Qor_Channel* channel = host.Create(type, nullptr);
        if (kind == kValues) {
            channel->SetChannelName("");  // the least a channel writes
        }
    }
    Bytes bytes;
    refhost::EncodeScene(host, bytes, nullptr);
    return bytes;
}

const char* KindName(std::int64_t kind) {
    return kind == kMaterials ? "materials" : kind == kDefaultMix ? "default mix" : "values";
}

void Report(benchmark::State& state, const Bytes& bytes, long long peak) {
    state.SetLabel(KindName(state.range(0)));
    state.counters["channels"] = static_cast<double>(state.range(1));
    state.counters["file_mb"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["peak_over_file"] =
        static_cast<double>(static_cast<long long>(bytes.size()) + peak) /
        static_cast<double>(bytes.size());
}

// The file's bytes and everything DecodeScene takes, into an empty host.
void BM_LoadPeak(benchmark::State& state) {
    const Bytes bytes = SceneOf(static_cast<SceneKind>(state.range(0)), state.range(1));
    long long peak = 0;
    for (auto _ : state) {
        auto host = std::make_unique<refhost::Host>();
        host->RegisterType(*GetType(), [] { return InitDLL(); });
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string error;
        if (!refhost::DecodeScene(*host, bytes.data(), bytes.size(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        peak = std::max(peak, counting_allocator::PeakBytes() - before);
    }
    Report(state, bytes, peak);
}

// The walk that qorhost dump prints from, with a listing made and dropped
// chunk by chunk as dump does: what it holds does not grow with the file
// beyond the structure check's room for each channel.
void BM_DumpWalkPeak(benchmark::State& state) {
    const Bytes bytes = SceneOf(static_cast<SceneKind>(state.range(0)), state.range(1));
    long long peak = 0;
    for (auto _ : state) {
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string text;
        std::size_t printed = 0;
        refhost::WalkScene(
            bytes.data(), bytes.size(), nullptr,
            [&](const refhost::ScenePiece& piece) {
                if (!piece.block) {
                    printed += text.size();
                    text.clear();
                }
                text += piece.tag + " " + std::to_string(piece.offset) + " " +
                        std::to_string(piece.size) + "\n";
                return true;
            },
            nullptr);
        benchmark::DoNotOptimize(printed);
        peak = std::max(peak, counting_allocator::PeakBytes() - before);
    }
    Report(state, bytes, peak);
}

void SceneSizes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t kind : {kMaterials, kDefaultMix, kValues}) {
        for (const std::int64_t count : {10000, 100000, 1000000}) {
            benchmark->Args({kind, count});
        }
    }
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadPeak)->Apply(SceneSizes);
BENCHMARK(BM_DumpWalkPeak)->Apply(SceneSizes);

}  // namespace
