// The host library's description of each channel type's blocks against
// what a channel of that type saves: the loaders refuse a block its entry
// does not fit, and dump and validate read the fields from it, so an entry
// that drifts from its channel would refuse good scenes or misname fields.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/qor_channel.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "tests/support/material_world.h"

namespace {

struct SavedBlock {
    std::string tag;
    std::uint32_t size;
};

// The blocks of one channel's data as the host's saver holds them.
std::vector<SavedBlock> SavedBlocks(Qor_Channel& channel) {
    hostlib::BlockSaver saver;
    EXPECT_TRUE(channel.SaveChannel(saver)) << saver.Error();
    std::vector<SavedBlock> blocks;
    std::size_t at = 0;
    while (at + hostlib::kBlockHeaderSize <= saver.Size()) {
        const std::uint8_t* header = saver.Bytes() + at;
        const std::uint32_t size = hostlib::ReadU32(header + hostlib::kTagSize);
        blocks.push_back(
            {std::string(reinterpret_cast<const char*>(header), hostlib::kTagSize), size});
        at += hostlib::kBlockHeaderSize + size;
    }
    EXPECT_EQ(at, saver.Size()) << "the saved blocks do not end where the data does";
    return blocks;
}

struct TypeCase {
    const char* name;
    Qor_Channel* (*channel)(MaterialWorld& world);
    int ownCount;  // blocks of its own after the base data
};

std::ostream& operator<<(std::ostream& out, const TypeCase& c) { return out << c.name; }

const TypeCase kTypes[] = {
    {"Material", [](MaterialWorld& world) -> Qor_Channel* { return world.channel; }, 3},
    {"Value", [](MaterialWorld& world) -> Qor_Channel* { return world.power; }, 1},
    {"ValueVector", [](MaterialWorld& world) -> Qor_Channel* { return world.diffuse; }, 1},
    {"Graphics", [](MaterialWorld& world) -> Qor_Channel* { return world.host.Graphics(); }, 0},
};

class BlockDescription : public testing::TestWithParam<TypeCase> {};

// A channel saves the base data and then its type's own blocks, in the
// order described, each of a size its entry takes; a fixed block of floats
// holds one float for each field named.
TEST_P(BlockDescription, MatchesWhatItsChannelSaves) {
    MaterialWorld world;
    Qor_Channel* channel = GetParam().channel(world);
    ASSERT_NE(channel, nullptr);
    const hostlib::BlockWidthTable* table =
        hostlib::KnownBlockWidths(channel->TypeRecord().typeGuid);
    ASSERT_NE(table, nullptr) << "the host does not describe the type it makes";
    EXPECT_EQ(table->ownCount, GetParam().ownCount);

    const std::vector<SavedBlock> saved = SavedBlocks(*channel);
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(hostlib::kBaseBlockCount + table->ownCount));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const int index = static_cast<int>(i);
        const hostlib::BlockWidth& entry = index < hostlib::kBaseBlockCount
                                               ? hostlib::BaseBlocks()[index]
                                               : table->own[index - hostlib::kBaseBlockCount];
        SCOPED_TRACE("block " + std::to_string(i) + ", \"" + saved[i].tag + "\"");
        EXPECT_EQ(saved[i].tag, entry.tag);
        EXPECT_TRUE(entry.Fits(saved[i].size))
            << saved[i].size << " bytes, described as " << entry.smallest << " to " << entry.widest;
        EXPECT_EQ(table->Find(saved[i].tag.c_str()), &entry);
        ASSERT_NE(entry.fields, nullptr);
        if (entry.kind == hostlib::BlockKind::kFloats) {
            EXPECT_EQ(entry.smallest, entry.widest);
            EXPECT_EQ(saved[i].size,
                      static_cast<std::uint32_t>(entry.fieldCount) * hostlib::kFieldSize);
        } else {
            EXPECT_EQ(entry.fieldCount, 1) << "a block of one GUID, text or run of links";
        }
        for (int field = 0; field < entry.fieldCount; ++field) {
            ASSERT_NE(entry.fields[field], nullptr);
            EXPECT_GT(std::strlen(entry.fields[field]), 0u);
        }
    }
}

// dump finds a block's entry by its tag alone, whatever its chunk's type:
// each tag must stand in one type's table only (or be the base data's), and
// a tag no known type stores finds nothing.
TEST_P(BlockDescription, EachTagIsFoundByItselfAlone) {
    MaterialWorld world;
    Qor_Channel* channel = GetParam().channel(world);
    ASSERT_NE(channel, nullptr);
    const hostlib::BlockWidthTable& table =
        *hostlib::KnownBlockWidths(channel->TypeRecord().typeGuid);
    for (int i = 0; i < table.ownCount; ++i) {
        EXPECT_EQ(hostlib::FindKnownBlock(table.own[i].tag), &table.own[i]) << table.own[i].tag;
        EXPECT_EQ(hostlib::BaseOnlyBlockWidths().Find(table.own[i].tag), nullptr)
            << table.own[i].tag << " is also a tag of the base data";
    }
    for (int i = 0; i < hostlib::kBaseBlockCount; ++i) {
        EXPECT_EQ(hostlib::FindKnownBlock(hostlib::BaseBlocks()[i].tag), &hostlib::BaseBlocks()[i]);
    }
    EXPECT_EQ(hostlib::FindKnownBlock("ZZZZ"), nullptr);
    EXPECT_EQ(hostlib::FindKnownBlock(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(KnownTypes, BlockDescription, testing::ValuesIn(kTypes),
                         [](const testing::TestParamInfo<TypeCase>& info) {
                             return std::string(info.param.name);
                         });

// The name block is as wide as the longest name a channel keeps and its NUL:
// a channel given a longer name saves it cut, and that block loads again.
TEST(BlockDescriptionName, TakesTheLongestNameAChannelKeeps) {
    MaterialWorld world;
    world.channel->AssignName(std::string(hostlib::kLongestName + 20, 'n').c_str());
    const std::vector<SavedBlock> saved = SavedBlocks(*world.channel);
    ASSERT_GE(saved.size(), 2u);
    ASSERT_EQ(saved[1].tag, "NAME");
    EXPECT_EQ(saved[1].size, hostlib::kLongestName + 1);
    EXPECT_EQ(hostlib::BaseBlocks()[1].widest, saved[1].size);
}

}  // namespace
