// Loads arbitrary bytes as a scene through the reference host's loader into
// material channels, and checks every load (fuzz/guarded_material.h). A scene
// that loads is then saved and loaded again, which must give the same three
// members bit for bit, and each of its material channels is evaluated and
// read once, with the inputs the scene linked, whatever their kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/guarded_material.h"
#include "host/guids.h"
#include "plugin/entry_points.h"
#include "refhost/host.h"
#include "refhost/scene_file.h"

namespace fuzz_checks {

class SceneLoadHarness {
public:
    // A host with a graphics channel and a device, whose material channels
    // are guarded ones.
    SceneLoadHarness() {
        host_.RegisterType(*GetType(), [] { return new GuardedMaterialChannel(); });
    }

    // Decodes size bytes at data as a scene and answers every fault found
    // (empty: none). The scene's channels are deleted again before it returns.
    std::vector<std::string> Run(const std::uint8_t* data, std::size_t size) {
        LoadFaults().clear();
        std::string error;
        decoded_ = refhost::DecodeScene(host_, data, size, &error);
        if (decoded_) {
            CheckLoadedScene();
        }
        host_.DeleteAllButGraphics();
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
    bool decoded_ = false;
};

}  // namespace fuzz_checks
