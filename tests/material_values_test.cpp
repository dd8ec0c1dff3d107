// Material values by number: the routing to inputs or stored values, and
// setting whole materials.

#include <gtest/gtest.h>

#include "tests/support/behaviour_bench.h"
// A case prints as its name.
#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"

namespace {

// The suites' names, as the labels know them.
class MaterialValues : public testing::Test {};

// The checks written once (tests/behaviour/) run here on the reference host.

// Every number with all six inputs present: the value the input answers.
TEST_F(MaterialValues, GettersReadTheInputsWhenAllArePresent) {
    RunCheck(behaviour::CheckValuesFromInputs);
}

// Every number straight from the stored values, the colour order being
// diffuse, emissive, specular (not the order of the material's members).
TEST_F(MaterialValues, InternalGettersReadTheStoredValues) {
    RunCheck(behaviour::CheckStoredValues);
}

TEST_F(MaterialValues, SettingAVectorNumberGoesToItsComponent) {
    RunCheck(behaviour::CheckRoutedSet);
}

TEST_F(MaterialValues, AnInputOfAnotherKindIsOnlyAskedItsType) {
    RunCheck(behaviour::CheckValuesThroughAnotherKind);
}

class BadNumbers : public MaterialValues, public testing::WithParamInterface<int> {};

TEST_P(BadNumbers, AreIgnoredAndReadAsZero) { RunCheck(behaviour::CheckBadNumber, GetParam()); }

INSTANTIATE_TEST_SUITE_P(OutsideZeroToEleven, BadNumbers,
                         testing::ValuesIn(behaviour::kBadNumbers,
                                           behaviour::kBadNumbers + behaviour::kBadNumberCount));

class SettingANumber : public MaterialValues,
                       public testing::WithParamInterface<behaviour::ValueSetCase> {};

TEST_P(SettingANumber, StoresFeedsAndAnswersAsTheTableSays) {
    RunCheck(behaviour::CheckSettingANumber, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingANumber,
                         testing::ValuesIn(behaviour::kValueSetCases,
                                           behaviour::kValueSetCases +
                                               behaviour::kValueSetCaseCount),
                         CaseName());

class SettingANewMaterial : public MaterialValues,
                            public testing::WithParamInterface<behaviour::NewMaterialCase> {};

TEST_P(SettingANewMaterial, StoresItAndFeedsTheInputsPresent) {
    RunCheck(behaviour::CheckSettingANewMaterial, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Inputs, SettingANewMaterial,
                         testing::ValuesIn(behaviour::kNewMaterialCases,
                                           behaviour::kNewMaterialCases +
                                               behaviour::kNewMaterialCaseCount),
                         CaseName());

TEST_F(MaterialValues, SetMaterialStructWritesOnlyTheMaterial) {
    RunCheck(behaviour::CheckSettingTheMaterialStruct);
}

}  // namespace
