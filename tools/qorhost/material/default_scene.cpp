#include "tools/qorhost/material/default_scene.h"

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "hostlib/type_records.h"
#include "plugin/module_guids.h"
#include "tools/qorhost/material/declared_inputs.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

namespace {

// Writes into the inputs of the slots material declares; keeps the first
// value that found no input to go into.
struct InputWriter {
    Qor_Channel& material;
    std::vector<DeclaredSlot> slots;
    std::string unwritten;

    // Into the input of the slot declared under name, when that slot takes
    // kind.
    void Write(const char* name, InputKind kind, const Components& value) {
        const DeclaredSlot* declared = FindDeclared(slots, name);
        Qor_Channel* input = declared != nullptr && declared->kind == kind
                                 ? LinkedInput(material, *declared)
                                 : nullptr;
        if (input == nullptr) {
            if (unwritten.empty()) {
                const ChannelType type = kind == InputKind::kVector
                                             ? hostlib::ValueVectorChannelType()
                                             : hostlib::ValueChannelType();
                unwritten = std::string("the channel declares no input \"") + name +
                            "\" of type \"" + type.name + "\" that the host made";
            }
            return;
        }
        HoldComponents(*input, kind, value);
    }
    void Write(const char* name, const std::optional<D3DXVECTOR3>& value) {
        if (value) {
            Write(name, InputKind::kVector, {value->x, value->y, value->z});
        }
    }
    void Write(const char* name, const std::optional<float>& value) {
        if (value) {
            Write(name, InputKind::kValue, {*value, 0.0f, 0.0f});
        }
    }
};

// What the input of the slot declared under name holds, when that slot
// takes kind and an input of the host's own is linked there.
std::optional<Components> Held(const Qor_Channel& material, const std::vector<DeclaredSlot>& slots,
                               const char* name, InputKind kind) {
    const DeclaredSlot* declared = FindDeclared(slots, name);
    const Qor_Channel* input =
        declared != nullptr && declared->kind == kind ? LinkedInput(material, *declared) : nullptr;
    if (input == nullptr) {
        return std::nullopt;
    }
    return HeldComponents(*input, kind);
}

std::optional<D3DXVECTOR3> HeldVector(const Qor_Channel& material,
                                      const std::vector<DeclaredSlot>& slots, const char* name) {
    const std::optional<Components> held = Held(material, slots, name, InputKind::kVector);
    return held ? std::optional<D3DXVECTOR3>(D3DXVECTOR3{(*held)[0], (*held)[1], (*held)[2]})
                : std::nullopt;
}

std::optional<float> HeldValue(const Qor_Channel& material, const std::vector<DeclaredSlot>& slots,
                               const char* name) {
    const std::optional<Components> held = Held(material, slots, name, InputKind::kValue);
    return held ? std::optional<float>((*held)[0]) : std::nullopt;
}

}  // namespace

MaterialInputs ReadInputs(const Qor_Channel& material) {
    const std::vector<DeclaredSlot> slots = DeclaredSlots(material);
    MaterialInputs values;
    values.diffuse = HeldVector(material, slots, "Diffuse");
    values.emissive = HeldVector(material, slots, "Emmisive");
    values.specular = HeldVector(material, slots, "Specular");
    values.power = HeldValue(material, slots, "Power");
    values.alpha = HeldValue(material, slots, "Alpha Diffuse");
    values.textureFactor = HeldValue(material, slots, "Texture Blend Factor");
    return values;
}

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

bool WriteInputs(Qor_Channel& material, const MaterialInputs& values, std::string* error) {
    InputWriter writer{material, DeclaredSlots(material), {}};
    writer.Write("Diffuse", values.diffuse);
    writer.Write("Emmisive", values.emissive);
    writer.Write("Specular", values.specular);
    writer.Write("Power", values.power);
    writer.Write("Alpha Diffuse", values.alpha);
    writer.Write("Texture Blend Factor", values.textureFactor);
    if (!writer.unwritten.empty()) {
        *error = writer.unwritten;
        return false;
    }
    return true;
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
