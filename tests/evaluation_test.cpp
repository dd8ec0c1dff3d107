// Evaluation: what CallChannel, SetMaterial and GetMaterial read from the
// inputs, write into the material and hand to the device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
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

class TextureFactor : public testing::TestWithParam<behaviour::FactorCase> {};

TEST_P(TextureFactor, CarriesTheTruncatedDoubleProductInTheAlphaByte) {
    const float factor = FromBits(GetParam().factor);
    const std::uint32_t expected = GetParam().alphaByte << 24;
    // The case is what it says: the product rounded to single precision
    // (stored, so rounded) truncates to another integer, or to the same.
    volatile float singleProduct = factor * 255.0f;
    const double doubleProduct = static_cast<double>(factor) * 255.0;
    if (doubleProduct > -0x1p62 && doubleProduct < 0x1p62) {
        EXPECT_EQ(
            static_cast<std::int64_t>(singleProduct) != static_cast<std::int64_t>(doubleProduct),
            GetParam().singleProductDiffers);
    }

    // Once from the input, once from the stored factor with the slot empty.
    MaterialWorld world;
    world.textureBlendFactor->Hold(factor);
    world.channel->CallChannel();
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR), expected) << "from the input";

    world.EmptySlot(5);
    SetBits(world.channel->textureBlendFactor, GetParam().factor);
    world.channel->CallChannel();
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR), expected) << "stored";
}

INSTANTIATE_TEST_SUITE_P(Factors, TextureFactor,
                         testing::ValuesIn(behaviour::kFactorCases,
                                           behaviour::kFactorCases + behaviour::kFactorCaseCount),
                         CaseName());

}  // namespace
