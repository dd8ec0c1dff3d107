#include "tools/qorhost/preview/preview_material.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "refhost/scene_file.h"
#include "tools/qorhost/material/default_scene.h"

namespace qorhost {

namespace {

// The type GUID each channel chunk of a listed scene names, in file order.
std::vector<GUID> ChannelTypes(const std::vector<std::uint8_t>& bytes,
                               const std::vector<refhost::SceneChunk>& chunks) {
    std::vector<GUID> types;
    for (const refhost::SceneChunk& chunk : chunks) {
        if (chunk.tag != "CHAN") {
            continue;
        }
        GUID type = {};
        for (const refhost::SceneBlock& block : chunk.blocks) {
            if (block.tag == "TYPE" && block.size == sizeof type) {
                std::memcpy(&type, bytes.data() + block.offset, sizeof type);
                break;
            }
        }
        types.push_back(type);
    }
    return types;
}

bool IsMaterial(const GUID& type) { return SameGuid(type, kMaterialChannelGuid); }

// The scene index of the channel to preview, or -1 with *error set.
long ChosenIndex(const std::string& path, const std::vector<GUID>& types,
                 const std::optional<long>& wanted, std::string* error) {
    const long count = static_cast<long>(types.size());
    if (!wanted) {
        for (long index = 0; index < count; ++index) {
            if (IsMaterial(types[static_cast<std::size_t>(index)])) {
                return index;
            }
        }
        *error = path + ": the scene holds no \"DX8 Material\" channel";
        return -1;
    }
    if (*wanted < 0 || *wanted >= count) {
        *error = path + ": the scene has no channel " + std::to_string(*wanted) + " (it holds " +
                 std::to_string(count) + ", from 0)";
        return -1;
    }
    if (!IsMaterial(types[static_cast<std::size_t>(*wanted)])) {
        *error =
            path + ": channel " + std::to_string(*wanted) + " is not a \"DX8 Material\" channel";
        return -1;
    }
    return *wanted;
}

Qor_Channel* LoadSceneMaterial(refhost::Host& host, const refhost::ModuleLibrary& module,
                               const MaterialSource& source, std::string* error) {
    const std::string& path = source.scenePath;
    std::vector<std::uint8_t> bytes;
    if (!refhost::ReadSceneFile(path, bytes, error)) {
        return nullptr;
    }
    RegisterModule(host, module);
    std::string why;
    if (!refhost::DecodeScene(host, bytes.data(), bytes.size(), &why)) {
        *error = path + ": " + why;
        return nullptr;
    }
    std::vector<refhost::SceneChunk> chunks;
    if (!refhost::ListScene(bytes.data(), bytes.size(), nullptr, chunks, &why)) {
        *error = path + ": " + why;
        return nullptr;
    }
    const std::vector<GUID> types = ChannelTypes(bytes, chunks);
    const long index = ChosenIndex(path, types, source.sceneIndex, error);
    if (index < 0) {
        return nullptr;
    }
    // The host holds the loaded channels in the file's order (its graphics
    // channel aside), so the n-th material chunk is its n-th material channel.
    long materialsBefore = 0;
    for (long at = 0; at < index; ++at) {
        materialsBefore += IsMaterial(types[static_cast<std::size_t>(at)]) ? 1 : 0;
    }
    for (Qor_Channel* channel : host.Channels()) {
        if (IsMaterial(channel->TypeRecord().typeGuid) && materialsBefore-- == 0) {
            Qor_List dependencies;
            channel->DoDependencyInit(&dependencies);
            return channel;
        }
    }
    *error = path + ": channel " + std::to_string(index) + " did not load as a channel";
    return nullptr;
}

}  // namespace

Qor_Channel* SetUpPreviewMaterial(refhost::Host& host, const refhost::ModuleLibrary& module,
                                  const MaterialSource& source, std::string* error) {
    if (!source.scenePath.empty()) {
        return LoadSceneMaterial(host, module, source, error);
    }
    Qor_Channel* material = BuildDefaultScene(host, module, error);
    if (material == nullptr || !WriteInputs(*material, source.values, error)) {
        return nullptr;
    }
    return material;
}

}  // namespace qorhost
