/*
 * Turns a channel's declarations into a list of named, typed slots, and moves floats in and out of
 * the inputs linked there. DeclaredSlots builds the list, FindDeclared searches it, and
 * LinkedInput goes from an entry to the live input once its type has been checked. HoldComponents
 * and HeldComponents then cast that input by kind without checking again, so they must be given
 * the kind LinkedInput confirmed. Nothing is kept between calls.
 */
#include "tools/qorhost/material/declared_inputs.h"

#include <cstring>

#include "host/guids.h"
#include "hostlib/type_records.h"
#include "hostlib/value_inputs.h"

namespace qorhost {

namespace {

InputKind KindOfType(const GUID& type) {
    if (SameGuid(type, kValueVectorChannelGuid)) {
        return InputKind::kVector;
    }
    if (SameGuid(type, kValueChannelGuid)) {
        return InputKind::kValue;
    }
    return InputKind::kOther;
}

}  // namespace

int ComponentCount(InputKind kind) {
    switch (kind) {
        case InputKind::kVector: return 3;
        case InputKind::kValue: return 1;
        case InputKind::kOther: break;
    }
    return 0;
}

std::string NoInputFor(const char* name, InputKind kind) {
    // Anything but kVector is described with the value channel's type name; kOther has no wording
    // of its own.
    const ChannelType type = kind == InputKind::kVector ? hostlib::ValueVectorChannelType()
                                                        : hostlib::ValueChannelType();
    return std::string("the channel declares no input \"") + name + "\" of type \"" + type.name +
           "\" that the host made";
}

std::vector<DeclaredSlot> DeclaredSlots(const Qor_Channel& channel) {
    std::vector<DeclaredSlot> slots;
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        // A skipped slot makes list positions differ from slot numbers: with only slots 0 and 2
        // declared, entry 1 has slot 2. That is why each entry carries its own number.
        if (declaration == nullptr) {
            continue;
        }
        const char* name = declaration->displayName;
        // The search is bounded by the field, so a name without a terminator is taken at full
        // field width and never read beyond it.
        const void* end = std::memchr(name, '\0', sizeof declaration->displayName);
        const std::size_t length =
            end != nullptr ? static_cast<const char*>(end) - name : sizeof declaration->displayName;
        slots.push_back(
            {slot, std::string(name, length), KindOfType(declaration->childType.typeGuid)});
    }
    return slots;
}

const DeclaredSlot* FindDeclared(const std::vector<DeclaredSlot>& slots, const std::string& name) {
    for (const DeclaredSlot& declared : slots) {
        if (declared.name == name) {
            return &declared;
        }
    }
    return nullptr;
}

Qor_Channel* LinkedInput(const Qor_Channel& channel, const DeclaredSlot& declared) {
    if (declared.kind == InputKind::kOther) {
        return nullptr;
    }
    // The declaration says only what the slot should take, so the type of the linked input itself
    // is compared too.
    Qor_Channel* input = channel.LinkedChild(declared.slot);
    // The host's inputs of a kind are the only channels of its type: that
    // makes the casts below sound.
    return input != nullptr && KindOfType(input->TypeRecord().typeGuid) == declared.kind ? input
                                                                                         : nullptr;
}

void HoldComponents(Qor_Channel& input, InputKind kind, const Components& components) {
    if (kind == InputKind::kVector) {
        static_cast<hostlib::HeldVector&>(input).Hold(
            {components[0], components[1], components[2]});
    } else if (kind == InputKind::kValue) {
        // Only the first component counts for a value; the other two are ignored.
        static_cast<hostlib::HeldValue&>(input).Hold(components[0]);
    }
}

Components HeldComponents(const Qor_Channel& input, InputKind kind) {
    if (kind == InputKind::kVector) {
        const D3DXVECTOR3 vector = static_cast<const hostlib::HeldVector&>(input).Held();
        return {vector.x, vector.y, vector.z};
    }
    if (kind == InputKind::kValue) {
        return {static_cast<const hostlib::HeldValue&>(input).Held(), 0.0f, 0.0f};
    }
    // Empty braces zero the whole array, so kOther reads as three zeros.
    return {};
}

}  // namespace qorhost
