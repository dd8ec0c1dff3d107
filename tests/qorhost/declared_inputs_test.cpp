// qorhost fills a material's inputs by the names and kinds its slots are
// declared with, not by slot number, and says which value found no input.

#include "tools/qorhost/material/declared_inputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostlib/type_records.h"
#include "hostlib/value_inputs.h"
#include "refhost/host/host.h"
#include "tools/qorhost/material/default_scene.h"

namespace {

// Declares "Power", "Diffuse" and, with the wrong kind, "Specular", in that
// order; "Emmisive" and the rest are not declared at all.
class ReorderedChannel : public Qor_Channel {
public:
    // Power sits in slot 0 here but in slot 3 of the real material, so code that went by slot
    // number would write to the wrong input. The count is set first, and the three records then
    // use slots 0 to 2.
    ReorderedChannel() {
        SetChildCreationCount(3);
        Declare(0, "Power", hostlib::ValueChannelType());
        Declare(1, "Diffuse", hostlib::ValueVectorChannelType());
        Declare(2, "Specular", hostlib::ValueChannelType());
    }

private:
    void Declare(int slot, const char* name, const ChannelType& type) {
        // The braces zero whatever is not assigned below, including the last byte of displayName.
        ChildCreation record{};
        record.childType = type;
        record.slotIndex = slot;
        // Copies at most 101 of the 102 bytes, so the zero in the last one still ends a name that
        // fills the rest.
        std::strncpy(record.displayName, name, sizeof record.displayName - 1);
        SetChildCreateType(record, slot);
    }
};

struct ReorderedScene {
    refhost::Host host;
    // A plain pointer to the channel the host adopted; the scene itself never deletes it.
    Qor_Channel* channel = nullptr;

    ReorderedScene() {
        channel = host.Adopt(new ReorderedChannel, ChannelType());
        std::string error;
        // EXPECT_TRUE rather than ASSERT_TRUE, which returns from the function and so cannot be
        // used in a constructor.
        EXPECT_TRUE(host.CreateInputs(*channel, &error)) << error;
    }
    // The cast is unchecked: ask only for slots declared with the plain value kind, 0 and 2 here.
    // HeldVector is likewise for slot 1 alone.
    float Held(int slot) const {
        return static_cast<hostlib::HeldValue*>(channel->LinkedChild(slot))->Held();
    }
    D3DXVECTOR3 HeldVector(int slot) const {
        return static_cast<hostlib::HeldVector*>(channel->LinkedChild(slot))->Held();
    }
};

TEST(DeclaredInputs, AreReadWithTheirSlotNameAndKind) {
    ReorderedScene scene;
    const std::vector<qorhost::DeclaredSlot> slots = qorhost::DeclaredSlots(*scene.channel);
    ASSERT_EQ(slots.size(), 3u);
    const qorhost::DeclaredSlot* diffuse = qorhost::FindDeclared(slots, "Diffuse");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->slot, 1);
    EXPECT_EQ(diffuse->kind, qorhost::InputKind::kVector);
    EXPECT_EQ(qorhost::FindDeclared(slots, "Emmisive"), nullptr);
    EXPECT_EQ(qorhost::LinkedInput(*scene.channel, *diffuse), scene.channel->LinkedChild(1));
}

TEST(DeclaredInputs, ValuesGoIntoTheSlotsDeclaredUnderTheirNames) {
    ReorderedScene scene;
    qorhost::MaterialInputs values;
    values.power = 7.0f;
    values.diffuse = D3DXVECTOR3{0.25f, 0.5f, 0.75f};
    std::string error;
    // This succeeds although "Emmisive" is not declared: a value left unset needs no slot.
    EXPECT_TRUE(qorhost::WriteInputs(*scene.channel, values, &error)) << error;
    EXPECT_EQ(scene.Held(0), 7.0f);
    const D3DXVECTOR3 diffuse = scene.HeldVector(1);
    EXPECT_EQ(diffuse.x, 0.25f);
    EXPECT_EQ(diffuse.y, 0.5f);
    EXPECT_EQ(diffuse.z, 0.75f);
    // Specular was not set, so its slot still holds zero.
    EXPECT_EQ(scene.Held(2), 0.0f);
}

struct UnwrittenCase {
    const char* what;
    qorhost::MaterialInputs values;
    const char* error;
};

TEST(DeclaredInputs, AValueWithoutASlotOfItsNameAndKindIsNamedAndTheRestWritten) {
    qorhost::MaterialInputs wrongKind;
    wrongKind.specular = D3DXVECTOR3{1.0f, 1.0f, 1.0f};
    wrongKind.power = 3.0f;
    qorhost::MaterialInputs undeclared;
    // The field is spelled emissive, but the slot name looked up, and quoted in the error, is
    // "Emmisive".
    undeclared.emissive = D3DXVECTOR3{1.0f, 1.0f, 1.0f};
    undeclared.power = 3.0f;
    const UnwrittenCase cases[] = {
        {"declared with another kind", wrongKind,
         "the channel declares no input \"Specular\" of type \"Value Vector\""},
        {"not declared", undeclared,
         "the channel declares no input \"Emmisive\" of type \"Value Vector\""},
    };
    for (const UnwrittenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so the 3.0f written to Power in one cannot satisfy the check
        // in the next.
        ReorderedScene scene;
        std::string error;
        EXPECT_FALSE(qorhost::WriteInputs(*scene.channel, c.values, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Power is written even though WriteInputs answers false: one value without a slot does
        // not hold back the others.
        EXPECT_EQ(scene.Held(0), 3.0f);
        EXPECT_EQ(scene.Held(2), 0.0f);
    }
}

}  // namespace
