// validate: saving and loading a material channel bit for bit, and scene
// data that is cut short, mutated or oversized.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "plugin/module_guids.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/validate/check_support.h"
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

namespace {

constexpr int kRoundTrips = 50;
constexpr int kMutations = 2000;

// The material channel's own blocks, as the host describes them.
const hostlib::BlockWidthTable& MaterialBlocks() {
    return *hostlib::KnownBlockWidths(kMaterialChannelGuid);
}

// The material channel's own persistent state: the raw bits of every float
// of its blocks, block after block, field after field. The check puts
// random bits into a scene's blocks and reads them back from the blocks the
// module saves again: passing a signalling NaN through a float argument or
// result may quiet it on 32-bit x86, which is the platform's doing, so the
// bits never pass through a call.
using PersistentBits = std::vector<std::uint32_t>;

// Calls visit(block, field, index) for each float of the material channel's
// blocks, index counting them all.
template <typename Visit>
void ForEachFloat(Visit visit) {
    const hostlib::BlockWidthTable& blocks = MaterialBlocks();
    std::size_t index = 0;
    for (int block = 0; block < blocks.ownCount; ++block) {
        for (int field = 0; field < blocks.own[block].fieldCount; ++field) {
            visit(block, field, index++);
        }
    }
}

std::string ValueText(std::uint32_t bits) {
    return FormatFloat(FloatFromBits(bits)) + " (" + BitsText(bits) + ")";
}

// The first difference between two states, or empty.
std::string Difference(const PersistentBits& expected, const PersistentBits& actual) {
    std::string difference;
    ForEachFloat([&](int block, int field, std::size_t index) {
        if (difference.empty() && expected[index] != actual[index]) {
            difference = std::string(MaterialBlocks().own[block].fields[field]) + " came back as " +
                         ValueText(actual[index]) + ", saved " + ValueText(expected[index]);
        }
    });
    return difference;
}

PersistentBits RandomBits(FloatSource& source) {
    PersistentBits bits;
    ForEachFloat([&](int, int, std::size_t) { bits.push_back(source.NextFloatBits()); });
    return bits;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    hostlib::WriteU32(bytes.data() + at, value);
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return hostlib::ReadU32(bytes.data() + at);
}

// How far before a chunk's or block's payload its size lies: right after
// its tag, last in its header.
constexpr std::size_t kSizeBefore = hostlib::kBlockHeaderSize - hostlib::kTagSize;

// The index of the material channel's block of this tag among its own, or
// -1 for a tag that is not one of them.
int OwnBlockIndex(const std::string& tag) {
    const hostlib::BlockWidthTable& blocks = MaterialBlocks();
    for (int block = 0; block < blocks.ownCount; ++block) {
        if (tag == blocks.own[block].tag) {
            return block;
        }
    }
    return -1;
}

// Where the material channel's blocks lie in a scene: the offset of each
// one's payload, in the order of MaterialBlocks().
using BlockOffsets = std::vector<std::size_t>;

// "two", "three": how many of the blocks a saved scene must hold.
std::string CountWord(int count) {
    static const char* const kWords[] = {"none", "one", "two", "three", "four", "five", "six"};
    return count < 7 ? kWords[count] : std::to_string(count);
}

// The tags of the material channel's blocks, quoted: "MATV", "MATF" and "MADA".
std::string OwnTagList() {
    const hostlib::BlockWidthTable& blocks = MaterialBlocks();
    std::string list;
    for (int block = 0; block < blocks.ownCount; ++block) {
        list += block == 0 ? "" : block + 1 == blocks.ownCount ? " and " : ", ";
        list += std::string("\"") + blocks.own[block].tag + "\"";
    }
    return list;
}

// The offsets of the material channel's blocks in *offsets, or false with
// *failure set when one is missing or of another size.
bool FindMaterialBlocks(const std::vector<std::uint8_t>& bytes, BlockOffsets* offsets,
                        std::string* failure) {
    std::uint32_t version = 0;
    std::vector<refhost::SceneChunk> chunks;
    std::string error;
    if (!refhost::ListScene(bytes.data(), bytes.size(), &version, chunks, &error)) {
        return Fail(failure, "the saved scene does not list: " + error);
    }
    const hostlib::BlockWidthTable& blocks = MaterialBlocks();
    offsets->assign(static_cast<std::size_t>(blocks.ownCount), 0);
    int found = 0;
    for (const refhost::SceneChunk& chunk : chunks) {
        for (const refhost::SceneBlock& block : chunk.blocks) {
            const int index = OwnBlockIndex(block.tag);
            if (index < 0) {
                continue;
            }
            const std::uint32_t width = blocks.own[index].widest;
            if (block.size != width) {
                return Fail(failure, "the module saved a \"" + block.tag + "\" block of " +
                                         std::to_string(block.size) + " bytes, expected " +
                                         std::to_string(width));
            }
            (*offsets)[static_cast<std::size_t>(index)] = block.offset;
            ++found;
        }
    }
    return found == blocks.ownCount ||
           Fail(failure, "the saved scene holds " + std::to_string(found) + " of the blocks " +
                             OwnTagList() + ", expected all " + CountWord(blocks.ownCount));
}

// Where the field-th float of the block-th block lies.
std::size_t FloatOffset(const BlockOffsets& at, int block, int field) {
    return at[static_cast<std::size_t>(block)] +
           hostlib::kFieldSize * static_cast<std::size_t>(field);
}

PersistentBits ReadBlocks(const std::vector<std::uint8_t>& bytes, const BlockOffsets& at) {
    PersistentBits bits;
    ForEachFloat([&](int block, int field, std::size_t) {
        bits.push_back(GetU32(bytes, FloatOffset(at, block, field)));
    });
    return bits;
}

void WriteBlocks(std::vector<std::uint8_t>& bytes, const BlockOffsets& at,
                 const PersistentBits& bits) {
    ForEachFloat([&](int block, int field, std::size_t index) {
        PutU32(bytes, FloatOffset(at, block, field), bits[index]);
    });
}

// The default scene as the module saves it.
bool EncodeDefaultScene(const refhost::ModuleLibrary& module, std::vector<std::uint8_t>* bytes,
                        std::string* failure) {
    // No device: thousands of hosts are made here, and none draws.
    refhost::Host host(refhost::HostOptions{true, false});
    RegisterModule(host, module);
    Qor_Channel* channel = NewChannelWithInputs(host, module, failure);
    if (channel == nullptr) {
        return false;
    }
    channel->OneTimeInitialize();
    std::string error;
    if (!refhost::EncodeScene(host, *bytes, &error)) {
        return Fail(failure, "the scene could not be saved: " + error);
    }
    return true;
}

// Loads bytes into a fresh host and saves that host again into *saved.
bool LoadAndSaveAgain(const refhost::ModuleLibrary& module, const std::vector<std::uint8_t>& bytes,
                      std::vector<std::uint8_t>* saved, std::string* failure) {
    refhost::Host host(refhost::HostOptions{true, false});
    RegisterModule(host, module);
    std::string error;
    if (!refhost::DecodeScene(host, bytes.data(), bytes.size(), &error)) {
        return Fail(failure, "the scene the module saved was refused on loading: " + error);
    }
    if (!refhost::EncodeScene(host, *saved, &error)) {
        return Fail(failure, "the loaded scene could not be saved: " + error);
    }
    return true;
}

// Decodes the first size bytes into a fresh host and evaluates what loaded.
// A refusal must come with an error and leave the host as it was; *refused
// tells whether it was refused.
bool DecodeInto(const refhost::ModuleLibrary& module, const std::vector<std::uint8_t>& bytes,
                std::size_t size, bool* refused, std::string* failure) {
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
        // Whatever was loaded must also survive being used.
        material->CallChannel();
    }
    return true;
}

}  // namespace

bool CheckSaveLoadBitExact(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> scene;
    BlockOffsets offsets;
    if (!EncodeDefaultScene(*module, &scene, failure) ||
        !FindMaterialBlocks(scene, &offsets, failure)) {
        return false;
    }
    FloatSource source(context.seed);
    for (int round = 0; round < kRoundTrips; ++round) {
        const std::string where = "round " + std::to_string(round) + ": ";
        const PersistentBits given = RandomBits(source);
        WriteBlocks(scene, offsets, given);
        std::vector<std::uint8_t> saved;
        BlockOffsets savedOffsets;
        if (!LoadAndSaveAgain(*module, scene, &saved, failure) ||
            !FindMaterialBlocks(saved, &savedOffsets, failure)) {
            *failure = where + *failure;
            return false;
        }
        const std::string difference = Difference(given, ReadBlocks(saved, savedOffsets));
        if (!difference.empty()) {
            return Fail(failure,
                        where + difference + "\n" +
                            KeepComparedBytes(context, "save-load-bit-exact", scene, saved));
        }
        // And once more from what the module saved: the same file, byte for byte.
        std::vector<std::uint8_t> again;
        if (!LoadAndSaveAgain(*module, saved, &again, failure)) {
            *failure = where + *failure;
            return false;
        }
        if (again != saved) {
            return Fail(failure,
                        where + "saving a loaded scene gave " + std::to_string(again.size()) +
                            " bytes that differ from the " + std::to_string(saved.size()) +
                            " loaded\n" +
                            KeepComparedBytes(context, "save-load-bit-exact", saved, again));
        }
    }
    return true;
}

namespace {

// Each of the damages below: false, with *failure set, when the module or
// the loader mishandled one of them.

// Cut short anywhere: the header announces the channels, so every cut is a fault.
bool SurvivesTruncation(const refhost::ModuleLibrary& module, const std::vector<std::uint8_t>& good,
                        std::string* failure) {
    bool refused = false;
    for (std::size_t size = 0; size < good.size(); ++size) {
        if (!DecodeInto(module, good, size, &refused, failure)) {
            *failure = "cut to " + std::to_string(size) + " bytes: " + *failure;
            return false;
        }
        if (!refused) {
            return Fail(failure, "the scene cut to " + std::to_string(size) + " of " +
                                     std::to_string(good.size()) + " bytes was accepted");
        }
    }
    return true;
}

// Mutated: loaded or refused with an error, never a crash.
bool SurvivesMutation(const refhost::ModuleLibrary& module, const std::vector<std::uint8_t>& good,
                      FloatSource& source, std::string* failure) {
    bool refused = false;
    for (int round = 0; round < kMutations; ++round) {
        std::vector<std::uint8_t> mutated = good;
        const int changes = 1 + static_cast<int>(source.NextBits() % 4);
        for (int change = 0; change < changes; ++change) {
            mutated[source.NextBits() % mutated.size()] =
                static_cast<std::uint8_t>(source.NextBits());
        }
        if (!DecodeInto(module, mutated, mutated.size(), &refused, failure)) {
            *failure = "mutation round " + std::to_string(round) + ": " + *failure;
            return false;
        }
    }
    return true;
}

// Oversized: every size field of the file claiming more than there is.
bool RefusesOversizedFields(const refhost::ModuleLibrary& module,
                            const std::vector<std::uint8_t>& good,
                            const std::vector<refhost::SceneChunk>& chunks, std::string* failure) {
    std::vector<std::size_t> sizeFields;
    for (const refhost::SceneChunk& chunk : chunks) {
        sizeFields.push_back(chunk.offset - kSizeBefore);
        for (const refhost::SceneBlock& block : chunk.blocks) {
            sizeFields.push_back(block.offset - kSizeBefore);
        }
    }
    bool refused = false;
    for (std::size_t field : sizeFields) {
        for (std::uint32_t claimed : {GetU32(good, field) + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            std::vector<std::uint8_t> oversized = good;
            PutU32(oversized, field, claimed);
            if (!DecodeInto(module, oversized, oversized.size(), &refused, failure)) {
                return false;
            }
            if (!refused) {
                return Fail(failure, "a size of " + std::to_string(claimed) + " at offset " +
                                         std::to_string(field) + " was accepted");
            }
        }
    }
    return true;
}

// A material block longer than its member, its chunk grown to match: well
// formed, but nothing may be copied past the channel's member.
bool RefusesGrownBlocks(const refhost::ModuleLibrary& module, const std::vector<std::uint8_t>& good,
                        const std::vector<refhost::SceneChunk>& chunks, std::string* failure) {
    constexpr std::uint32_t kGrowth = 64;
    bool refused = false;
    for (const refhost::SceneChunk& chunk : chunks) {
        for (const refhost::SceneBlock& block : chunk.blocks) {
            if (OwnBlockIndex(block.tag) < 0) {
                continue;
            }
            std::vector<std::uint8_t> grown = good;
            grown.insert(grown.begin() + static_cast<std::ptrdiff_t>(block.offset + block.size),
                         kGrowth, 0xEE);
            PutU32(grown, block.offset - kSizeBefore, block.size + kGrowth);
            PutU32(grown, chunk.offset - kSizeBefore, chunk.size + kGrowth);
            if (!DecodeInto(module, grown, grown.size(), &refused, failure)) {
                return false;
            }
            if (!refused) {
                return Fail(failure, "a \"" + block.tag + "\" block of " +
                                         std::to_string(block.size + kGrowth) +
                                         " bytes was accepted");
            }
        }
    }
    return true;
}

}  // namespace

bool CheckDamagedScenes(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    FloatSource source(context.seed);
    std::vector<std::uint8_t> good;
    BlockOffsets offsets;
    if (!EncodeDefaultScene(*module, &good, failure) ||
        !FindMaterialBlocks(good, &offsets, failure)) {
        return false;
    }
    WriteBlocks(good, offsets, RandomBits(source));
    std::uint32_t version = 0;
    std::vector<refhost::SceneChunk> chunks;
    std::string error;
    if (!refhost::ListScene(good.data(), good.size(), &version, chunks, &error)) {
        return Fail(failure, "the scene just saved does not list: " + error);
    }
    return SurvivesTruncation(*module, good, failure) &&
           SurvivesMutation(*module, good, source, failure) &&
           RefusesOversizedFields(*module, good, chunks, failure) &&
           RefusesGrownBlocks(*module, good, chunks, failure);
}

}  // namespace qorhost
