#include "tools/qorhost/material/default_scene.h"

#include <cstring>

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "hostlib/value_inputs.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

namespace {

// The slot of material whose declaration bears displayName, as a host finds
// an input by what the channel declares; -1 when none does.
int DeclaredSlot(const Qor_Channel& material, const char* displayName) {
    for (int slot = 0; slot < material.ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = material.ChildDeclaration(slot);
        if (declaration != nullptr && std::strncmp(declaration->displayName, displayName,
                                                   sizeof declaration->displayName) == 0) {
            return slot;
        }
    }
    return -1;
}

// The input linked to the slot declared as displayName, when it is of the
// kind (type GUID) that slot declares and that the value needs.
Qor_Channel* DeclaredInput(const Qor_Channel& material, const char* displayName, const GUID& kind) {
    const int slot = DeclaredSlot(material, displayName);
    if (slot < 0 || !SameGuid(material.ChildDeclaration(slot)->childType.typeGuid, kind)) {
        return nullptr;
    }
    Qor_Channel* input = material.LinkedChild(slot);
    return input != nullptr && SameGuid(input->TypeRecord().typeGuid, kind) ? input : nullptr;
}

void WriteVector(Qor_Channel& material, const char* displayName,
                 const std::optional<D3DXVECTOR3>& value) {
    Qor_Channel* input = DeclaredInput(material, displayName, kValueVectorChannelGuid);
    if (value && input != nullptr) {
        static_cast<hostlib::HeldVector*>(input)->Hold(*value);
    }
}

void WriteValue(Qor_Channel& material, const char* displayName, const std::optional<float>& value) {
    Qor_Channel* input = DeclaredInput(material, displayName, kValueChannelGuid);
    if (value && input != nullptr) {
        static_cast<hostlib::HeldValue*>(input)->Hold(*value);
    }
}

}  // namespace

void RegisterModule(refhost::Host& host, const refhost::ModuleLibrary& module) {
    module.RegisterWith(host);
}

Qor_Channel* BuildDefaultScene(refhost::Host& host, const refhost::ModuleLibrary& module,
                               std::string* error) {
    RegisterModule(host, module);
    Qor_Channel* material = host.Adopt(CreateChannel(module, error), *module.GetType());
    if (material == nullptr) {
        return nullptr;
    }
    if (!host.CreateInputs(*material, error)) {
        return nullptr;
    }
    Qor_List dependencies;
    material->DoDependencyInit(&dependencies);
    material->OneTimeInitialize();
    return material;
}

void WriteInputs(Qor_Channel& material, const MaterialInputs& values) {
    WriteVector(material, "Diffuse", values.diffuse);
    WriteVector(material, "Emmisive", values.emissive);
    WriteVector(material, "Specular", values.specular);
    WriteValue(material, "Power", values.power);
    WriteValue(material, "Alpha Diffuse", values.alpha);
    WriteValue(material, "Texture Blend Factor", values.textureFactor);
}

Qor_Channel* FindMaterialChannel(const refhost::Host& host) {
    for (Qor_Channel* channel : host.Channels()) {
        if (SameGuid(channel->TypeRecord().typeGuid, kMaterialChannelGuid)) {
            return channel;
        }
    }
    return nullptr;
}

}  // namespace qorhost
