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

}  // namespace

const InputValues kValueInputs = {
    {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 12.0f, 0.35f, 0.45f,
};

const float kValuesFromInputs[12] = {0.1f, 0.2f, 0.3f, 0.4f,  0.5f,  0.6f,
                                     0.7f, 0.8f, 0.9f, 12.0f, 0.35f, 0.45f};

const float kStoredAlphaDiffuse = 0.125f;
const float kStoredTextureBlendFactor = 0.0625f;
const float kStoredValues[12] = {100, 101, 102, 112, 113, 114, 108, 109, 110, 116, 0.125f, 0.0625f};

const int kRoutedNumber = 4;
const float kRoutedValue = 0.5f;
const Journal kRoutedSet = JournalOf(kRouted);

const int kBadNumbers[] = {-1, -3, 12, 100};
const int kBadNumberCount = sizeof kBadNumbers / sizeof kBadNumbers[0];

}  // namespace behaviour
