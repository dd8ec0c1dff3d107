// Feeds arbitrary bytes to one material channel's LoadChannel through a
// loader over those bytes (hostlib::BlockLoader), and checks the load
// (fuzz/guarded_material.h) and its outcome against an oracle that reads the
// bytes by hand, sharing no code with the loader: each of the three members
// holds its block's bytes where the base data loaded and the block is there
// with its member's width, and keeps its value otherwise; LoadChannel answers
// true exactly when the base data loaded; and a load that answers false
// leaves every byte of the channel as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/guarded_material.h"
#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_widths.h"
#include "plugin/module_guids.h"
#include "refhost/host/host.h"

namespace fuzz_checks {

class ChannelLoadHarness {
public:
    // A host with a graphics channel, a device and six inputs for the channel.
    ChannelLoadHarness() {
        const GUID kinds[] = {kValueVectorChannelGuid, kValueVectorChannelGuid,
                              kValueVectorChannelGuid, kValueChannelGuid,
                              kValueChannelGuid,       kValueChannelGuid};
        for (const GUID& kind : kinds) {
            inputs_.push_back(host_.Create(kind, nullptr));
        }
    }

    // Loads a fresh channel from size bytes at data and answers every fault
    // found (empty: none).
    std::vector<std::string> Run(const std::uint8_t* data, std::size_t size) {
        LoadFaults().clear();
        refhost::Host::MakeCurrent(&host_);
        std::unique_ptr<GuardedMaterialChannel> channel(new GuardedMaterialChannel());
        for (int slot = 0; slot < static_cast<int>(inputs_.size()); ++slot) {
            channel->LinkChild(slot, inputs_[slot]);
        }
        for (int number = 0; number < 12; ++number) {
            channel->SetInternalMaterialValue(number, 0.125f * static_cast<float>(number + 1));
        }
        channel->material.Ambient = {0.25f, 0.5f, 0.75f, 1.0f};

        const Expected expected = Expect(*channel, data, size);
        const std::vector<unsigned char> objectBefore =
            Bytes(channel.get(), sizeof(Mev_DX8_MaterialChannel));
        hostlib::BlockLoader loader(data, size, MaterialWidths());
        const bool loaded = channel->LoadChannel(loader, nullptr);
        loaded_ = loaded;

        std::vector<std::string>& faults = LoadFaults();
        if (loaded != expected.loaded) {
            faults.push_back(std::string("LoadChannel answered ") + (loaded ? "true" : "false") +
                             " where " + (expected.loaded ? "true" : "false") + " was due");
        }
        CompareMember("MATV", &channel->material, expected.material, faults);
        CompareMember("MATF", &channel->textureBlendFactor, expected.factor, faults);
        CompareMember("MADA", &channel->alphaDiffuse, expected.alpha, faults);
        if (!loaded && Bytes(channel.get(), sizeof(Mev_DX8_MaterialChannel)) != objectBefore) {
            faults.emplace_back("a load that answered false changed the channel");
        }
        channel.reset();  // the guards are checked as the storage goes back
        return faults;
    }

    // What LoadChannel answered in the last Run.
    bool Loaded() const { return loaded_; }

private:
    struct Expected {
        bool loaded = false;
        std::vector<unsigned char> material;
        std::vector<unsigned char> factor;
        std::vector<unsigned char> alpha;
    };

    static const hostlib::BlockWidthTable& MaterialWidths() {
        return *hostlib::KnownBlockWidths(kMaterialChannelGuid);
    }

    static std::vector<unsigned char> Bytes(const void* member, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(member);
        return {bytes, bytes + size};
    }

    // One block as the oracle reads it: the tag's bytes, the payload.
    struct RawBlock {
        std::string tag;
        const std::uint8_t* payload;
        std::uint32_t size;
    };

    // The blocks packed at data, read by hand: each a 4-byte tag, a 32-bit
    // little-endian size and the payload, up to the end or to the first block
    // that does not fit.
    static std::vector<RawBlock> RawBlocks(const std::uint8_t* data, std::size_t size) {
        std::vector<RawBlock> blocks;
        std::size_t at = 0;
        while (data != nullptr && size - at >= 8) {
            const std::uint32_t length = static_cast<std::uint32_t>(data[at + 4]) |
                                         static_cast<std::uint32_t>(data[at + 5]) << 8 |
                                         static_cast<std::uint32_t>(data[at + 6]) << 16 |
                                         static_cast<std::uint32_t>(data[at + 7]) << 24;
            if (length > size - at - 8) {
                break;
            }
            blocks.push_back(
                {std::string(reinterpret_cast<const char*>(data + at), 4), data + at + 8, length});
            at += 8 + static_cast<std::size_t>(length);
        }
        return blocks;
    }

    // The first block with tag, as a channel that asks for it is given it.
    static const RawBlock* First(const std::vector<RawBlock>& blocks, const char* tag) {
        for (const RawBlock& block : blocks) {
            if (block.tag == tag) {
                return &block;
            }
        }
        return nullptr;
    }

    // What a load of these bytes is due to leave, by the rules of the base
    // data (a name of at most kLongestName characters closed by a NUL, 4
    // bytes of links for each of at most the channel's slots) and of the
    // three blocks (each taken only at its member's width).
    static Expected Expect(const Mev_DX8_MaterialChannel& channel, const std::uint8_t* data,
                           std::size_t size) {
        Expected expected;
        expected.material = Bytes(&channel.material, sizeof channel.material);
        expected.factor = Bytes(&channel.textureBlendFactor, sizeof channel.textureBlendFactor);
        expected.alpha = Bytes(&channel.alphaDiffuse, sizeof channel.alphaDiffuse);

        const std::vector<RawBlock> blocks = RawBlocks(data, size);
        const RawBlock* name = First(blocks, "NAME");
        const RawBlock* links = First(blocks, "LINK");
        const std::uint32_t widestLinks =
            4 * static_cast<std::uint32_t>(channel.ChildCreationCount());
        expected.loaded = name != nullptr && name->size >= 1 &&
                          name->size <= hostlib::kLongestName + 1 &&
                          name->payload[name->size - 1] == 0 && links != nullptr &&
                          links->size % 4 == 0 && links->size <= widestLinks;
        if (!expected.loaded) {
            return expected;
        }
        const auto take = [&](const char* tag, std::vector<unsigned char>& member) {
            const RawBlock* block = First(blocks, tag);
            if (block != nullptr && block->size == member.size()) {
                member.assign(block->payload, block->payload + block->size);
            }
        };
        take("MATV", expected.material);
        take("MATF", expected.factor);
        take("MADA", expected.alpha);
        return expected;
    }

    static void CompareMember(const char* tag, const void* member,
                              const std::vector<unsigned char>& expected,
                              std::vector<std::string>& faults) {
        if (Bytes(member, expected.size()) != expected) {
            faults.push_back(std::string("the member of block \"") + tag +
                             "\" does not hold what the load was due to leave there");
        }
    }

    refhost::Host host_;
    std::vector<Qor_Channel*> inputs_;  // owned by host_
    bool loaded_ = false;
};

}  // namespace fuzz_checks
