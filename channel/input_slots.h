// The six input slots of a material channel and the kind test that guards
// every typed call on an input. Internal to the module.
#pragma once

#include "host/platform/guid.h"
#include "host/qor_channel.h"
#include "host/value_channels.h"

namespace material_slots {

enum Slot : int {
    kDiffuse = 0,
    kEmissive = 1,
    kSpecular = 2,
    kPower = 3,
    kAlphaDiffuse = 4,
    kTextureBlendFactor = 5,
};

inline constexpr int kCount = 6;

// True when input's type record names the kind that slot declares. An input
// of another kind is treated as absent, so it never receives an operation
// of the wrong type.
bool IsOfSlotKind(Qor_Channel& input, int slot);

// The input in slot of channel, when present and a "Value Vector"; else null.
ValueVectorChannel* VectorInput(Qor_Channel& channel, int slot);
// The input in slot of channel, when present and a "Value"; else null.
ValueChannel* ValueInput(Qor_Channel& channel, int slot);

}  // namespace material_slots
