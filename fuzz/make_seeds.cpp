// Writes the seed corpus of the fuzz targets: a few valid scenes with
// material channels (fuzz/corpus/scene_load) and the blocks of each material
// channel in them (fuzz/corpus/channel_load). Run again only when the scene
// format changes:
//
//   fuzz_seeds <corpus folder>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "channel/material_channel.h"
#include "hostlib/value_inputs.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Mev_DX8_MaterialChannel* NewMaterial(refhost::Host& host) {
    return static_cast<Mev_DX8_MaterialChannel*>(host.Create(GetType()->typeGuid, nullptr));
}

void FillInputs(Mev_DX8_MaterialChannel& channel, float scale) {
    const D3DXVECTOR3 vectors[3] = {
        {0.8f * scale, 0.6f * scale, 0.4f * scale}, {0.1f, 0.2f, 0.3f}, {0.5f, 0.0f, 0.25f}};
    const float values[3] = {16.0f * scale, 0.75f, 0.5f};
    for (int slot = 0; slot < 3; ++slot) {
        static_cast<hostlib::HeldVector*>(channel.LinkedChild(slot))->Hold(vectors[slot]);
        static_cast<hostlib::HeldValue*>(channel.LinkedChild(slot + 3))->Hold(values[slot]);
    }
}

// One material channel with its six inputs, evaluated once.
Bytes OneMaterialWithInputs() {
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    Mev_DX8_MaterialChannel* channel = NewMaterial(host);
    host.CreateInputs(*channel, nullptr);
    FillInputs(*channel, 1.0f);
    channel->CallChannel();
    Bytes bytes;
    refhost::EncodeScene(host, bytes, nullptr);
    return bytes;
}

// One material channel without inputs, its members set directly.
Bytes MaterialWithoutInputs() {
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    Mev_DX8_MaterialChannel* channel = NewMaterial(host);
    channel->SetMaterialStruct({1.0f, 0.5f, 0.25f}, {0.0f, 0.0f, 0.1f}, {0.9f, 0.9f, 0.9f}, 8.0f);
    channel->textureBlendFactor = 0.5f;
    channel->alphaDiffuse = 1.0f;
    Bytes bytes;
    refhost::EncodeScene(host, bytes, nullptr);
    return bytes;
}

// Two material channels sharing the first one's inputs, with values that
// must survive bit for bit: NaN, -0.0, infinity and a subnormal.
Bytes TwoMaterialsWithSpecialValues() {
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    Mev_DX8_MaterialChannel* first = NewMaterial(host);
    host.CreateInputs(*first, nullptr);
    FillInputs(*first, 2.0f);
    Mev_DX8_MaterialChannel* second = NewMaterial(host);
    for (int slot = 0; slot < first->ChildCreationCount(); ++slot) {
        second->LinkChild(slot, first->LinkedChild(slot));
    }
    second->material.Specular = {std::numeric_limits<float>::quiet_NaN(), -0.0f,
                                 std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::denorm_min()};
    second->textureBlendFactor = -0.5f;
    second->alphaDiffuse = std::numeric_limits<float>::quiet_NaN();
    Bytes bytes;
    refhost::EncodeScene(host, bytes, nullptr);
    return bytes;
}

// The payload of every channel chunk that holds a material block.
std::vector<Bytes> MaterialChannelBlocks(const Bytes& scene) {
    std::vector<refhost::SceneChunk> chunks;
    std::vector<Bytes> blocks;
    if (!refhost::ListScene(scene.data(), scene.size(), nullptr, chunks, nullptr)) {
        return blocks;
    }
    for (const refhost::SceneChunk& chunk : chunks) {
        for (const refhost::SceneBlock& block : chunk.blocks) {
            if (block.tag == "MATV") {
                blocks.emplace_back(
                    scene.begin() + static_cast<std::ptrdiff_t>(chunk.offset),
                    scene.begin() + static_cast<std::ptrdiff_t>(chunk.offset + chunk.size));
                break;
            }
        }
    }
    return blocks;
}

// The blocks of a channel chunk's payload, each whole (tag, size, payload).
std::vector<Bytes> SplitBlocks(const Bytes& payload) {
    std::vector<Bytes> blocks;
    std::size_t at = 0;
    while (payload.size() - at >= 8) {
        const std::size_t size = payload[at + 4] | payload[at + 5] << 8 | payload[at + 6] << 16 |
                                 static_cast<std::size_t>(payload[at + 7]) << 24;
        blocks.emplace_back(payload.begin() + static_cast<std::ptrdiff_t>(at),
                            payload.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        at += 8 + size;
    }
    return blocks;
}

// Channels of other shapes than a saver writes, so that each seed takes a
// path of its own: the blocks in reverse order, and the base data with only
// the "MATF" block.
std::vector<std::pair<std::string, Bytes>> ShapeVariants(const Bytes& payload) {
    const std::vector<Bytes> blocks = SplitBlocks(payload);
    Bytes reversed;
    Bytes factorOnly;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        reversed.insert(reversed.end(), it->begin(), it->end());
    }
    for (const Bytes& block : blocks) {
        const std::string tag(block.begin(), block.begin() + 4);
        if (tag != "MATV" && tag != "MADA") {
            factorOnly.insert(factorOnly.end(), block.begin(), block.end());
        }
    }
    return {{"blocks_reversed", reversed}, {"factor_block_only", factorOnly}};
}

bool Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        static_cast<void>(std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n"));
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        Bytes bytes;
    } scenes[] = {
        {"one_material_with_inputs", OneMaterialWithInputs()},
        {"material_without_inputs", MaterialWithoutInputs()},
        {"two_materials_special_values", TwoMaterialsWithSpecialValues()},
    };
    bool written = true;
    for (const auto& scene : scenes) {
        if (scene.bytes.empty()) {
            static_cast<void>(
                std::fprintf(stderr, "error: the scene %s could not be encoded\n", scene.name));
            return 1;
        }
        written = Write(folder + "/scene_load/" + scene.name + ".qsc", scene.bytes) && written;
        const std::vector<Bytes> blocks = MaterialChannelBlocks(scene.bytes);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            written =
                Write(folder + "/channel_load/" + scene.name + "_" + std::to_string(i) + ".blocks",
                      blocks[i]) &&
                written;
        }
    }
    for (const auto& [name, bytes] : ShapeVariants(MaterialChannelBlocks(scenes[0].bytes).at(0))) {
        std::string path = folder;
        path += "/channel_load/";
        path += name;
        path += ".blocks";
        written = Write(path, bytes) && written;
    }
    if (!written) {
        static_cast<void>(
            std::fprintf(stderr, "error: could not write below %s\n", folder.c_str()));
        return 1;
    }
    return 0;
}
