#include "tools/qorhost/material/default_scene.h"

#include "host/guids.h"
#include "refhost/dependency_list.h"
#include "refhost/value_inputs.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

namespace {

enum Slot { kDiffuse, kEmissive, kSpecular, kPower, kAlphaDiffuse, kTextureBlendFactor };

void WriteVector(Qor_Channel& material, int slot, const std::optional<D3DXVECTOR3>& value) {
    Qor_Channel* input = material.LinkedChild(slot);
    if (value && input != nullptr &&
        SameGuid(input->TypeRecord().typeGuid, kValueVectorChannelGuid)) {
        static_cast<refhost::HeldVector*>(input)->Hold(*value);
    }
}

void WriteValue(Qor_Channel& material, int slot, const std::optional<float>& value) {
    Qor_Channel* input = material.LinkedChild(slot);
    if (value && input != nullptr && SameGuid(input->TypeRecord().typeGuid, kValueChannelGuid)) {
        static_cast<refhost::HeldValue*>(input)->Hold(*value);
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
    WriteVector(material, kDiffuse, values.diffuse);
    WriteVector(material, kEmissive, values.emissive);
    WriteVector(material, kSpecular, values.specular);
    WriteValue(material, kPower, values.power);
    WriteValue(material, kAlphaDiffuse, values.alpha);
    WriteValue(material, kTextureBlendFactor, values.textureFactor);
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
