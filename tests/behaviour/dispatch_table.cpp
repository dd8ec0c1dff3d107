// The channel's calls among its own operations, through its table.

#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

namespace {

const char* const kCallChannel[] = {"CallChannel"};

// Every number in order, the colours from the material given, then the
// input defaults of the power, the alpha and the factor.
const char* const kSetNewMaterial[] = {
    "SetMaterialValue(0, 0.125)", "SetMaterialValue(1, 0.25)", "SetMaterialValue(2, 0.375)",
    "SetMaterialValue(3, 1.125)", "SetMaterialValue(4, 1.25)", "SetMaterialValue(5, 1.375)",
    "SetMaterialValue(6, 2.125)", "SetMaterialValue(7, 2.25)", "SetMaterialValue(8, 2.375)",
    "SetMaterialValue(9, 20)",    "SetMaterialValue(10, 0)",   "SetMaterialValue(11, 0)",
};

// Without inputs, slot 1 is empty (the stored value is written) and so is
// the number's own slot (written again).
const char* const kSetMaterialValue[] = {
    "SetInternalMaterialValue(4, 0.5)",
    "SetInternalMaterialValue(4, 0.5)",
};

const char* const kGetMaterialValue[] = {"GetInternalMaterialValue(7)"};

}  // namespace

const DispatchCase kDispatchCases[] = {
    {"SetMaterialReachesCallChannel", DispatchStart::kSetMaterial, JournalOf(kCallChannel)},
    {"GetMaterialReachesCallChannel", DispatchStart::kGetMaterial, JournalOf(kCallChannel)},
    {"SetNewMaterialReachesSetMaterialValue", DispatchStart::kSetNewMaterial,
     JournalOf(kSetNewMaterial)},
    {"SetMaterialValueReachesSetInternalMaterialValue", DispatchStart::kSetMaterialValue,
     JournalOf(kSetMaterialValue)},
    {"GetMaterialValueReachesGetInternalMaterialValue", DispatchStart::kGetMaterialValue,
     JournalOf(kGetMaterialValue)},
};
const int kDispatchCaseCount = sizeof kDispatchCases / sizeof kDispatchCases[0];

const float kDispatchDiffuse[4] = {0.125f, 0.25f, 0.375f, 0.5f};
const float kDispatchEmissive[4] = {1.125f, 1.25f, 1.375f, 1.5f};
const float kDispatchSpecular[4] = {2.125f, 2.25f, 2.375f, 2.5f};

}  // namespace behaviour
