// Material values by number: the routing to the inputs and the stored values.

#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

namespace {

const char* const kRouted[] = {
    "GetChild(1)",
    "GetChild(1)",
    "Emmisive.GetChannelType",
    "Emmisive.SetComponent(1, 0.5)",
};

// kValueInputs, as the inputs hold them after a case that feeds none.
constexpr InputValues kUntouchedInputs = {
    {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 12.0f, 0.35f, 0.45f,
};

}  // namespace

const InputValues kValueInputs = kUntouchedInputs;

const float kValuesFromInputs[12] = {0.1f, 0.2f, 0.3f, 0.4f,  0.5f,  0.6f,
                                     0.7f, 0.8f, 0.9f, 12.0f, 0.35f, 0.45f};

const float kStoredAlphaDiffuse = 0.125f;
const float kStoredTextureBlendFactor = 0.0625f;
const float kStoredValues[12] = {100, 101, 102, 112, 113, 114, 108, 109, 110, 116, 0.125f, 0.0625f};

const int kRoutedNumber = 4;
const float kRoutedValue = 0.5f;
const Journal kRoutedSet = JournalOf(kRouted);

const AnotherKindCase kValuesThroughAnotherKind = {
    0,
    {0.5f, 1.5f, 2.5f},
    {0.5f, 1.5f, 2.5f, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
    "Power.",
    "Power.GetChannelType",
};

const int kBadNumbers[] = {-1, -3, 12, 100};
const int kBadNumberCount = sizeof kBadNumbers / sizeof kBadNumbers[0];

const ValueSetCase kValueSetCases[] = {
    // Without the "Emmisive" input every number is stored and, where its
    // input is there, fed to it too; the getter then reads the stored value.
    {"NoEmissiveInputDiffuseRed",
     0x3Du,
     false,
     false,
     0,
     0.75f,
     SetCalls::kAny,
     {0.75f, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
     0.125f,
     0.0625f,
     {{0.75f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 12.0f, 0.35f, 0.45f},
     0.75f},
    {"NoEmissiveInputTextureFactor",
     0x3Du,
     false,
     false,
     11,
     0.5f,
     SetCalls::kAny,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
     0.125f,
     0.5f,
     {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 12.0f, 0.35f, 0.5f},
     0.5f},
    {"NoEmissiveInputItsOwnNumber",
     0x3Du,
     false,
     false,
     4,
     0.5f,
     SetCalls::kSlotLookupsOnly,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 0.5f, 114, 115, 116},
     0.125f,
     0.0625f,
     kUntouchedInputs,
     0.5f},
    // A component the input refuses stays in the material; the input is read.
    {"RefusedComponent",
     0x3Fu,
     true,
     false,
     7,
     0.5f,
     SetCalls::kAny,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 0.5f, 110, 111, 112, 113, 114, 115, 116},
     0.125f,
     0.0625f,
     kUntouchedInputs,
     0.8f},
    // With every input there a scalar number reaches its input alone.
    {"ScalarNumberToItsInput",
     0x3Fu,
     false,
     false,
     10,
     0.25f,
     SetCalls::kAny,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
     0.125f,
     0.0625f,
     {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 12.0f, 0.25f, 0.45f},
     0.35f},
    // The internal setters write the stored value alone, in the colour order
    // diffuse, emissive, specular; number 3 is emissive red, not diffuse alpha.
    {"InternalEmissiveRed",
     0x3Fu,
     false,
     true,
     3,
     0.5f,
     SetCalls::kNone,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 0.5f, 113, 114, 115, 116},
     0.125f,
     0.0625f,
     kUntouchedInputs,
     0.4f},
    {"InternalSpecularRed",
     0x3Fu,
     false,
     true,
     6,
     0.5f,
     SetCalls::kNone,
     {100, 101, 102, 103, 104, 105, 106, 107, 0.5f, 109, 110, 111, 112, 113, 114, 115, 116},
     0.125f,
     0.0625f,
     kUntouchedInputs,
     0.7f},
    {"InternalAlphaDiffuse",
     0x3Fu,
     false,
     true,
     10,
     0.5f,
     SetCalls::kNone,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
     0.5f,
     0.0625f,
     kUntouchedInputs,
     0.35f},
};
const int kValueSetCaseCount = sizeof kValueSetCases / sizeof kValueSetCases[0];

const float kNewMaterialArgument[17] = {200, 201, 202, 203, 204, 205, 206, 207, 208,
                                        209, 210, 211, 212, 213, 214, 215, 216};

const NewMaterialCase kNewMaterialCases[] = {
    // The power and both stored floats take the input defaults.
    {"NoInputs",
     0x00u,
     {200, 201, 202, 203, 1, 1, 1, 0, 208, 209, 210, 211, 212, 213, 214, 215, 20},
     0.0f,
     0.0f,
     kUntouchedInputs},
    // The inputs get the colours, the power default and 0; the material
    // keeps the power given, the stored floats stay.
    {"AllInputs",
     0x3Fu,
     {200, 201, 202, 203, 1, 1, 1, 0, 208, 209, 210, 211, 212, 213, 214, 215, 216},
     0.125f,
     0.0625f,
     {{200, 201, 202}, {212, 213, 214}, {208, 209, 210}, 20.0f, 0.0f, 0.0f}},
};
const int kNewMaterialCaseCount = sizeof kNewMaterialCases / sizeof kNewMaterialCases[0];

const MaterialStructCase kMaterialStruct = {
    {0.1f, 0.2f, 0.3f},
    {0.4f, 0.5f, 0.6f},
    {0.7f, 0.8f, 0.9f},
    5.0f,
    {0.1f, 0.2f, 0.3f, 0.0f, 1, 1, 1, 0, 0.7f, 0.8f, 0.9f, 0.0f, 0.4f, 0.5f, 0.6f, 0.0f, 5.0f},
};

}  // namespace behaviour
