// Material values by number: the routing to inputs or stored values, and
// setting whole materials.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/behaviour_support.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using Lines = std::vector<std::string>;

class MaterialValues : public testing::Test {
protected:
    void SetUp() override {
        HoldInputs(world, behaviour::kValueInputs);
        world.channel->material = DistinctMaterial();
        world.channel->alphaDiffuse = behaviour::kStoredAlphaDiffuse;
        world.channel->textureBlendFactor = behaviour::kStoredTextureBlendFactor;
    }

    Mev_DX8_MaterialChannel& Channel() { return *world.channel; }

    MaterialWorld world;
};

// Every number with all six inputs present: the value the input answers.
TEST_F(MaterialValues, GettersReadTheInputsWhenAllArePresent) {
    for (int number = 0; number < 12; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        EXPECT_EQ(Channel().GetMaterialValue(number), behaviour::kValuesFromInputs[number]);
    }
}

// Every number straight from the stored values, the colour order being
// diffuse, emissive, specular (not the order of the material's members).
TEST_F(MaterialValues, InternalGettersReadTheStoredValues) {
    for (int number = 0; number < 12; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        EXPECT_EQ(Channel().GetInternalMaterialValue(number), behaviour::kStoredValues[number]);
    }
}

TEST_F(MaterialValues, SettingAVectorNumberGoesToItsComponent) {
    Channel().SetMaterialValue(behaviour::kRoutedNumber, behaviour::kRoutedValue);
    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, LinesOf(behaviour::kRoutedSet)) << JournalText(journal);
    EXPECT_TRUE(SameBits(Channel().material, DistinctMaterial()));
    EXPECT_EQ(Channel().GetMaterialValue(behaviour::kRoutedNumber), behaviour::kRoutedValue);
}

TEST_F(MaterialValues, SettingAScalarNumberGoesToItsInput) {
    Channel().SetMaterialValue(10, 0.25f);
    EXPECT_EQ(world.alphaDiffuse->Held(), 0.25f);
    EXPECT_EQ(Channel().alphaDiffuse, behaviour::kStoredAlphaDiffuse);
    EXPECT_EQ(Channel().GetMaterialValue(10), 0.25f);
    EXPECT_EQ(Channel().GetInternalMaterialValue(10), behaviour::kStoredAlphaDiffuse);
}

TEST_F(MaterialValues, WithoutAnEmissiveInputBothStoredValueAndInputAreWritten) {
    world.EmptySlot(1);
    Channel().SetMaterialValue(0, 0.75f);
    EXPECT_EQ(Channel().material.Diffuse.r, 0.75f);
    EXPECT_EQ(world.diffuse->Held().x, 0.75f);

    world.diffuse->Hold({0.9f, 0.9f, 0.9f});
    world.TakeJournal();
    EXPECT_EQ(Channel().GetMaterialValue(0), 0.75f);  // the input is not asked
    EXPECT_EQ(world.TakeJournal(), Lines{"GetChild(1)"});

    Channel().SetMaterialValue(11, 0.5f);
    EXPECT_EQ(Channel().textureBlendFactor, 0.5f);
    EXPECT_EQ(world.textureBlendFactor->Held(), 0.5f);
}

TEST_F(MaterialValues, WithoutAnEmissiveInputItsOwnNumbersReachOnlyTheStoredValue) {
    world.EmptySlot(1);
    Channel().SetMaterialValue(4, 0.5f);
    EXPECT_EQ(Channel().material.Emissive.g, 0.5f);
    for (const std::string& line : world.TakeJournal()) {
        EXPECT_EQ(line.rfind("GetChild(", 0), 0u) << line;  // no input is asked anything
    }
}

TEST_F(MaterialValues, AnInputOfAnotherKindIsOnlyAskedItsType) {
    world.channel->LinkChild(0, world.power);  // a "Value" in the "Diffuse" slot
    for (int number = 0; number < 3; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        Channel().SetMaterialValue(number, 0.5f + static_cast<float>(number));
        EXPECT_EQ(Channel().GetMaterialValue(number), 0.5f + static_cast<float>(number));
    }
    EXPECT_EQ(Channel().material.Diffuse.g, 1.5f);
    EXPECT_EQ(world.power->Held(), 12.0f);
    for (const std::string& line : world.TakeJournal()) {
        if (line.rfind("Power.", 0) == 0) {
            EXPECT_EQ(line, "Power.GetChannelType");
        }
    }
}

TEST_F(MaterialValues, ARefusedComponentStaysInTheMaterialWhileTheInputIsRead) {
    world.specular->RefuseComponents(true);
    Channel().SetMaterialValue(7, 0.5f);
    EXPECT_EQ(Channel().material.Specular.g, 0.5f);
    EXPECT_EQ(world.specular->Held().y, 0.8f);
    EXPECT_EQ(Channel().GetMaterialValue(7), 0.8f);
}

TEST_F(MaterialValues, InternalSettersWriteOnlyTheStoredValue) {
    Channel().SetInternalMaterialValue(3, 0.5f);
    Channel().SetInternalMaterialValue(6, 0.5f);
    Channel().SetInternalMaterialValue(10, 0.5f);
    D3DMATERIAL8 expected = DistinctMaterial();
    expected.Emissive.r = 0.5f;
    expected.Specular.r = 0.5f;
    EXPECT_TRUE(SameBits(Channel().material, expected));  // Diffuse a untouched
    EXPECT_EQ(Channel().alphaDiffuse, 0.5f);
    EXPECT_TRUE(world.TakeJournal().empty());
}

class BadNumbers : public MaterialValues, public testing::WithParamInterface<int> {};

TEST_P(BadNumbers, AreIgnoredAndReadAsZero) {
    const int number = GetParam();
    Channel().SetMaterialValue(number, 5.0f);
    Channel().SetInternalMaterialValue(number, 5.0f);
    EXPECT_EQ(Channel().GetMaterialValue(number), 0.0f);
    EXPECT_EQ(Channel().GetInternalMaterialValue(number), 0.0f);
    EXPECT_TRUE(SameBits(Channel().material, DistinctMaterial()));
    EXPECT_EQ(Channel().alphaDiffuse, behaviour::kStoredAlphaDiffuse);
    EXPECT_EQ(Channel().textureBlendFactor, behaviour::kStoredTextureBlendFactor);
    EXPECT_TRUE(world.TakeJournal().empty());
}

INSTANTIATE_TEST_SUITE_P(OutsideZeroToEleven, BadNumbers,
                         testing::ValuesIn(behaviour::kBadNumbers,
                                           behaviour::kBadNumbers + behaviour::kBadNumberCount));

TEST(SetNewMaterial, WithoutInputsStoresTheMaterialAndTheInputDefaults) {
    MaterialWorld world(WorldOptions{true, true, false});
    world.channel->alphaDiffuse = 0.5f;
    world.channel->textureBlendFactor = 0.5f;
    const D3DMATERIAL8 argument = DistinctMaterial();

    world.channel->SetNewMaterial(argument);

    D3DMATERIAL8 expected = argument;
    expected.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    expected.Power = 20.0f;
    EXPECT_TRUE(SameBits(world.channel->material, expected));
    EXPECT_EQ(world.channel->alphaDiffuse, 0.0f);
    EXPECT_EQ(world.channel->textureBlendFactor, 0.0f);
}

TEST_F(MaterialValues, SetNewMaterialWithAllInputsFeedsTheInputs) {
    const D3DMATERIAL8 argument = DistinctMaterial();
    Channel().SetNewMaterial(argument);

    EXPECT_EQ(world.diffuse->Held().x, 100.0f);
    EXPECT_EQ(world.diffuse->Held().z, 102.0f);
    EXPECT_EQ(world.emissive->Held().x, 112.0f);
    EXPECT_EQ(world.specular->Held().y, 109.0f);
    EXPECT_EQ(world.power->Held(), 20.0f);
    EXPECT_EQ(world.alphaDiffuse->Held(), 0.0f);
    EXPECT_EQ(world.textureBlendFactor->Held(), 0.0f);

    D3DMATERIAL8 expected = argument;
    expected.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    EXPECT_TRUE(SameBits(Channel().material, expected));  // its power included
    EXPECT_EQ(Channel().alphaDiffuse, behaviour::kStoredAlphaDiffuse);
    EXPECT_EQ(Channel().textureBlendFactor, behaviour::kStoredTextureBlendFactor);
}

TEST_F(MaterialValues, SetMaterialStructWritesOnlyTheMaterial) {
    Channel().SetMaterialStruct({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 5.0f);
    const float expected[10] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 5.0f};
    for (int number = 0; number < 10; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        EXPECT_EQ(Channel().GetInternalMaterialValue(number), expected[number]);
    }
    const D3DMATERIAL8& m = Channel().material;
    for (const D3DCOLORVALUE* colour : {&m.Diffuse, &m.Ambient, &m.Specular, &m.Emissive}) {
        EXPECT_EQ(colour->a, 0.0f);
    }
    EXPECT_EQ(m.Ambient.r, 1.0f);
    EXPECT_EQ(Channel().alphaDiffuse, behaviour::kStoredAlphaDiffuse);
    EXPECT_EQ(Channel().textureBlendFactor, behaviour::kStoredTextureBlendFactor);
    EXPECT_TRUE(world.TakeJournal().empty());
}

}  // namespace
