// The six ChildCreation records by which a channel declares its input slots,
// read byte by byte at the offsets the host reads them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/support/material_world.h"

namespace {

struct RecordBytes {
    explicit RecordBytes(const ChildCreation& record) { std::memcpy(bytes, &record, sizeof bytes); }
    std::int32_t Int(std::size_t offset) const {
        std::int32_t value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    GUID Guid(std::size_t offset) const {
        GUID value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    std::string Text(std::size_t offset) const {
        return reinterpret_cast<const char*>(bytes + offset);
    }

    unsigned char bytes[264];
};

struct SlotCase {
    int slot;
    const char* kindName;
    const GUID* kind;
    const char* displayName;
};

const SlotCase kSlots[] = {
    {0, "Value Vector", &kValueVectorChannelGuid, "Diffuse"},
    {1, "Value Vector", &kValueVectorChannelGuid, "Emmisive"},
    {2, "Value Vector", &kValueVectorChannelGuid, "Specular"},
    {3, "Value", &kValueChannelGuid, "Power"},
    {4, "Value", &kValueChannelGuid, "Alpha Diffuse"},
    {5, "Value", &kValueChannelGuid, "Texture Blend Factor"},
};

TEST(SlotRecords, HoldEveryFieldAtItsOffset) {
    MaterialWorld world(WorldOptions{true, true, false});
    for (const SlotCase& expected : kSlots) {
        SCOPED_TRACE(std::string("slot ") + std::to_string(expected.slot));
        const ChildCreation* declared = world.channel->ChildDeclaration(expected.slot);
        ASSERT_NE(declared, nullptr);
        const RecordBytes record(*declared);
        EXPECT_EQ(record.Text(0), expected.kindName);
        EXPECT_TRUE(SameGuid(record.Guid(80), *expected.kind));
        EXPECT_TRUE(SameGuid(record.Guid(96), kOnesGuid));
        EXPECT_EQ(record.Int(112), 1);
        EXPECT_EQ(record.Int(116), 50);
        EXPECT_EQ(record.Int(120), 1);
        EXPECT_EQ(record.Int(124), 0);
        EXPECT_EQ(record.bytes[128], 0);
        EXPECT_EQ(record.Int(132), expected.slot);
        EXPECT_EQ(record.bytes[136], 0);
        EXPECT_EQ(record.bytes[137], 1);
        EXPECT_EQ(record.Text(138), expected.displayName);
        EXPECT_TRUE(SameGuid(record.Guid(240), GUID_NULL));
        EXPECT_EQ(record.Int(256), 0);
        EXPECT_EQ(record.Int(260), 1);
    }
}

// Beyond the four fields that name the slot, the six records are alike byte
// for byte (the channel clears each record before it fills it).
TEST(SlotRecords, DifferOnlyInTheFieldsThatNameTheSlot) {
    MaterialWorld world(WorldOptions{true, true, false});
    auto shared = [](const ChildCreation& record) {
        ChildCreation masked = record;
        std::memset(masked.childType.name, 0, sizeof masked.childType.name);
        masked.childType.typeGuid = GUID_NULL;
        masked.slotIndex = 0;
        std::memset(masked.displayName, 0, sizeof masked.displayName);
        return RecordBytes(masked);
    };
    const RecordBytes first = shared(*world.channel->ChildDeclaration(0));
    for (int slot = 1; slot < 6; ++slot) {
        const RecordBytes other = shared(*world.channel->ChildDeclaration(slot));
        EXPECT_EQ(0, std::memcmp(first.bytes, other.bytes, sizeof first.bytes)) << "slot " << slot;
    }
}

// A channel keeps no records of its own: every channel of the type points at
// the host's one copy of each declaration and of the type record, which is
// what keeps a channel small at scale.
TEST(SlotRecords, AreSharedByEveryChannelOfTheType) {
    MaterialWorld first(WorldOptions{true, true, false});
    MaterialWorld second(WorldOptions{true, true, false});
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(first.channel->ChildDeclaration(slot), second.channel->ChildDeclaration(slot))
            << "slot " << slot;
    }
    EXPECT_EQ(&first.channel->TypeRecord(), &second.channel->TypeRecord());
    const Mev_DX8_MaterialChannel copy(*first.channel);
    EXPECT_EQ(copy.ChildDeclaration(3), first.channel->ChildDeclaration(3));
    // A channel is its material, its values and pointers: 176 bytes where
    // pointers take 8, 140 where they take 4 (the GNU and the MSVC ABI
    // alike). Room for 64 pointers, 512 bytes or 256, is far more than it
    // needs and far less than copies of its six slot records (264 bytes
    // each) would take.
    EXPECT_LE(sizeof(Mev_DX8_MaterialChannel), 64 * sizeof(void*));
}

}  // namespace
