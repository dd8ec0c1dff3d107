// Material values by number: the routing to inputs or stored values, and
// setting whole materials.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"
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

TEST_F(MaterialValues, AnInputOfAnotherKindIsOnlyAskedItsType) {
    const behaviour::AnotherKindCase& c = behaviour::kValuesThroughAnotherKind;
    world.channel->LinkChild(c.slot, world.power);
    world.TakeJournal();
    for (int number = 0; number < 3; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        Channel().SetMaterialValue(number, c.values[number]);
        EXPECT_EQ(Channel().GetMaterialValue(number), c.values[number]);
    }
    EXPECT_TRUE(SameBits(Channel().material, MaterialOfFloats(c.material)));
    EXPECT_TRUE(SameBits(HeldInputs(world), behaviour::kValueInputs));
    const std::string input = c.input;
    for (const std::string& line : world.TakeJournal()) {
        if (line.rfind(input, 0) == 0) {
            EXPECT_EQ(line, c.onlyCall);
        }
    }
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

class SettingANumber : public MaterialValues,
                       public testing::WithParamInterface<behaviour::ValueSetCase> {};

TEST_P(SettingANumber, StoresFeedsAndAnswersAsTheTableSays) {
    const behaviour::ValueSetCase& c = GetParam();
    for (int slot = 0; slot < 6; ++slot) {
        if ((c.filledSlots & (1u << slot)) == 0) {
            world.EmptySlot(slot);
        }
    }
    world.specular->RefuseComponents(c.refusingSpecular);
    world.TakeJournal();

    if (c.internal) {
        Channel().SetInternalMaterialValue(c.number, c.value);
    } else {
        Channel().SetMaterialValue(c.number, c.value);
    }

    const Lines journal = world.TakeJournal();
    if (c.calls == behaviour::SetCalls::kNone) {
        EXPECT_TRUE(journal.empty()) << JournalText(journal);
    }
    for (const std::string& line : journal) {
        if (c.calls == behaviour::SetCalls::kSlotLookupsOnly) {
            EXPECT_EQ(line.rfind("GetChild(", 0), 0u) << line;
        }
    }
    EXPECT_TRUE(SameBits(Channel().material, MaterialOfFloats(c.material)));
    EXPECT_EQ(Channel().alphaDiffuse, c.alphaDiffuse);
    EXPECT_EQ(Channel().textureBlendFactor, c.textureBlendFactor);
    EXPECT_TRUE(SameBits(HeldInputs(world), c.held));
    HoldInputs(world, behaviour::kValueInputs);
    EXPECT_EQ(Channel().GetMaterialValue(c.number), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingANumber,
                         testing::ValuesIn(behaviour::kValueSetCases,
                                           behaviour::kValueSetCases +
                                               behaviour::kValueSetCaseCount),
                         CaseName());

class SettingANewMaterial : public MaterialValues,
                            public testing::WithParamInterface<behaviour::NewMaterialCase> {};

TEST_P(SettingANewMaterial, StoresItAndFeedsTheInputsPresent) {
    const behaviour::NewMaterialCase& c = GetParam();
    for (int slot = 0; slot < 6; ++slot) {
        if ((c.filledSlots & (1u << slot)) == 0) {
            world.EmptySlot(slot);
        }
    }

    Channel().SetNewMaterial(MaterialOfFloats(behaviour::kNewMaterialArgument));

    EXPECT_TRUE(SameBits(Channel().material, MaterialOfFloats(c.material)));
    EXPECT_EQ(Channel().alphaDiffuse, c.alphaDiffuse);
    EXPECT_EQ(Channel().textureBlendFactor, c.textureBlendFactor);
    EXPECT_TRUE(SameBits(HeldInputs(world), c.held));
}

INSTANTIATE_TEST_SUITE_P(Inputs, SettingANewMaterial,
                         testing::ValuesIn(behaviour::kNewMaterialCases,
                                           behaviour::kNewMaterialCases +
                                               behaviour::kNewMaterialCaseCount),
                         CaseName());

TEST_F(MaterialValues, SetMaterialStructWritesOnlyTheMaterial) {
    const behaviour::MaterialStructCase& c = behaviour::kMaterialStruct;
    world.TakeJournal();
    Channel().SetMaterialStruct({c.diffuse[0], c.diffuse[1], c.diffuse[2]},
                                {c.emissive[0], c.emissive[1], c.emissive[2]},
                                {c.specular[0], c.specular[1], c.specular[2]}, c.power);
    EXPECT_TRUE(SameBits(Channel().material, MaterialOfFloats(c.material)));
    EXPECT_EQ(Channel().alphaDiffuse, behaviour::kStoredAlphaDiffuse);
    EXPECT_EQ(Channel().textureBlendFactor, behaviour::kStoredTextureBlendFactor);
    EXPECT_TRUE(SameBits(HeldInputs(world), behaviour::kValueInputs));
    EXPECT_TRUE(world.TakeJournal().empty());
}

}  // namespace
