// validate: saving and loading a material channel bit for bit, and scene
// data that is cut short, mutated or oversized.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "channel/material_channel.h"
#include "refhost/scene_file.h"
#include "tools/qorhost/check_support.h"
#include "tools/qorhost/default_scene.h"
#include "tools/qorhost/float_text.h"
#include "tools/qorhost/material_fields.h"
#include "tools/qorhost/validate_checks.h"

namespace qorhost {

namespace {

constexpr int kRoundTrips = 50;
constexpr int kMutations = 2000;
constexpr std::uint32_t kSeed = 7u;

// The material channel's own persistent state, as raw bits. Written and read
// straight in the channel's members: passing a signalling NaN through a
// float argument or result may quiet it on 32-bit x86, which is the
// platform's doing, not the module's.
struct PersistentBits {
    std::uint32_t material[kMaterialFloatCount];
    std::uint32_t textureBlendFactor;
    std::uint32_t alphaDiffuse;
};

PersistentBits ReadBits(const Mev_DX8_MaterialChannel& channel) {
    PersistentBits bits;
    std::memcpy(bits.material, &channel.material, sizeof bits.material);
    std::memcpy(&bits.textureBlendFactor, &channel.textureBlendFactor, 4);
    std::memcpy(&bits.alphaDiffuse, &channel.alphaDiffuse, 4);
    return bits;
}

void WriteBits(Mev_DX8_MaterialChannel& channel, const PersistentBits& bits) {
    std::memcpy(&channel.material, bits.material, sizeof bits.material);
    std::memcpy(&channel.textureBlendFactor, &bits.textureBlendFactor, 4);
    std::memcpy(&channel.alphaDiffuse, &bits.alphaDiffuse, 4);
}

std::string BitsText(std::uint32_t bits) {
    return FormatFloat(FloatFromBits(bits)) + " (" + FloatBitsText(FloatFromBits(bits)) + ")";
}

// The first difference between two states, or empty.
std::string Difference(const PersistentBits& expected, const PersistentBits& actual) {
    for (int index = 0; index < kMaterialFloatCount; ++index) {
        if (expected.material[index] != actual.material[index]) {
            return std::string(kMaterialFieldNames[index]) + " came back as " +
                   BitsText(actual.material[index]) + ", saved " +
                   BitsText(expected.material[index]);
        }
    }
    if (expected.textureBlendFactor != actual.textureBlendFactor) {
        return "textureBlendFactor came back as " + BitsText(actual.textureBlendFactor) +
               ", saved " + BitsText(expected.textureBlendFactor);
    }
    if (expected.alphaDiffuse != actual.alphaDiffuse) {
        return "alphaDiffuse came back as " + BitsText(actual.alphaDiffuse) + ", saved " +
               BitsText(expected.alphaDiffuse);
    }
    return std::string();
}

PersistentBits RandomBits(FloatSource& source) {
    PersistentBits bits;
    for (std::uint32_t& value : bits.material) {
        value = FloatBits(source.Next());
    }
    bits.textureBlendFactor = FloatBits(source.Next());
    bits.alphaDiffuse = FloatBits(source.Next());
    return bits;
}

// A default scene whose material channel holds bits, encoded.
bool EncodeSceneWith(const refhost::ModuleLibrary& module, const PersistentBits& bits,
                     std::vector<std::uint8_t>* bytes, std::string* failure) {
    // No device: thousands of hosts are made here, and none draws.
    refhost::Host host(refhost::HostOptions{true, false});
    RegisterModule(host, module);
    Qor_Channel* channel = NewChannelWithInputs(host, module, failure);
    if (channel == nullptr) {
        return false;
    }
    channel->OneTimeInitialize();
    WriteBits(*static_cast<Mev_DX8_MaterialChannel*>(channel), bits);
    std::string error;
    if (!refhost::EncodeScene(host, *bytes, &error)) {
        return Fail(failure, "the scene could not be saved: " + error);
    }
    return true;
}

// Decodes bytes into a fresh host. On success *bits holds the loaded
// material channel's state. A refusal must come with an error and leave the
// host as it was; *refused tells which it was.
bool DecodeInto(const refhost::ModuleLibrary& module, const std::vector<std::uint8_t>& bytes,
                std::size_t size, bool* refused, PersistentBits* bits, std::string* failure) {
    // No device: thousands of hosts are made here, and none draws.
    refhost::Host host(refhost::HostOptions{true, false});
    RegisterModule(host, module);
    const std::size_t channelsBefore = host.Channels().size();
    std::string error;
    *refused = !refhost::DecodeScene(host, bytes.data(), size, &error);
    if (*refused) {
        if (error.empty()) {
            return Fail(failure, "the scene was refused without an error");
        }
        if (host.Channels().size() != channelsBefore) {
            return Fail(failure, "a refused scene left " +
                                     std::to_string(host.Channels().size() - channelsBefore) +
                                     " channels behind (" + error + ")");
        }
        return true;
    }
    Qor_Channel* material = FindMaterialChannel(host);
    if (material != nullptr) {
        if (bits != nullptr) {
            *bits = ReadBits(*static_cast<Mev_DX8_MaterialChannel*>(material));
        }
        // Whatever was loaded must also survive being used.
        material->CallChannel();
    }
    return true;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes[at++] = static_cast<std::uint8_t>(value >> shift);
    }
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

bool CheckSaveLoadBitExact(const std::string& modulePath, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    FloatSource source(kSeed);
    for (int round = 0; round < kRoundTrips; ++round) {
        const PersistentBits saved = RandomBits(source);
        std::vector<std::uint8_t> bytes;
        if (!EncodeSceneWith(*module, saved, &bytes, failure)) {
            return false;
        }
        bool refused = false;
        PersistentBits loaded;
        std::memset(&loaded, 0, sizeof loaded);
        if (!DecodeInto(*module, bytes, bytes.size(), &refused, &loaded, failure)) {
            return false;
        }
        if (refused) {
            return Fail(failure, "round " + std::to_string(round) +
                                     ": the scene just saved was refused on loading");
        }
        const std::string difference = Difference(saved, loaded);
        if (!difference.empty()) {
            return Fail(failure, "round " + std::to_string(round) + ": " + difference);
        }
    }
    return true;
}

bool CheckDamagedScenes(const std::string& modulePath, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    FloatSource source(kSeed);
    std::vector<std::uint8_t> good;
    if (!EncodeSceneWith(*module, RandomBits(source), &good, failure)) {
        return false;
    }
    bool refused = false;
    std::string error;

    // Cut short anywhere: the header announces the channels, so every cut is a fault.
    for (std::size_t size = 0; size < good.size(); ++size) {
        if (!DecodeInto(*module, good, size, &refused, nullptr, failure)) {
            *failure = "cut to " + std::to_string(size) + " bytes: " + *failure;
            return false;
        }
        if (!refused) {
            return Fail(failure, "the scene cut to " + std::to_string(size) + " of " +
                                     std::to_string(good.size()) + " bytes was accepted");
        }
    }

    // Mutated: loaded or refused with an error, never a crash.
    for (int round = 0; round < kMutations; ++round) {
        std::vector<std::uint8_t> mutated = good;
        const int changes = 1 + static_cast<int>(source.NextBits() % 4);
        for (int change = 0; change < changes; ++change) {
            mutated[source.NextBits() % mutated.size()] =
                static_cast<std::uint8_t>(source.NextBits());
        }
        if (!DecodeInto(*module, mutated, mutated.size(), &refused, nullptr, failure)) {
            *failure = "mutation round " + std::to_string(round) + ": " + *failure;
            return false;
        }
    }

    // Oversized: every size field of the file claiming more than there is.
    std::uint32_t version = 0;
    std::vector<refhost::SceneChunk> chunks;
    if (!refhost::ListScene(good.data(), good.size(), &version, chunks, &error)) {
        return Fail(failure, "the scene just saved does not list: " + error);
    }
    std::vector<std::size_t> sizeFields;
    for (const refhost::SceneChunk& chunk : chunks) {
        sizeFields.push_back(chunk.offset - 4);
        for (const refhost::SceneBlock& block : chunk.blocks) {
            sizeFields.push_back(block.offset - 4);
        }
    }
    for (std::size_t field : sizeFields) {
        for (std::uint32_t claimed : {GetU32(good, field) + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            std::vector<std::uint8_t> oversized = good;
            PutU32(oversized, field, claimed);
            if (!DecodeInto(*module, oversized, oversized.size(), &refused, nullptr, failure)) {
                return false;
            }
            if (!refused) {
                return Fail(failure, "a size of " + std::to_string(claimed) + " at offset " +
                                         std::to_string(field) + " was accepted");
            }
        }
    }

    // A material block longer than the material, its chunk grown to match:
    // well formed, but nothing may be copied past the channel's member.
    for (const refhost::SceneChunk& chunk : chunks) {
        for (const refhost::SceneBlock& block : chunk.blocks) {
            if (block.tag != "MATV" && block.tag != "MATF" && block.tag != "MADA") {
                continue;
            }
            std::vector<std::uint8_t> grown = good;
            grown.insert(grown.begin() + static_cast<std::ptrdiff_t>(block.offset + block.size), 64,
                         0xEE);
            PutU32(grown, block.offset - 4, block.size + 64);
            PutU32(grown, chunk.offset - 4, chunk.size + 64);
            if (!DecodeInto(*module, grown, grown.size(), &refused, nullptr, failure)) {
                return false;
            }
            if (!refused) {
                return Fail(failure, "a \"" + block.tag + "\" block of " +
                                         std::to_string(block.size + 64) + " bytes was accepted");
            }
        }
    }
    return true;
}

}  // namespace qorhost
