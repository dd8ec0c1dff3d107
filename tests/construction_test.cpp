// Construction, set-up, copying and deletion of a material channel.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "tests/support/behaviour_bench.h"
#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using Lines = std::vector<std::string>;

// Each case's name ends the name of its tests, so it must be unique and made of letters, digits or
// underscores; graphicsChannel sets up the host for the case.
struct ConstructionCase {
    const char* name;
    bool graphicsChannel;
};

class Construction : public testing::TestWithParam<ConstructionCase> {};

// Written once (tests/behaviour/), run here on the reference host.
TEST_P(Construction, MakesTheHostCallsInOrder) {
    RunCheck(behaviour::CheckConstructionCalls, GetParam().graphicsChannel);
}

TEST_P(Construction, LeavesTheStoredDefaults) {
    RunCheck(behaviour::CheckConstructedValues, GetParam().graphicsChannel);
}

// Construction gives the colours and the power a value of its own, so that a
// save or a read before the first evaluation sees no leftover bytes: the
// channel is built in storage full of another pattern to show them.
TEST_P(Construction, GivesDiffuseSpecularEmissiveAndPowerPositiveZero) {
    // The host is declared before the channel, so it is there while the constructor runs and still
    // there when the destructor is called by hand at the end.
    refhost::Host host(refhost::HostOptions{GetParam().graphicsChannel, true});
    // A plain byte array may start at any address; alignas makes it a valid place for the channel
    // that placement new builds in it.
    alignas(Mev_DX8_MaterialChannel) unsigned char storage[sizeof(Mev_DX8_MaterialChannel)];
    // A float the constructor left alone would read back as 0xCDCDCDCD, which cannot pass for
    // zero.
    std::memset(storage, 0xCD, sizeof storage);
    auto* channel = new (storage) Mev_DX8_MaterialChannel();
    const D3DMATERIAL8& m = channel->material;
    struct Field {
        const char* name;
        const float* value;
    };
    // Thirteen values: four components for each of three colours, and the power. Ambient is not
    // among them.
    const Field fields[] = {
        {"Diffuse r", &m.Diffuse.r},   {"Diffuse g", &m.Diffuse.g},   {"Diffuse b", &m.Diffuse.b},
        {"Diffuse a", &m.Diffuse.a},   {"Specular r", &m.Specular.r}, {"Specular g", &m.Specular.g},
        {"Specular b", &m.Specular.b}, {"Specular a", &m.Specular.a}, {"Emissive r", &m.Emissive.r},
        {"Emissive g", &m.Emissive.g}, {"Emissive b", &m.Emissive.b}, {"Emissive a", &m.Emissive.a},
        {"Power", &m.Power},
    };
    for (const Field& field : fields) {
        // The bits are compared because -0.0f == 0.0f holds for floats, while negative zero has
        // the bits 0x80000000 and fails here.
        EXPECT_EQ(Bits(*field.value), 0u) << field.name;
    }
    // The storage is a local array, so the channel is ended by its destructor alone; delete would
    // try to free memory that never came from the heap.
    channel->~Mev_DX8_MaterialChannel();
}

// Three tests over two hosts make six, with names such as
// Hosts/Construction.LeavesTheStoredDefaults/WithGraphics.
INSTANTIATE_TEST_SUITE_P(Hosts, Construction,
                         testing::Values(ConstructionCase{"WithGraphics", true},
                                         ConstructionCase{"WithoutGraphics", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InitDLL, AnswersADistinctChannelEachCall) {
    refhost::Host host;
    Qor_Channel* first = host.Adopt(InitDLL(), *GetType());
    Qor_Channel* second = host.Adopt(InitDLL(), *GetType());
    ASSERT_NE(first, nullptr);
    // Stops the test on null, since the lines below dereference second.
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(second->ChannelName(), "DX8 Material");
    EXPECT_EQ(second->ChildCreationCount(), 6);
}

TEST(InitDLL, AnswersNullAndConstructsNothingWithoutStorage) {
    if (!counting_allocator::SeesModuleAllocations()) {
        GTEST_SKIP() << "the module's allocator is private to it in this build";
    }
    refhost::Host host;
    // Recording starts once the host is built, so the journal checked below holds only what
    // happens from InitDLL on.
    host.Calls().Start();
    // The failure is switched on for InitDLL alone and off before any assertion, as the test
    // framework may allocate too.
    counting_allocator::FailNothrow(true);
    Qor_Channel* channel = InitDLL();
    counting_allocator::FailNothrow(false);
    EXPECT_EQ(channel, nullptr);
    // Construction makes host calls, so an empty journal shows that the constructor never ran.
    EXPECT_TRUE(host.Calls().Lines().empty()) << JournalText(host.Calls().Lines());
}

class OneTimeInitialize : public testing::TestWithParam<behaviour::SetUpCase> {};

// Written once (tests/behaviour/), run here on the reference host.
TEST_P(OneTimeInitialize, WritesTheDefaultsIntoThePresentInputs) {
    RunCheck(behaviour::CheckSetUp, GetParam());
}

// The range runs from the table's first case to one past its last, so the count must match the
// table: a smaller one would silently drop cases.
INSTANTIATE_TEST_SUITE_P(Slots, OneTimeInitialize,
                         testing::ValuesIn(behaviour::kSetUpCases,
                                           behaviour::kSetUpCases + behaviour::kSetUpCaseCount),
                         CaseName());

TEST(OneTimeInitializeKinds, PassesOverAnInputOfAnotherKind) {
    RunCheck(behaviour::CheckSetUpWithInputsOfAnotherKind);
}

TEST(DoDependencyInit, NotesTheGraphicsTypeInTheListReceived) {
    MaterialWorld world;
    Qor_List list;
    world.channel->DoDependencyInit(&list);
    EXPECT_EQ(world.TakeJournal(),
              Lines{"AddChannelGuidDepend({E2D1C95B-1B84-4D94-A373-BEBABADF7AEE})"});
    // Must hold before Type(0) is asked for, so a wrong count ends the test here.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Refused(), 0);
    EXPECT_TRUE(SameGuid(list.Type(0), kGraphicsChannelGuid));
}

TEST(Copying, SharesGraphicsButNotMaterial) {
    MaterialWorld world;
    // 0.25 and 0.75 are exact in binary, so the comparisons below need no tolerance.
    world.channel->material.Diffuse.r = 0.25f;
    Mev_DX8_MaterialChannel copy(*world.channel);
    EXPECT_EQ(copy.graphics, world.channel->graphics);
    EXPECT_EQ(copy.material.Diffuse.r, 0.25f);
    copy.material.Diffuse.r = 0.75f;
    EXPECT_EQ(world.channel->material.Diffuse.r, 0.25f);

    Mev_DX8_MaterialChannel assigned(*world.channel);
    // A value that copy does not hold, so that the assignment is seen to replace it: the factor
    // goes from 3.0 back to 0.0, and the red from 0.25 to 0.75.
    assigned.textureBlendFactor = 3.0f;
    Mev_DX8_MaterialChannel& result = (assigned = copy);
    EXPECT_EQ(&result, &assigned);
    EXPECT_EQ(assigned.material.Diffuse.r, 0.75f);
    EXPECT_EQ(assigned.textureBlendFactor, 0.0f);
    EXPECT_EQ(assigned.graphics, world.channel->graphics);
}

TEST(Deletion, ThroughTheRootLeavesInputsAndGraphicsUsable) {
    MaterialWorld world;
    DllInterface* root = world.channel;
    // From here root and world.channel point to a deleted object; the rest of the test uses only
    // the inputs and the graphics channel.
    world.host.Delete(static_cast<Qor_Channel*>(root));  // deletes through the virtual destructor

    world.diffuse->SetVector({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(world.diffuse->GetVector().x, 0.5f);
    ASSERT_NE(world.host.Graphics(), nullptr);
    EXPECT_EQ(world.host.Graphics()->GetDevice(), world.host.HostDevice());
    world.host.Graphics()->SetRenderState(D3DRS_SPECULARENABLE, 1);
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_SPECULARENABLE), 1u);
}

TEST(Deletion, OfAChannelDeletedThroughDllInterfaceFreesItsStorage) {
    if (!counting_allocator::SeesModuleAllocations()) {
        GTEST_SKIP() << "the module's allocator is private to it in this build";
    }
    refhost::Host host;
    // The host stores each distinct slot declaration once per process, at
    // the first channel that makes it; later channels share it.
    delete InitDLL();
    // Clears the counter after the warm-up channel, so that only the second InitDLL is counted.
    counting_allocator::Reset();
    counting_allocator::Count(true);
    DllInterface* channel = InitDLL();
    counting_allocator::Count(false);
    // The one allocation is the channel itself; a further one made during its construction would
    // raise the count to 2.
    EXPECT_EQ(counting_allocator::Allocations(), 1);
    delete channel;  // must reach the module's deleting destructor; ASan checks the pairing
}

}  // namespace
