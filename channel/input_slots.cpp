/*
 * Hands out a channel's input as its typed class once its kind GUID matches the slot, else null.
 */
#include "channel/input_slots.h"

#include "host/guids.h"

namespace material_slots {

bool IsOfSlotKind(Qor_Channel& input, int slot) {
    const GUID& expected = slot <= kSpecular ? kValueVectorChannelGuid : kValueChannelGuid;
    return SameGuid(input.GetChannelType().kindGuid, expected);
}

ValueVectorChannel* VectorInput(Qor_Channel& channel, int slot) {
    Qor_Channel* input = channel.GetChild(slot);
    // Null is tested first because IsOfSlotKind takes a reference.
    if (input == nullptr || !IsOfSlotKind(*input, slot)) {
        return nullptr;
    }
    return static_cast<ValueVectorChannel*>(input);
}

ValueChannel* ValueInput(Qor_Channel& channel, int slot) {
    Qor_Channel* input = channel.GetChild(slot);
    if (input == nullptr || !IsOfSlotKind(*input, slot)) {
        return nullptr;
    }
    // The cast checks nothing itself, so slot must be 3 or higher: slot 2 would let a vector input
    // through.
    return static_cast<ValueChannel*>(input);
}

}  // namespace material_slots
