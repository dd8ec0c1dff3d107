// The record that describes a channel type: 132 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/platform/guid.h"

struct ChannelType {
    // name and kindGuid are cleared as well: a record copied before whoever
    // builds it fills them must not carry indeterminate values.
    ChannelType() noexcept
        : name{},
          typeGuid(GUID_NULL),
          kindGuid{},
          hostValue1(1),
          hostValue2(50),
          hostValue3(1),
          hostValue4(0),
          hostFlag(false) {}

    char name[80];
    GUID typeGuid;
    GUID kindGuid;
    std::int32_t hostValue1;
    std::int32_t hostValue2;
    std::int32_t hostValue3;
    std::int32_t hostValue4;
    bool hostFlag;
};

static_assert(sizeof(ChannelType) == 132, "ChannelType is 132 bytes");
static_assert(offsetof(ChannelType, kindGuid) == 96, "kindGuid at 96");
static_assert(offsetof(ChannelType, hostFlag) == 128, "hostFlag at 128");
