// The channel base's own state: what a channel shares with every other
// channel of its type (type record, slot declarations, names) and what it
// keeps of its own (links), as memberwise copies and many channels see it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/child_creation.h"
#include "host/guids.h"
#include "host/qor_channel.h"
#include "refhost/host/host.h"

namespace {

ChildCreation SlotRecord(const char* displayName, int slot) {
    ChildCreation record{};
    record.childType.typeGuid = kValueChannelGuid;
    record.slotIndex = slot;
    std::strncpy(record.displayName, displayName, sizeof record.displayName - 1);
    return record;
}

// A channel with two declared slots, the first linked to `input`.
struct TwoSlots : Qor_Channel {
    explicit TwoSlots(Qor_Channel* input) {
        SetChildCreationCount(2);
        SetChildCreateType(SlotRecord("First", 0), 0);
        SetChildCreateType(SlotRecord("Second", 1), 1);
        LinkChild(0, input);
        AssignName("Original");
    }
};

TEST(ChannelBase, AMemberwiseCopyChangesNothingOfItsOriginal) {
    refhost::Host host;
    Qor_Channel input;
    Qor_Channel other;
    TwoSlots original(&input);
    TwoSlots copy = original;
    EXPECT_EQ(copy.LinkedChild(0), &input);
    EXPECT_STREQ(copy.ChannelName(), "Original");

    copy.LinkChild(0, &other);
    copy.AssignName("Copy");
    copy.SetChildCreateType(SlotRecord("Changed", 1), 1);
    copy.SetTypeRecord(*host.FindType(kValueChannelGuid));
    copy.SetChildCreationCount(1);

    EXPECT_EQ(original.LinkedChild(0), &input);
    EXPECT_STREQ(original.ChannelName(), "Original");
    EXPECT_EQ(original.ChildCreationCount(), 2);
    ASSERT_NE(original.ChildDeclaration(1), nullptr);
    EXPECT_STREQ(original.ChildDeclaration(1)->displayName, "Second");
    EXPECT_TRUE(SameGuid(original.TypeRecord().typeGuid, GUID_NULL));
    EXPECT_EQ(copy.LinkedChild(0), &other);
    EXPECT_STREQ(copy.ChannelName(), "Copy");
    EXPECT_EQ(copy.ChildCreationCount(), 1);
    EXPECT_TRUE(SameGuid(copy.TypeRecord().typeGuid, kValueChannelGuid));
    // The slot beyond the count keeps its declaration for when it counts again.
    copy.SetChildCreationCount(2);
    ASSERT_NE(copy.ChildDeclaration(1), nullptr);
    EXPECT_STREQ(copy.ChildDeclaration(1)->displayName, "Changed");
}

TEST(ChannelBase, ChannelsOfOneShapeShareTheirDeclarationsAndEqualNames) {
    refhost::Host host;
    Qor_Channel input;
    TwoSlots first(&input);
    TwoSlots second(nullptr);
    EXPECT_EQ(first.ChildDeclaration(1), second.ChildDeclaration(1));
    EXPECT_EQ(first.ChannelName(), second.ChannelName()) << "one copy of an equal name";
    EXPECT_EQ(second.LinkedChild(0), nullptr) << "links are each channel's own";
}

// A channel declaring what the last one declared takes the last one's
// record: equal in every byte but the padding after the type's hostFlag,
// which holds nothing. A record that differs in any other byte, the first
// and the last included, is a record of its own.
TEST(ChannelBase, ASlotRecordIsKnownAgainByEveryByteButThePadding) {
    struct OneSlot : Qor_Channel {
        explicit OneSlot(const ChildCreation& record) {
            SetChildCreationCount(1);
            SetChildCreateType(record, 0);
        }
    };
    refhost::Host host;
    const ChildCreation record = SlotRecord("Only", 0);
    const OneSlot first(record);
    ASSERT_NE(first.ChildDeclaration(0), nullptr);

    ChildCreation padded = record;
    auto* bytes = reinterpret_cast<unsigned char*>(&padded);
    for (std::size_t at = offsetof(ChannelType, hostFlag) + 1; at < sizeof(ChannelType); ++at) {
        bytes[at] = 0xA5;
    }
    const OneSlot second(padded);
    EXPECT_EQ(second.ChildDeclaration(0), first.ChildDeclaration(0));

    struct Change {
        const char* field;
        std::size_t offset;
    };
    const Change changes[] = {
        {"name's first byte", offsetof(ChildCreation, childType)},
        {"hostFlag", offsetof(ChildCreation, childType) + offsetof(ChannelType, hostFlag)},
        {"slotIndex", offsetof(ChildCreation, slotIndex)},
        {"slotValue2's last byte", sizeof(ChildCreation) - 1},
    };
    for (const Change& change : changes) {
        // Each changed record follows the original, as the next channel
        // of a type follows the last.
        const OneSlot again(record);
        EXPECT_EQ(again.ChildDeclaration(0), first.ChildDeclaration(0)) << change.field;
        ChildCreation changed = record;
        reinterpret_cast<unsigned char*>(&changed)[change.offset] ^= 1;
        const OneSlot other(changed);
        const ChildCreation* kept = other.ChildDeclaration(0);
        ASSERT_NE(kept, nullptr) << change.field;
        EXPECT_NE(kept, first.ChildDeclaration(0)) << change.field;
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(kept)[change.offset],
                  reinterpret_cast<const unsigned char*>(&changed)[change.offset])
            << change.field;
    }
}

TEST(ChannelBase, KeepsAtMost79CharactersOfAName) {
    refhost::Host host;
    Qor_Channel channel;
    const std::string longest(79, 'n');
    ASSERT_TRUE(channel.AssignName((longest + "past the limit").c_str()));
    EXPECT_EQ(channel.ChannelName(), longest);
    ASSERT_TRUE(channel.AssignName(nullptr));
    EXPECT_STREQ(channel.ChannelName(), "");
}

// Names are kept in the host library's pool: many distinct names, named
// from several threads at once, each read back as given.
// Each name is given right after the one before it, which the host
// recognises without a copy when it is the same name: one a character
// shorter or longer is not, and one past the longest kept is the same as
// the other of its first 79 characters.
TEST(ChannelBase, ANameIsToldFromTheNameGivenJustBeforeIt) {
    refhost::Host host;
    const std::string longest(79, 'n');
    const std::string names[] = {
        "DX8 Material", "DX8 Materia", "DX8 Material", "DX8 Material2",   "DX8 Material", "",
        "DX8 Material", longest,       longest + "x",  longest.substr(1), longest,
    };
    Qor_Channel channel;
    for (const std::string& name : names) {
        ASSERT_TRUE(channel.AssignName(name.c_str()));
        EXPECT_EQ(channel.ChannelName(), name.substr(0, 79)) << "after " << name;
    }
}

TEST(ChannelBase, ManyDistinctNamesFromSeveralThreadsAreEachKept) {
    refhost::Host host;
    constexpr int kThreads = 4;
    constexpr int kNamesEach = 20000;
    std::vector<std::vector<Qor_Channel>> channels(kThreads);
    for (auto& some : channels) {
        some.resize(kNamesEach);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&channels, t] {
            for (int i = 0; i < kNamesEach; ++i) {
                // Every thread names channels with the others' names as well.
                const int shared = (i + t * 7919) % kNamesEach;
                channels[t][i].AssignName(("Value " + std::to_string(shared)).c_str());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kNamesEach; ++i) {
            const int shared = (i + t * 7919) % kNamesEach;
            ASSERT_EQ(channels[t][i].ChannelName(), "Value " + std::to_string(shared))
                << "thread " << t << ", channel " << i;
        }
    }
    // The same name from two threads is one copy.
    EXPECT_EQ(channels[0][7919].ChannelName(), channels[1][0].ChannelName());
}

}  // namespace
