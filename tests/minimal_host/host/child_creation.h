// The record that declares one input slot: 264 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/channel_type.h"
#include "host/platform/guid.h"

// Describes one input slot as a fixed-layout record: the channel type it takes, its index, its
// display name and a GUID.
struct ChildCreation {
    ChannelType childType;
    std::int32_t slotIndex;
    std::uint8_t slotFlag1;
    std::uint8_t slotFlag2;
    char displayName[102];
    GUID slotGuid;
    std::int32_t slotValue1;
    std::int32_t slotValue2;
};

static_assert(sizeof(ChildCreation) == 264, "ChildCreation is 264 bytes");
static_assert(offsetof(ChildCreation, displayName) == 138, "displayName at 138");
// The name's 102 bytes end at 138 + 102 = 240, a multiple of four, so no padding comes before the
// GUID.
static_assert(offsetof(ChildCreation, slotGuid) == 240, "slotGuid at 240");
