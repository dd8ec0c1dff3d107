// The order of the channel's table of virtual operations is part of the
// module's binary interface: hosts and other modules call through fixed slots.
//
// A pointer to a virtual member function holds, in the Itanium C++ ABI that
// both builds' compilers follow, one plus the byte offset of its slot. The
// destructor takes the first two slots there (complete and deleting).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "channel/material_channel.h"
#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/graphics_channel.h"
#include "host/value_channels.h"
#include "refhost/host/host.h"

namespace {

template <typename MemberPointer>
std::ptrdiff_t SlotOf(MemberPointer member) {
    static_assert(sizeof member == 2 * sizeof(std::ptrdiff_t), "Itanium member function pointer");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    EXPECT_EQ(words[0] % static_cast<std::ptrdiff_t>(sizeof(void*)), 1) << "not a virtual function";
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

constexpr std::ptrdiff_t kFirstAfterDestructor = 2;

TEST(VirtualTable, OfTheMaterialChannelIsInItsBindingOrder) {
    using M = Mev_DX8_MaterialChannel;
    const std::vector<std::pair<std::string, std::ptrdiff_t>> slots = {
        {"CallChannel", SlotOf(&M::CallChannel)},
        {"OneTimeInitialize", SlotOf(&M::OneTimeInitialize)},
        {"DoEvent", SlotOf(&M::DoEvent)},
        {"GetChannelType", SlotOf(&M::GetChannelType)},
        {"SaveChannel", SlotOf(&M::SaveChannel)},
        {"LoadChannel", SlotOf(&M::LoadChannel)},
        {"SetChannelInterfaceType", SlotOf(&M::SetChannelInterfaceType)},
        {"GetChannelFromChannel", SlotOf(&M::GetChannelFromChannel)},
        {"GetTimeStamp", SlotOf(&M::GetTimeStamp)},
        {"SetTimeStamp", SlotOf(&M::SetTimeStamp)},
        {"DoDependencyInit", SlotOf(&M::DoDependencyInit)},
        {"SetMaterial", SlotOf(&M::SetMaterial)},
        {"GetMaterial", SlotOf(&M::GetMaterial)},
        {"SetMaterialStruct", SlotOf(&M::SetMaterialStruct)},
        {"SetNewMaterial", SlotOf(&M::SetNewMaterial)},
        {"GetMaterialValue", SlotOf(&M::GetMaterialValue)},
        {"SetMaterialValue", SlotOf(&M::SetMaterialValue)},
        {"SetInternalMaterialValue", SlotOf(&M::SetInternalMaterialValue)},
        {"GetInternalMaterialValue", SlotOf(&M::GetInternalMaterialValue)},
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].second, kFirstAfterDestructor + static_cast<std::ptrdiff_t>(i))
            << slots[i].first;
    }
}

TEST(VirtualTable, OfTheInputAndGraphicsChannelsFollowsTheBase) {
    const std::ptrdiff_t firstOwn = kFirstAfterDestructor + 11;
    EXPECT_EQ(SlotOf(&ValueChannel::GetValue), firstOwn);
    EXPECT_EQ(SlotOf(&ValueChannel::SetValue), firstOwn + 2);
    EXPECT_EQ(SlotOf(&ValueVectorChannel::GetVector), firstOwn);
    EXPECT_EQ(SlotOf(&ValueVectorChannel::SetVector), firstOwn + 1);
    EXPECT_EQ(SlotOf(&ValueVectorChannel::SetComponent), firstOwn + 2);
    EXPECT_EQ(SlotOf(&GraphicsChannel::GetDevice), firstOwn);
    EXPECT_EQ(SlotOf(&GraphicsChannel::SetRenderState), firstOwn + 1);
}

// The module reaches the host object through its first slot and the member
// right behind the table pointer, however the host library extends it.
TEST(VirtualTable, OfTheHostObjectBeginsWithGetChannelByGuidAndThenTheMessage) {
    EXPECT_EQ(SlotOf(&ChannelHost::GetChannelByGuid), 0);
    refhost::Host host;
    const ChannelHost& seen = host;
    const auto* start = reinterpret_cast<const unsigned char*>(&seen);
    const auto* message = reinterpret_cast<const unsigned char*>(&seen.debugMessage);
    EXPECT_EQ(message - start, static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// The saver's and the loader's operations are plain members: a table in
// either would be one that the host library does not have.
TEST(VirtualTable, TheSaverAndTheLoaderHaveNone) {
    EXPECT_FALSE(std::is_polymorphic_v<QorFileSaver>);
    EXPECT_FALSE(std::is_polymorphic_v<QorFileLoader>);
}

}  // namespace
