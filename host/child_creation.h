// ChildCreation: the fixed 264-byte record by which a channel declares one
// input slot to the host (Qor_Channel::SetChildCreateType). The host creates
// the slot's input channel from it; the declaring channel keeps nothing of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/channel_type.h"
#include "host/platform/guid.h"

struct ChildCreation {
    ChannelType childType;  // the type of input the slot takes
    std::int32_t slotIndex;
    std::uint8_t slotFlag1;
    std::uint8_t slotFlag2;
    char displayName[102];  // NUL-terminated
    GUID slotGuid;
    std::int32_t slotValue1;
    std::int32_t slotValue2;
};

static_assert(sizeof(ChildCreation) == 264, "ChildCreation is 264 bytes");
static_assert(offsetof(ChildCreation, childType) == 0, "childType at 0");
static_assert(offsetof(ChildCreation, slotIndex) == 132, "slotIndex at 132");
static_assert(offsetof(ChildCreation, slotFlag1) == 136, "slotFlag1 at 136");
static_assert(offsetof(ChildCreation, slotFlag2) == 137, "slotFlag2 at 137");
static_assert(offsetof(ChildCreation, displayName) == 138, "displayName at 138");
static_assert(offsetof(ChildCreation, slotGuid) == 240, "slotGuid at 240");
static_assert(offsetof(ChildCreation, slotValue1) == 256, "slotValue1 at 256");
static_assert(offsetof(ChildCreation, slotValue2) == 260, "slotValue2 at 260");
