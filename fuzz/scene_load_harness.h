// Loads arbitrary bytes as a scene through the reference host's loader into
// a host that already holds a scene of material channels, and checks every
// load (fuzz/guarded_material.h) and what users rely on:
// - a rejected input leaves the host's channels as they were: the same
//   channels, each object's bytes unchanged, and the same encoded scene;
// - an accepted one saves, loads and saves again to the same bytes, keeps
//   the three members of every material channel bit for bit, and each of its
//   material channels is then evaluated and read once, with the inputs the
//   scene linked, whatever their kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/guarded_material.h"
#include "host/guids.h"
#include "hostlib/value_inputs.h"
#include "plugin/entry_points.h"
#include "plugin/module_guids.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"

namespace fuzz_checks {

class SceneLoadHarness {
public:
    // A host with a graphics channel and a device, whose material channels
    // are guarded ones, holding one material channel and its six inputs.
    // makeMaterial: how the host makes a material channel; the guarded one
    // unless a test of the checks hands in a faulty one.
    explicit SceneLoadHarness(refhost::Host::Factory makeMaterial = [] {
        return new GuardedMaterialChannel();
    }) {
        host_.RegisterType(*GetType(), std::move(makeMaterial));
        auto* material =
            static_cast<Mev_DX8_MaterialChannel*>(host_.Create(kMaterialChannelGuid, nullptr));
        host_.CreateInputs(*material, nullptr);
        material->OneTimeInitialize();
        material->SetMaterialStruct({0.5f, 0.25f, 0.125f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                                    12.0f);
        material->textureBlendFactor = 0.75f;
        material->alphaDiffuse = -0.0f;
        refhost::EncodeScene(host_, held_, nullptr);
    }

    // Decodes size bytes at data as a scene and answers every fault found
    // (empty: none). The host holds its own scene again when it returns.
    std::vector<std::string> Run(const std::uint8_t* data, std::size_t size) {
        LoadFaults().clear();
        const HostSnapshot before = Snapshot();
        std::string error;
        decoded_ = refhost::DecodeScene(host_, data, size, &error);
        if (decoded_) {
            CheckLoadedScene();
            if (!refhost::DecodeScene(host_, held_.data(), held_.size(), &error)) {
                LoadFaults().push_back("the host's own scene does not load again: " + error);
            }
        } else {
            CompareWith(before);
        }
        return LoadFaults();
    }

    // Whether the last Run decoded its bytes as a scene.
    bool Decoded() const { return decoded_; }

private:
    // The bytes of what a load may write, of every material channel in order.
    std::vector<std::vector<unsigned char>> LoadedMembers() const {
        std::vector<std::vector<unsigned char>> members;
        for (GuardedMaterialChannel* channel : MaterialChannels()) {
            std::vector<unsigned char> bytes(sizeof(D3DMATERIAL8) + 2 * sizeof(float));
            std::memcpy(bytes.data(), &channel->material, sizeof(D3DMATERIAL8));
            std::memcpy(bytes.data() + sizeof(D3DMATERIAL8), &channel->textureBlendFactor,
                        sizeof(float));
            std::memcpy(bytes.data() + sizeof(D3DMATERIAL8) + sizeof(float), &channel->alphaDiffuse,
                        sizeof(float));
            members.push_back(std::move(bytes));
        }
        return members;
    }

    std::vector<GuardedMaterialChannel*> MaterialChannels() const {
        std::vector<GuardedMaterialChannel*> channels;
        for (Qor_Channel* channel : host_.Channels()) {
            if (SameGuid(channel->TypeRecord().typeGuid, kMaterialChannelGuid)) {
                channels.push_back(static_cast<GuardedMaterialChannel*>(channel));
            }
        }
        return channels;
    }

    // What a rejected load must leave as it was.
    struct HostSnapshot {
        std::vector<Qor_Channel*> channels;
        std::vector<std::vector<unsigned char>> objects;
        std::vector<std::uint8_t> encoded;
    };

    // The bytes of a channel object the host holds. The graphics channel is
    // left out: a failed load gives back its base data by assignment, which
    // need not keep its padding; the encoded scene covers it.
    static std::vector<unsigned char> ObjectBytes(const Qor_Channel* channel) {
        const GUID& type = channel->TypeRecord().typeGuid;
        const std::size_t size =
            SameGuid(type, kMaterialChannelGuid)      ? sizeof(Mev_DX8_MaterialChannel)
            : SameGuid(type, kValueChannelGuid)       ? sizeof(hostlib::HeldValue)
            : SameGuid(type, kValueVectorChannelGuid) ? sizeof(hostlib::HeldVector)
                                                      : 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(channel);
        return {bytes, bytes + size};
    }

    HostSnapshot Snapshot() const {
        HostSnapshot snapshot;
        snapshot.channels = host_.Channels();
        for (const Qor_Channel* channel : snapshot.channels) {
            snapshot.objects.push_back(ObjectBytes(channel));
        }
        refhost::EncodeScene(const_cast<refhost::Host&>(host_), snapshot.encoded, nullptr);
        return snapshot;
    }

    void CompareWith(const HostSnapshot& before) {
        std::vector<std::string>& faults = LoadFaults();
        if (host_.Channels() != before.channels) {
            faults.emplace_back("a rejected scene changed the host's channels");
            return;
        }
        for (std::size_t i = 0; i < before.channels.size(); ++i) {
            if (ObjectBytes(before.channels[i]) != before.objects[i]) {
                faults.push_back("a rejected scene changed channel " + std::to_string(i));
            }
        }
        const HostSnapshot after = Snapshot();
        if (after.encoded != before.encoded) {
            faults.emplace_back("a rejected scene changed the host's encoded scene");
        }
    }

    void CheckLoadedScene() {
        std::vector<std::string>& faults = LoadFaults();
        for (GuardedMaterialChannel* channel : MaterialChannels()) {
            if (channel->graphics != host_.Graphics()) {
                faults.emplace_back("a loaded channel does not hold the host's graphics channel");
            }
        }

        const std::vector<std::vector<unsigned char>> loaded = LoadedMembers();
        std::vector<std::uint8_t> saved;
        std::string error;
        if (!refhost::EncodeScene(host_, saved, &error)) {
            faults.push_back("a loaded scene does not save again: " + error);
            return;
        }
        if (!refhost::DecodeScene(host_, saved.data(), saved.size(), &error)) {
            faults.push_back("a loaded and saved scene does not load again: " + error);
            return;
        }
        if (LoadedMembers() != loaded) {
            faults.emplace_back("saving and loading again changed a material channel's members");
        }
        std::vector<std::uint8_t> savedAgain;
        if (!refhost::EncodeScene(host_, savedAgain, &error) || savedAgain != saved) {
            faults.emplace_back("save, load and save again gave other bytes");
        }

        host_.BeginFrame();
        for (GuardedMaterialChannel* channel : MaterialChannels()) {
            channel->CallChannel();
            for (int number = 0; number < 12; ++number) {
                static_cast<void>(channel->GetMaterialValue(number));
            }
            if (!channel->GuardsIntact()) {
                faults.emplace_back("an evaluation wrote beside the channel");
            }
        }
    }

    refhost::Host host_;
    std::vector<std::uint8_t> held_;  // the host's own scene, encoded
    bool decoded_ = false;
};

}  // namespace fuzz_checks
