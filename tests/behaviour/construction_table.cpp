// Construction and set-up of a material channel.

#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

// The same text stands inside the debugMessage line of kWithoutGraphics, so the two must change
// together.
const char kNoGraphicsMessage[] = "Couldn't initialize Direct Graphics !";

namespace {

// Lines are compared as whole strings and in order, so the spelling "Emmisive" and the escaped
// quotes are part of what is expected. The graphics channel is asked for before the children are
// declared, and the name is set last.
const char* const kWithGraphics[] = {
    "Qor_Channel()",
    "GetChannelByGuid({E2D1C95B-1B84-4D94-A373-BEBABADF7AEE}, 0)",
    "SetChildCreationCount(6)",
    "SetChildCreateType(\"Diffuse\", 0)",
    "SetChildCreateType(\"Emmisive\", 1)",
    "SetChildCreateType(\"Specular\", 2)",
    "SetChildCreateType(\"Power\", 3)",
    "SetChildCreateType(\"Alpha Diffuse\", 4)",
    "SetChildCreateType(\"Texture Blend Factor\", 5)",
    "SetChannelName(\"DX8 Material\")",
};

// Differs from kWithGraphics by the third line alone: without a graphics channel, construction
// reports the message and then declares all six children as usual.
const char* const kWithoutGraphics[] = {
    "Qor_Channel()",
    "GetChannelByGuid({E2D1C95B-1B84-4D94-A373-BEBABADF7AEE}, 0)",
    "debugMessage(\"Couldn't initialize Direct Graphics !\")",
    "SetChildCreationCount(6)",
    "SetChildCreateType(\"Diffuse\", 0)",
    "SetChildCreateType(\"Emmisive\", 1)",
    "SetChildCreateType(\"Specular\", 2)",
    "SetChildCreateType(\"Power\", 3)",
    "SetChildCreateType(\"Alpha Diffuse\", 4)",
    "SetChildCreateType(\"Texture Blend Factor\", 5)",
    "SetChannelName(\"DX8 Material\")",
};

// Each present input takes three calls: the slot look-up, the type question, then the write of its
// default. The defaults are a white diffuse, a power of 20 and zero for the rest.
const char* const kSetUpAll[] = {
    "GetChild(0)",
    "Diffuse.GetChannelType",
    "Diffuse.SetVector(1, 1, 1)",
    "GetChild(1)",
    "Emmisive.GetChannelType",
    "Emmisive.SetVector(0, 0, 0)",
    "GetChild(2)",
    "Specular.GetChannelType",
    "Specular.SetVector(0, 0, 0)",
    "GetChild(3)",
    "Power.GetChannelType",
    "Power.SetValue(20)",
    "GetChild(4)",
    "Alpha Diffuse.GetChannelType",
    "Alpha Diffuse.SetValue(0)",
    "GetChild(5)",
    "Texture Blend Factor.GetChannelType",
    "Texture Blend Factor.SetValue(0)",
};

// An empty slot costs only its look-up, and the remaining slots are still visited.
const char* const kSetUpNone[] = {
    "GetChild(0)", "GetChild(1)", "GetChild(2)", "GetChild(3)", "GetChild(4)", "GetChild(5)",
};

const char* const kSetUpPowerAndFactor[] = {
    "GetChild(0)",
    "GetChild(1)",
    "GetChild(2)",
    "GetChild(3)",
    "Power.GetChannelType",
    "Power.SetValue(20)",
    "GetChild(4)",
    "GetChild(5)",
    "Texture Blend Factor.GetChannelType",
    "Texture Blend Factor.SetValue(0)",
};

// Slots 0 and 3 stop after the type question, because the input found there is not of the slot's
// kind and gets no default. The other four are written as usual.
const char* const kSetUpOtherKinds[] = {
    "GetChild(0)",
    "Power.GetChannelType",
    "GetChild(1)",
    "Emmisive.GetChannelType",
    "Emmisive.SetVector(0, 0, 0)",
    "GetChild(2)",
    "Specular.GetChannelType",
    "Specular.SetVector(0, 0, 0)",
    "GetChild(3)",
    "Diffuse.GetChannelType",
    "GetChild(4)",
    "Alpha Diffuse.GetChannelType",
    "Alpha Diffuse.SetValue(0)",
    "GetChild(5)",
    "Texture Blend Factor.GetChannelType",
    "Texture Blend Factor.SetValue(0)",
};

}  // namespace

// JournalOf takes the count from the array's length, so adding a line to a journal needs no other
// edit.
const Journal kConstructionWithGraphics = JournalOf(kWithGraphics);
const Journal kConstructionWithoutGraphics = JournalOf(kWithoutGraphics);

// Zero but for the white ambient (1, 1, 1, 0).
const std::uint32_t kConstructedMaterial[17] = {
    0, 0, 0, 0, 0x3F800000u, 0x3F800000u, 0x3F800000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// In the order textureBlendFactor, alphaDiffuse. Compared as bits, zero here means positive zero
// only.
const std::uint32_t kConstructedStoredFloats[2] = {0, 0};

// Bit n stands for slot n: 0x3F fills slots 0 to 5, and 0x28 is 0x08 + 0x20, slots 3 and 5. Each
// mask must agree with the journal beside it.
const SetUpCase kSetUpCases[] = {
    {"All", 0x3Fu, JournalOf(kSetUpAll)},
    {"None", 0x00u, JournalOf(kSetUpNone)},
    {"PowerAndFactorOnly", 0x28u, JournalOf(kSetUpPowerAndFactor)},
};
const int kSetUpCaseCount = sizeof kSetUpCases / sizeof kSetUpCases[0];

const Journal kSetUpWithInputsOfAnotherKind = JournalOf(kSetUpOtherKinds);

}  // namespace behaviour
