// Evaluation: what CallChannel, SetMaterial and GetMaterial read from the
// inputs, write into the material and hand to the device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using Lines = std::vector<std::string>;

class Evaluation : public testing::Test {
protected:
    void SetUp() override { HoldInputs(world, behaviour::kEvaluationInputs); }

    hostlib::DeviceGraphicsChannel& Graphics() { return *world.host.Graphics(); }

    MaterialWorld world;
};

TEST_F(Evaluation, MakesTheCallsInOrderAndFillsTheMaterial) {
    world.channel->CallChannel();

    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, LinesOf(behaviour::kFirstEvaluation)) << JournalText(journal);
    EXPECT_TRUE(
        SameBits(world.channel->material, MaterialOfFloats(behaviour::kFirstEvaluationMaterial)));
    EXPECT_TRUE(SameBits(world.host.Recorder()->LastMaterial(), world.channel->material));
}

TEST_F(Evaluation, LaterCallsInAFrameReadOnlyThePower) {
    world.channel->CallChannel();
    const D3DMATERIAL8 afterFirst = world.channel->material;
    HoldInputs(world, behaviour::kLaterInputs);
    world.TakeJournal();

    world.channel->CallChannel();

    D3DMATERIAL8 expected = afterFirst;
    expected.Power = behaviour::kLaterInputs.power;
    EXPECT_TRUE(SameBits(world.channel->material, expected));
    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, LinesOf(behaviour::kLaterEvaluation)) << JournalText(journal);

    world.NextFrame();
    world.channel->CallChannel();
    EXPECT_EQ(world.channel->material.Diffuse.r, 9.0f);
}

class FromStoredValues : public testing::TestWithParam<behaviour::StoredEvaluationCase> {};

TEST_P(FromStoredValues, ReadsOnlyTheInputsOfTheirKind) {
    const behaviour::StoredEvaluationCase& c = GetParam();
    MaterialWorld world;
    HoldInputs(world, behaviour::kEvaluationInputs);
    for (int slot = 0; slot < 6; ++slot) {
        if ((c.filledSlots & (1u << slot)) == 0) {
            world.EmptySlot(slot);
        }
    }
    if (c.otherKinds) {
        world.channel->LinkChild(0, world.power);
        world.channel->LinkChild(3, world.emissive);
    }
    Qor_Channel* const inputs[6] = {world.diffuse, world.emissive,     world.specular,
                                    world.power,   world.alphaDiffuse, world.textureBlendFactor};
    for (int slot = 0; slot < 6; ++slot) {
        ASSERT_TRUE(inputs[slot]->SetTypeRecord(
            behaviour::RecordUnder(c.records, slot, inputs[slot]->TypeRecord())));
    }
    world.channel->material = DistinctMaterial();
    world.channel->alphaDiffuse = behaviour::kStoredEvaluationAlpha;
    world.channel->textureBlendFactor = behaviour::kStoredEvaluationFactor;
    world.TakeJournal();

    world.channel->CallChannel();

    EXPECT_TRUE(SameBits(world.channel->material, MaterialOfFloats(c.material)));
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR), c.textureFactor);
    for (const std::string& line : world.TakeJournal()) {
        for (const char* unasked : c.unasked) {
            EXPECT_TRUE(unasked == nullptr || line != unasked) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, FromStoredValues,
                         testing::ValuesIn(behaviour::kStoredEvaluationCases,
                                           behaviour::kStoredEvaluationCases +
                                               behaviour::kStoredEvaluationCaseCount),
                         CaseName());

class WithoutADevice : public testing::TestWithParam<behaviour::NoDeviceCase> {};

TEST_P(WithoutADevice, UpdatesTheMaterialAndStops) {
    MaterialWorld world(WorldOptions{GetParam().graphicsChannel, false, true});
    world.power->Hold(7.0f);
    world.channel->CallChannel();
    EXPECT_EQ(world.channel->material.Power, 7.0f);

    const Lines journal = world.TakeJournal();
    if (GetParam().graphicsChannel) {
        EXPECT_EQ(world.host.Graphics()->SetCount(D3DRS_SPECULARENABLE), 0u);
        EXPECT_EQ(world.host.Graphics()->SetCount(D3DRS_TEXTUREFACTOR), 0u);
    }
    EXPECT_EQ(journal, LinesOf(GetParam().journal)) << JournalText(journal);
    EXPECT_TRUE(world.host.Messages().size() == (GetParam().graphicsChannel ? 0u : 1u));
}

TEST_P(WithoutADevice, GetMaterialAnswersTheUpdatedMaterial) {
    MaterialWorld world(WorldOptions{GetParam().graphicsChannel, false, true});
    HoldInputs(world, behaviour::kEvaluationInputs);
    world.TakeJournal();
    const D3DMATERIAL8 answered = world.channel->GetMaterial();
    EXPECT_TRUE(SameBits(answered, MaterialOfFloats(behaviour::kFirstEvaluationMaterial)));
    EXPECT_TRUE(SameBits(world.channel->material, answered));
    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, LinesOf(GetParam().journal)) << JournalText(journal);
}

INSTANTIATE_TEST_SUITE_P(Hosts, WithoutADevice,
                         testing::ValuesIn(behaviour::kNoDeviceCases,
                                           behaviour::kNoDeviceCases +
                                               behaviour::kNoDeviceCaseCount),
                         CaseName());

TEST_F(Evaluation, GetMaterialAppliesAndAnswersTheMaterial) {
    const D3DMATERIAL8 answered = world.channel->GetMaterial();
    EXPECT_TRUE(SameBits(answered, world.channel->material));
    EXPECT_EQ(answered.Diffuse.r, 0.1f);
    EXPECT_EQ(answered.Ambient.g, 1.0f);
    EXPECT_EQ(world.host.Recorder()->MaterialCount(), 1u);
    EXPECT_TRUE(SameBits(world.host.Recorder()->LastMaterial(), answered));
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
    MaterialWorld world;
    const std::uint32_t* bits = GetParam().specular;
    world.specular->Hold({FromBits(bits[0]), FromBits(bits[1]), FromBits(bits[2])});
    world.channel->CallChannel();
    const hostlib::DeviceGraphicsChannel& graphics = *world.host.Graphics();
    EXPECT_EQ(graphics.SetCount(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(graphics.LastValue(D3DRS_SPECULARENABLE), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Colours, SpecularSwitch,
                         testing::ValuesIn(behaviour::kSpecularCases,
                                           behaviour::kSpecularCases +
                                               behaviour::kSpecularCaseCount),
                         CaseName());

// A graphics channel whose device goes away between the two requests of one
// evaluation.
class DeviceOnlyOnFirstRequest : public hostlib::DeviceGraphicsChannel {
public:
    explicit DeviceOnlyOnFirstRequest(IDirect3DDevice8* device)
        : hostlib::DeviceGraphicsChannel(device) {}
    IDirect3DDevice8* GetDevice() override {
        return requests++ == 0 ? hostlib::DeviceGraphicsChannel::GetDevice() : nullptr;
    }
    int requests = 0;
};

// The second answer is not tested by the steps; nothing is called through a
// null device, and the texture factor, which needs no device of the
// channel's own, is still set.
TEST_F(Evaluation, ASecondRequestAnsweringNoDeviceStillSetsTheTextureFactor) {
    const behaviour::SecondRequestCase& c = behaviour::kSecondRequestWithoutDevice;
    DeviceOnlyOnFirstRequest graphics(world.host.HostDevice());
    world.channel->graphics = &graphics;
    const unsigned materialsBefore = world.host.Recorder()->MaterialCount();

    world.channel->CallChannel();

    EXPECT_EQ(graphics.requests, c.requests);
    EXPECT_EQ(world.host.Recorder()->MaterialCount() != materialsBefore, c.materialSent);
    EXPECT_EQ(graphics.SetCount(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(graphics.LastValue(D3DRS_SPECULARENABLE), c.specularEnabled);
    EXPECT_EQ(graphics.SetCount(D3DRS_TEXTUREFACTOR), 1u);
    EXPECT_EQ(graphics.LastValue(D3DRS_TEXTUREFACTOR), c.textureFactor);
}

// A graphics channel that answers one device to the first request of an
// evaluation and another to the second.
class AnotherDeviceOnSecondRequest : public hostlib::DeviceGraphicsChannel {
public:
    AnotherDeviceOnSecondRequest(IDirect3DDevice8* first, IDirect3DDevice8* second)
        : hostlib::DeviceGraphicsChannel(first), first_(first), second_(second) {}
    IDirect3DDevice8* GetDevice() override {
        UseDevice(requests++ == 0 ? first_ : second_);
        return hostlib::DeviceGraphicsChannel::GetDevice();
    }
    int requests = 0;

private:
    IDirect3DDevice8* first_;
    IDirect3DDevice8* second_;
};

TEST_F(Evaluation, TheMaterialGoesToTheDeviceTheSecondRequestAnswered) {
    const behaviour::AnotherDeviceCase& c = behaviour::kSecondRequestAnotherDevice;
    hostlib::RecordingDevice second(&world.host);
    AnotherDeviceOnSecondRequest graphics(world.host.HostDevice(), &second);
    world.channel->graphics = &graphics;
    const unsigned firstBefore = world.host.Recorder()->MaterialCount();

    world.channel->CallChannel();

    EXPECT_EQ(graphics.requests, c.requests);
    EXPECT_EQ(world.host.Recorder()->MaterialCount() - firstBefore, c.materialsToFirst);
    EXPECT_EQ(second.MaterialCount(), c.materialsToSecond);
}

// The alpha byte of the texture factor for one case, from the input and
// from the stored factor with the slot empty.
struct FactorAnswers {
    std::uint32_t fromInput;
    std::uint32_t stored;
};

FactorAnswers AnswersFor(const behaviour::FactorCase& factorCase) {
    MaterialWorld world;
    world.textureBlendFactor->Hold(FromBits(factorCase.factor));
    world.channel->CallChannel();
    FactorAnswers answers{};
    answers.fromInput = world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR);
    world.EmptySlot(5);
    SetBits(world.channel->textureBlendFactor, factorCase.factor);
    world.channel->CallChannel();
    answers.stored = world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR);
    return answers;
}

// What any module must do: each answer is the case's byte with the product
// formed exactly or in single precision, nothing below the alpha byte, and
// one choice on both paths across every case.
TEST(TextureFactor, CarriesTheTruncatedProductInTheAlphaByteByOneChoice) {
    behaviour::FactorChoice choice;
    for (int c = 0; c < behaviour::kFactorCaseCount; ++c) {
        const behaviour::FactorCase& factorCase = behaviour::kFactorCases[c];
        SCOPED_TRACE(factorCase.name);
        const FactorAnswers answers = AnswersFor(factorCase);
        const std::pair<std::uint32_t, const char*> seen[] = {{answers.fromInput, "from the input"},
                                                              {answers.stored, "stored"}};
        for (const auto& [colour, path] : seen) {
            EXPECT_EQ(colour & 0x00FFFFFFu, 0u) << path;
            const behaviour::FactorChoice::Verdict verdict =
                choice.Take(factorCase, colour >> 24, path);
            EXPECT_NE(verdict, behaviour::FactorChoice::Verdict::kNeitherByte)
                << path << ": 0x" << std::hex << colour << ", expected alpha 0x"
                << factorCase.alphaByte << " or 0x" << factorCase.singleAlphaByte;
            EXPECT_NE(verdict, behaviour::FactorChoice::Verdict::kMixed)
                << "only the exact product explains " << choice.ExactCase() << " ("
                << choice.ExactPath() << "), only the single one " << choice.SingleCase() << " ("
                << choice.SinglePath() << ")";
        }
    }
}

// This module's choice, which the rule leaves open: the product is formed
// exactly, in double, where the product of a float and 255 has no rounding.
class TheModulesFactorChoice : public testing::TestWithParam<behaviour::FactorCase> {};

TEST_P(TheModulesFactorChoice, IsTheExactProduct) {
    const FactorAnswers answers = AnswersFor(GetParam());
    EXPECT_EQ(answers.fromInput, GetParam().alphaByte << 24) << "from the input";
    EXPECT_EQ(answers.stored, GetParam().alphaByte << 24) << "stored";
}

INSTANTIATE_TEST_SUITE_P(Factors, TheModulesFactorChoice,
                         testing::ValuesIn(behaviour::kFactorCases,
                                           behaviour::kFactorCases + behaviour::kFactorCaseCount),
                         CaseName());

}  // namespace
