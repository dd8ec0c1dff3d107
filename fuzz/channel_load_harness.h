// Feeds arbitrary bytes to one material channel's LoadChannel through a
// loader over those bytes (refhost::BlockLoader), and checks the load
// (fuzz/guarded_material.h) and its outcome: each of the three members holds
// its block's bytes where the base data loaded and the block is there with
// its member's width, and keeps its value otherwise (the loader, knowing the
// type's widths, refuses any other); LoadChannel answers true exactly when
// the base data loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/guarded_material.h"
#include "host/guids.h"
#include "refhost/block_loader.h"
#include "refhost/block_widths.h"
#include "refhost/host.h"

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
        refhost::BlockLoader loader(data, size, MaterialWidths());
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

    static const refhost::BlockWidths& MaterialWidths() {
        return *refhost::KnownBlockWidths(kMaterialChannelGuid);
    }

    static std::vector<unsigned char> Bytes(const void* member, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(member);
        return {bytes, bytes + size};
    }

    // What a load of these bytes is due to leave, asked of a loader of its own.
    static Expected Expect(const Mev_DX8_MaterialChannel& channel, const std::uint8_t* data,
                           std::size_t size) {
        Expected expected;
        expected.material = Bytes(&channel.material, sizeof channel.material);
        expected.factor = Bytes(&channel.textureBlendFactor, sizeof channel.textureBlendFactor);
        expected.alpha = Bytes(&channel.alphaDiffuse, sizeof channel.alphaDiffuse);

        refhost::BlockLoader probe(data, size, MaterialWidths());
        Qor_Channel base;  // the base part alone, with as many slots
        base.SetChildCreationCount(channel.ChildCreationCount());
        if (!base.Qor_Channel::LoadChannel(probe, nullptr)) {
            return expected;
        }
        expected.loaded = true;
        const auto block = [&](const char* tag, std::vector<unsigned char>& member) {
            char text[5];
            std::memcpy(text, tag, sizeof text);
            if (!probe.GetInfoIfTag(text)) {
                return;
            }
            if (probe.FoundBlockSize() == member.size()) {
                probe.CopyTagDataToPointer(member.data());
            }
        };
        block("MATV", expected.material);
        block("MATF", expected.factor);
        block("MADA", expected.alpha);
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
