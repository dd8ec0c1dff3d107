// The names of a host's channels are the host's: they go with the host, and
// a load the host refuses gives back every name it added.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/qor_channel.h"
#include "hostlib/record_pool.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/counting_allocator.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace record_pool = hostlib::record_pool;

TEST(NamePool, AMillionDistinctNamesAreTheHostsAndGoWithIt) {
    constexpr int kNames = 1000000;
    const long long liveBefore = counting_allocator::LiveBytes();
    {
        refhost::Host host;
        const std::size_t sharedBefore = record_pool::RecordCount(nullptr);
        ASSERT_NE(host.Names(), nullptr);
        const std::size_t namesBefore =
            record_pool::RecordCount(host.Names());  // its graphics channel's
        Qor_Channel channel;                         // made with the host current
        char name[16];
        for (int i = 0; i < kNames; ++i) {
            std::snprintf(name, sizeof name, "n%d", i);
            ASSERT_TRUE(channel.AssignName(name)) << name;
        }
        EXPECT_STREQ(channel.ChannelName(), "n999999");
        EXPECT_EQ(record_pool::RecordCount(host.Names()), namesBefore + kNames);
        EXPECT_GE(record_pool::HeldBytes(host.Names()), std::size_t{kNames} * 8);
        EXPECT_EQ(record_pool::RecordCount(nullptr), sharedBefore)
            << "a name went into the pool every host shares";
    }
    // Where the host library allocates through this program's allocator,
    // what the million names held is given back with the host.
    if (counting_allocator::SeesModuleAllocations()) {
        EXPECT_LT(counting_allocator::LiveBytes() - liveBefore, 1 << 20);
    }
}

// A host of count material channels named prefix0, prefix1, ...
Bytes SceneOfNames(const char* prefix, int count) {
    refhost::Host host;
    host.RegisterType(*GetType(), [] { return InitDLL(); });
    for (int i = 0; i < count; ++i) {
        Qor_Channel* channel = host.Create(GetType()->typeGuid, nullptr);
        EXPECT_NE(channel, nullptr);
        if (channel != nullptr) {
            channel->AssignName((prefix + std::to_string(i)).c_str());
        }
    }
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(refhost::EncodeScene(host, bytes, &error)) << error;
    return bytes;
}

TEST(NamePool, ARefusedLoadLeavesItAsItWasAndTheHostsNamesStand) {
    constexpr int kChannels = 2000;
    refhost::Host target;
    target.RegisterType(*GetType(), [] { return InitDLL(); });
    const Bytes first = SceneOfNames("first ", kChannels);
    std::string error;
    ASSERT_TRUE(refhost::DecodeScene(target, first.data(), first.size(), &error)) << error;

    // Every name of the second scene is new to the host; its last channel
    // links an input that does not exist, which the load finds only after
    // every channel has read its name.
    Bytes second = SceneOfNames("second ", kChannels);
    std::vector<refhost::SceneChunk> chunks;
    ASSERT_TRUE(refhost::ListScene(second.data(), second.size(), nullptr, chunks, &error)) << error;
    const refhost::SceneBlock* link = nullptr;
    for (const refhost::SceneBlock& block : chunks.back().blocks) {
        link = block.tag == "LINK" ? &block : link;
    }
    ASSERT_NE(link, nullptr);
    ASSERT_GE(link->size, 4u);
    const std::uint8_t missing[4] = {0x00, 0x00, 0x10, 0x00};  // channel 1,048,576
    std::memcpy(&second[link->offset], missing, sizeof missing);

    const std::size_t namesBefore = record_pool::RecordCount(target.Names());
    const std::size_t bytesBefore = record_pool::HeldBytes(target.Names());
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(refhost::DecodeScene(target, second.data(), second.size(), &error));
        EXPECT_EQ(record_pool::RecordCount(target.Names()), namesBefore) << "attempt " << attempt;
        EXPECT_EQ(record_pool::HeldBytes(target.Names()), bytesBefore) << "attempt " << attempt;
    }

    // The names the host's channels bear are whole, and found again.
    ASSERT_EQ(target.Channels().size(), std::size_t{kChannels} + 1);
    for (int i = 0; i < kChannels; ++i) {
        ASSERT_STREQ(target.Channels()[static_cast<std::size_t>(i) + 1]->ChannelName(),
                     ("first " + std::to_string(i)).c_str());
    }
    const refhost::ScopedCurrentHost current(&target);
    Qor_Channel again;
    ASSERT_TRUE(again.AssignName("first 7"));
    EXPECT_EQ(again.ChannelName(), target.Channels()[8]->ChannelName());
    EXPECT_EQ(record_pool::RecordCount(target.Names()), namesBefore);
}

}  // namespace
