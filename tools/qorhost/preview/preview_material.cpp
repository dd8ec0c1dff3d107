#include "tools/qorhost/preview/preview_material.h"

#include <cstring>
#include <vector>

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "plugin/module_guids.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/material/default_scene.h"

namespace qorhost {

namespace {

// The type GUID each channel chunk of the scene file names, in file order,
// read a window at a time as the load reads it. False, with *error naming
// the path, when the file cannot be walked.
bool ChannelTypes(const std::string& path, std::vector<GUID>& types, std::string* error) {
    return refhost::WalkSceneFile(
        path, nullptr, nullptr,
        [&types](const refhost::ScenePiece& piece) {
            if (!piece.block && piece.tag == "CHAN") {
                types.push_back(GUID{});
            } else if (piece.block && piece.tag == "TYPE" && piece.size == sizeof(GUID) &&
                       !types.empty()) {
                std::memcpy(&types.back(), piece.payload, sizeof(GUID));
            }
            return true;
        },
        error);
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
    RegisterModule(host, module);
    if (!refhost::LoadScene(host, path, error)) {
        return nullptr;
    }
    std::vector<GUID> types;
    if (!ChannelTypes(path, types, error)) {
        return nullptr;
    }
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

long ChosenSceneChannel(const MaterialSource& source, std::string* error) {
    std::vector<GUID> types;
    if (!ChannelTypes(source.scenePath, types, error)) {
        return -1;
    }
    return ChosenIndex(source.scenePath, types, source.sceneIndex, error);
}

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
