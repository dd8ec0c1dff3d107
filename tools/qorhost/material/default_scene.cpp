/*
 * Builds a material channel with its inputs inside a host, and copies MaterialInputs to and from
 * the inputs of such a channel. Reading and writing both walk the values with ForEachInput and
 * find each input through InputNamed, so they agree on which slot a name means. The inputs must
 * have been created before WriteInputs can find them, which BuildDefaultScene does before it
 * initializes the channel.
 */
#include "tools/qorhost/material/default_scene.h"

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "plugin/module_guids.h"
#include "tools/qorhost/material/declared_inputs.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

namespace {

// The input of the slot declared under name, when that slot takes kind and
// an input of the host's own is linked there; else null.
Qor_Channel* InputNamed(const Qor_Channel& material, const std::vector<DeclaredSlot>& slots,
                        const char* name, InputKind kind) {
    // Only the first slot of that name is considered: if its kind differs, a later slot with the
    // same name is not tried.
    const DeclaredSlot* declared = FindDeclared(slots, name);
    return declared != nullptr && declared->kind == kind ? LinkedInput(material, *declared)
                                                         : nullptr;
}

}  // namespace

MaterialInputs ReadInputs(const Qor_Channel& material) {
    const std::vector<DeclaredSlot> slots = DeclaredSlots(material);
    MaterialInputs values;
    ForEachInput(values, [&](const char* name, auto& value) {
        // KindOf picks its overload by the optional's type, not its content, so it works on values
        // that are still unset.
        if (const Qor_Channel* input = InputNamed(material, slots, name, KindOf(value))) {
            AssignComponents(value, HeldComponents(*input, KindOf(value)));
        }
    });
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
    // On failure the channel is not destroyed here, because the host has already adopted it.
    if (!host.CreateInputs(*material, error)) {
        return nullptr;
    }
    // The list lives only for this call, and what the channel adds to it is not read here.
    Qor_List dependencies;
    material->DoDependencyInit(&dependencies);
    material->OneTimeInitialize();
    return material;
}

bool WriteInputs(Qor_Channel& material, const MaterialInputs& values, std::string* error) {
    const std::vector<DeclaredSlot> slots = DeclaredSlots(material);
    std::string unwritten;
    ForEachInput(values, [&](const char* name, const auto& value) {
        if (!value) {
            // Leaves the lambda only, so the walk goes on with the next value.
            return;
        }
        if (Qor_Channel* input = InputNamed(material, slots, name, KindOf(value))) {
            HoldComponents(*input, KindOf(value), ComponentsOf(*value));
        } else if (unwritten.empty()) {
            // Later misses do not overwrite the first one, and the walk continues so that the
            // remaining values are still written.
            unwritten = NoInputFor(name, KindOf(value));
        }
    });
    if (!unwritten.empty()) {
        *error = unwritten;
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
