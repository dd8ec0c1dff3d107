// What a host's channel names hold once they are of no more use, as the
// program's allocator counts it (bench/ links the counting allocator):
//
//   - after a host that named a channel with a million distinct names has
//     ended;
//   - after each of three loads, each of a scene of COUNT material channels
//     with names new to the host, that the host refuses (the last channel
//     of each links an input that does not exist). The first also gives
//     the host's list of channels room for them, which it keeps.
//
//   name_pool_cost [COUNT]      default 200000

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/counting_allocator.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

double Megabytes(long long bytes) { return static_cast<double>(bytes) / 1e6; }

// A scene of count material channels whose names this process has never
// seen: the channels are saved with placeholders, whose bytes are then
// written over, so that nothing interns the scene's names before the load.
// Its last channel links slot 0 to a channel that does not exist.
Bytes RefusedScene(int attempt, long count) {
    Bytes bytes;
    {
        refhost::Host host;
        host.RegisterType(*GetType(), [] { return InitDLL(); });
        for (long i = 0; i < count; ++i) {
            Qor_Channel* channel = host.Create(GetType()->typeGuid, nullptr);
            if (channel == nullptr || !channel->AssignName("placeholder")) {
                std::fprintf(stderr, "error: channel %ld could not be made\n", i);
                std::exit(1);
            }
        }
        std::string error;
        if (!refhost::EncodeScene(host, bytes, &error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            std::exit(1);
        }
    }
    std::vector<refhost::SceneChunk> chunks;
    std::string error;
    if (!refhost::ListScene(bytes.data(), bytes.size(), nullptr, chunks, &error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        std::exit(1);
    }
    long named = 0;
    for (const refhost::SceneChunk& chunk : chunks) {
        for (const refhost::SceneBlock& block : chunk.blocks) {
            if (block.tag == "NAME" && block.size == sizeof "placeholder") {
                // "rA nnnnnnnn": the attempt and the channel, in as many bytes.
                char name[32];
                std::snprintf(name, sizeof name, "r%d %08ld", attempt % 10, named++ % 100000000);
                std::memcpy(&bytes[block.offset], name, sizeof "placeholder");
            }
        }
    }
    for (const refhost::SceneBlock& block : chunks.back().blocks) {
        if (block.tag == "LINK" && block.size >= 4) {
            const std::uint8_t missing[4] = {0xFF, 0xFF, 0xFF, 0x7F};
            std::memcpy(&bytes[block.offset], missing, sizeof missing);
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: name_pool_cost [COUNT > 0]\n");
        return 2;
    }

    long long before = counting_allocator::LiveBytes();
    {
        refhost::Host host;
        Qor_Channel channel;
        char name[16];
        for (int i = 0; i < 1000000; ++i) {
            std::snprintf(name, sizeof name, "n%d", i);
            if (!channel.AssignName(name)) {
                std::fprintf(stderr, "error: no room for name %d\n", i);
                return 1;
            }
        }
    }
    std::printf("held after a host of a million distinct names ended: %8.1f MB\n",
                Megabytes(counting_allocator::LiveBytes() - before));

    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    long long grown = 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const Bytes scene = RefusedScene(attempt, count);
        const long long start = counting_allocator::LiveBytes();
        std::string error;
        if (refhost::DecodeScene(host, scene.data(), scene.size(), &error)) {
            std::fprintf(stderr, "error: the damaged scene loaded\n");
            return 1;
        }
        grown += counting_allocator::LiveBytes() - start;
        std::printf(
            "held after refused load %d of %ld new names:       %8.1f MB more (%.1f MB "
            "over the loads so far)\n",
            attempt, count, Megabytes(counting_allocator::LiveBytes() - start), Megabytes(grown));
    }
    return 0;
}
