// The most a load and a dump's walk of a scene file hold at once, over the
// file's size, for the kinds of scene a host meets: all material channels,
// the default scene's mix (a material and six inputs), and minimal "Value"
// channels.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "host/guids.h"
#include "plugin/entry_points.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/scene_bytes.h"

namespace {

using dx8_test::Bytes;

enum SceneKind : std::int64_t { kMaterials, kDefaultMix, kValues, kBareMaterials, kBareValues };

// A host holding `count` channels of the kind besides its graphics channel.
Bytes SceneOf(SceneKind kind, std::int64_t count) {
    if (kind == kBareMaterials || kind == kBareValues) {
        return dx8_test::BareScene(kind == kBareMaterials ? GetType()->typeGuid : kValueChannelGuid,
                                   count);
    }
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
    return kind == kMaterials       ? "materials"
           : kind == kDefaultMix    ? "default mix"
           : kind == kValues        ? "values"
           : kind == kBareMaterials ? "bare materials"
                                    : "bare values";
}

// The scene written to a file of the temporary folder, removed with the object.
class SceneOnDisk {
public:
    explicit SceneOnDisk(const Bytes& bytes)
        : path_((std::filesystem::temp_directory_path() /
                 ("scene_memory_bench_" + std::to_string(::getpid()) + ".qsc"))
                    .string()) {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    SceneOnDisk(const SceneOnDisk&) = delete;
    SceneOnDisk& operator=(const SceneOnDisk&) = delete;
    ~SceneOnDisk() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void Report(benchmark::State& state, const Bytes& bytes, long long peak) {
    state.SetLabel(KindName(state.range(0)));
    state.counters["channels"] = static_cast<double>(state.range(1));
    state.counters["file_mb"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_over_file"] =
        static_cast<double>(peak) / static_cast<double>(bytes.size());
}

// Everything LoadScene takes to load the file into an empty host, as
// qorhost load does: the file is read a window at a time, so its bytes
// count only as far as the window holds them. Requested bytes, without the
// allocator's own overhead (8 bytes a block with glibc).
void BM_LoadPeak(benchmark::State& state) {
    const Bytes bytes = SceneOf(static_cast<SceneKind>(state.range(0)), state.range(1));
    const SceneOnDisk file(bytes);
    long long peak = 0;
    for (auto _ : state) {
        auto host = std::make_unique<refhost::Host>();
        host->RegisterType(*GetType(), [] { return InitDLL(); });
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string error;
        if (!refhost::LoadScene(*host, file.Path(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        peak = std::max(peak, counting_allocator::PeakBytes() - before);
    }
    Report(state, bytes, peak);
}

// The walk of the file that qorhost dump prints from, with each piece's
// line made and dropped as dump does: what it holds does not grow with
// the file.
void BM_DumpWalkPeak(benchmark::State& state) {
    const Bytes bytes = SceneOf(static_cast<SceneKind>(state.range(0)), state.range(1));
    const SceneOnDisk file(bytes);
    long long peak = 0;
    for (auto _ : state) {
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string text;
        std::size_t printed = 0;
        std::string error;
        if (!refhost::WalkSceneFile(
                file.Path(), nullptr, nullptr,
                [&](const refhost::ScenePiece& piece) {
                    text = piece.tag + " " + std::to_string(piece.offset) + " " +
                           std::to_string(piece.size) + "\n";
                    printed += text.size();
                    return true;
                },
                &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(printed);
        peak = std::max(peak, counting_allocator::PeakBytes() - before);
    }
    Report(state, bytes, peak);
}

void SceneSizes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t kind :
         {kMaterials, kDefaultMix, kValues, kBareMaterials, kBareValues}) {
        for (const std::int64_t count : {10000, 100000, 1000000}) {
            benchmark->Args({kind, count});
        }
    }
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
}

// What SaveScene holds besides the host's channels while it writes the
// scene to a file: a window of the file and one channel's blocks, not the
// file.
void BM_SavePeak(benchmark::State& state) {
    const Bytes bytes = SceneOf(static_cast<SceneKind>(state.range(0)), state.range(1));
    const SceneOnDisk file(bytes);
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    std::string error;
    if (!refhost::LoadScene(host, file.Path(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    long long peak = 0;
    for (auto _ : state) {
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        if (!refhost::SaveScene(host, file.Path(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        peak = std::max(peak, counting_allocator::PeakBytes() - before);
    }
    Report(state, bytes, peak);
}

BENCHMARK(BM_LoadPeak)->Apply(SceneSizes);
BENCHMARK(BM_SavePeak)->Apply(SceneSizes);
BENCHMARK(BM_DumpWalkPeak)->Apply(SceneSizes);

}  // namespace
