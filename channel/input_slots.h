// The six input slots of a material channel and the kind test that guards
// every typed call on an input. Internal to the module.
//
// Defined here so that they inline into the evaluation, where the slot is a
// constant: out of line they cost an evaluation about a tenth more
// instructions than the bare host calls (scripts/cost-floor.sh).
#pragma once

#include "host/guids.h"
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

// The default vector as three floats of its own: a host's D3DXVECTOR3 may
// have constructors (the Direct3D helper header's has), which a constant
// table cannot hold.
struct DefaultVector {
    float x;
    float y;
    float z;
};

// What construction declares for each slot, and the value OneTimeInitialize
// writes into its input (SetNewMaterial hands the values of kPower to
// kTextureBlendFactor to numbers 9 to 11).
struct Declaration {
    // With its NUL and zeros behind it, so that it is copied as a whole
    // field of a known size.
    char displayName[24];
    bool isVector;
    DefaultVector defaultVector;
    float defaultValue;
};

// clang-format off
inline constexpr Declaration kDeclarations[kCount] = {
    {"Diffuse",              true,  {1.0f, 1.0f, 1.0f}, 0.0f},
    {"Emmisive",             true,  {0.0f, 0.0f, 0.0f}, 0.0f},
    {"Specular",             true,  {0.0f, 0.0f, 0.0f}, 0.0f},
    {"Power",                false, {},                 20.0f},
    {"Alpha Diffuse",        false, {},                 0.0f},
    {"Texture Blend Factor", false, {},                 0.0f},
};
// clang-format on

// True when input's type record names the kind that slot declares. An input
// of another kind is treated as absent, so it never receives an operation
// of the wrong type.
inline bool IsOfSlotKind(Qor_Channel& input, int slot) {
    const GUID& expected = slot <= kSpecular ? kValueVectorChannelGuid : kValueChannelGuid;
    return SameGuid(input.GetChannelType().kindGuid, expected);
}

// The input in slot of channel, when present and of the slot's kind; else null.
inline Qor_Channel* InputOfSlotKind(Qor_Channel& channel, int slot) {
    Qor_Channel* input = channel.GetChild(slot);
    return input != nullptr && IsOfSlotKind(*input, slot) ? input : nullptr;
}

// The input in slot of channel, when present and a "Value Vector"; else null.
inline ValueVectorChannel* VectorInput(Qor_Channel& channel, int slot) {
    return static_cast<ValueVectorChannel*>(InputOfSlotKind(channel, slot));
}

// The input in slot of channel, when present and a "Value"; else null.
inline ValueChannel* ValueInput(Qor_Channel& channel, int slot) {
    return static_cast<ValueChannel*>(InputOfSlotKind(channel, slot));
}

}  // namespace material_slots
