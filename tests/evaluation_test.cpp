// Evaluation: what CallChannel, SetMaterial and GetMaterial read from the
// inputs, write into the material and hand to the device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/behaviour/check_support.h"
#include "tests/support/behaviour_bench.h"
#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using Lines = std::vector<std::string>;

// A bench whose inputs hold the evaluation's values.
class Evaluation : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(bench, nullptr);
        behaviour::Hold(*bench, behaviour::kEvaluationInputs);
    }

    ReferenceBenches benches;
    std::unique_ptr<behaviour::Bench> bench{benches.Make(behaviour::BenchHost::kDevice)};
};

// The checks written once (tests/behaviour/) run here on the reference host;
// the suites' names and cases are as they were.
TEST_F(Evaluation, MakesTheCallsInOrderAndFillsTheMaterial) {
    RunCheck(behaviour::CheckFirstEvaluation);
}

TEST_F(Evaluation, LaterCallsInAFrameReadOnlyThePower) {
    RunCheck(behaviour::CheckLaterEvaluation);
}

class FromStoredValues : public testing::TestWithParam<behaviour::StoredEvaluationCase> {};

TEST_P(FromStoredValues, ReadsOnlyTheInputsOfTheirKind) {
    RunCheck(behaviour::CheckFromStoredValues, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Slots, FromStoredValues,
                         testing::ValuesIn(behaviour::kStoredEvaluationCases,
                                           behaviour::kStoredEvaluationCases +
                                               behaviour::kStoredEvaluationCaseCount),
                         CaseName());

class WithoutADevice : public testing::TestWithParam<behaviour::NoDeviceCase> {};

TEST_P(WithoutADevice, UpdatesTheMaterialAndStops) {
    RunCheck(behaviour::CheckWithoutADevice, GetParam());
}

TEST_P(WithoutADevice, GetMaterialAnswersTheUpdatedMaterial) {
    RunCheck(behaviour::CheckGetMaterialWithoutADevice, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Hosts, WithoutADevice,
                         testing::ValuesIn(behaviour::kNoDeviceCases,
                                           behaviour::kNoDeviceCases +
                                               behaviour::kNoDeviceCaseCount),
                         CaseName());

TEST_F(Evaluation, GetMaterialAppliesAndAnswersTheMaterial) {
    const D3DMATERIAL8 answered = bench->channel->GetMaterial();
    EXPECT_TRUE(SameBits(answered, bench->channel->material));
    EXPECT_EQ(answered.Diffuse.r, 0.1f);
    EXPECT_EQ(answered.Ambient.g, 1.0f);
    EXPECT_EQ(bench->recorder->MaterialCount(), 1u);
    EXPECT_TRUE(SameBits(bench->recorder->LastMaterial(), answered));
}

TEST(SetMaterial, HasExactlyTheEffectOfCallChannel) {
    MaterialWorld called;
    MaterialWorld set;
    called.channel->CallChannel();
    set.channel->SetMaterial();
    EXPECT_EQ(set.TakeJournal(), called.TakeJournal());
    EXPECT_TRUE(SameBits(set.channel->material, called.channel->material));
}

class SpecularSwitch : public testing::TestWithParam<behaviour::SpecularCase> {};

TEST_P(SpecularSwitch, FollowsTheOrderedComparisonWithZero) {
    RunCheck(behaviour::CheckSpecularSwitch, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Colours, SpecularSwitch,
                         testing::ValuesIn(behaviour::kSpecularCases,
                                           behaviour::kSpecularCases +
                                               behaviour::kSpecularCaseCount),
                         CaseName());

TEST_F(Evaluation, ASecondRequestAnsweringNoDeviceStillSetsTheTextureFactor) {
    RunCheck(behaviour::CheckSecondRequestWithoutDevice);
}

TEST_F(Evaluation, TheMaterialGoesToTheDeviceTheSecondRequestAnswered) {
    RunCheck(behaviour::CheckSecondRequestAnotherDevice);
}

// What any module must do: each answer is the case's byte with the product
// formed exactly or in single precision, nothing below the alpha byte, and
// one choice on both paths across every case.
TEST(TextureFactor, CarriesTheTruncatedProductInTheAlphaByteByOneChoice) {
    RunCheck(behaviour::CheckTextureFactor);
}

// This module's choice, which the rule leaves open: the product is formed
// exactly, in double, where the product of a float and 255 has no rounding.
class TheModulesFactorChoice : public testing::TestWithParam<behaviour::FactorCase> {};

TEST_P(TheModulesFactorChoice, IsTheExactProduct) {
    ReferenceBenches benches;
    TestExpectations expect;
    const behaviour::FactorAnswers answers =
        behaviour::FactorAnswersFor(benches, expect, GetParam());
    ASSERT_TRUE(answers.valid);
    EXPECT_EQ(answers.fromInput, GetParam().alphaByte << 24) << "from the input";
    EXPECT_EQ(answers.stored, GetParam().alphaByte << 24) << "stored";
}

INSTANTIATE_TEST_SUITE_P(Factors, TheModulesFactorChoice,
                         testing::ValuesIn(behaviour::kFactorCases,
                                           behaviour::kFactorCases + behaviour::kFactorCaseCount),
                         CaseName());

}  // namespace
