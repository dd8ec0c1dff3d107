// An evaluation and the value operations allocate nothing.

#include <gtest/gtest.h>

#include "tests/support/counting_allocator.h"
#include "tests/support/material_world.h"

namespace {

// SetUp runs before each test, so a skip there keeps the test body from running where allocations
// could not be counted and a count of 0 would prove nothing.
class NoAllocation : public testing::Test {
protected:
    void SetUp() override {
        if (!counting_allocator::SeesModuleAllocations()) {
            GTEST_SKIP() << "the module's allocator is private to it in this build";
        }
        world.host.Calls().Stop();  // the journal allocates its lines
    }

    MaterialWorld world;
};

TEST_F(NoAllocation, InAnEvaluationWithAllInputsAndADevice) {
    // Opened after the fixture has built its world, so that the allocations of that set-up are not
    // counted.
    counting_allocator::Scope counting;
    for (int frame = 0; frame < 3; ++frame) {
        world.channel->CallChannel();  // the first call of a frame reads every input
        world.channel->CallChannel();
        world.NextFrame();
    }
    world.channel->SetMaterial();
    world.channel->GetMaterial();
    EXPECT_EQ(counting_allocator::Allocations(), 0);
}

TEST_F(NoAllocation, InAnEvaluationWithoutInputs) {
    // The slots are emptied before counting starts, so that unlinking stays out of the count.
    for (int slot = 0; slot < 6; ++slot) {
        world.EmptySlot(slot);
    }
    counting_allocator::Scope counting;
    world.channel->CallChannel();
    EXPECT_EQ(counting_allocator::Allocations(), 0);
}

TEST_F(NoAllocation, InTheValueOperations) {
    counting_allocator::Scope counting;
    // Takes in a negative number too, so the path for a number that names no value is also held to
    // zero allocations.
    for (int number = -1; number <= 12; ++number) {
        world.channel->SetMaterialValue(number, 0.5f);
        world.channel->GetMaterialValue(number);
        world.channel->SetInternalMaterialValue(number, 0.5f);
        world.channel->GetInternalMaterialValue(number);
    }
    // Hands the channel its own material, so source and target are the same object.
    world.channel->SetNewMaterial(world.channel->material);
    world.channel->SetMaterialStruct({1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 10.0f);
    EXPECT_EQ(counting_allocator::Allocations(), 0);
}

}  // namespace
