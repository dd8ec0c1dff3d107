// ChannelType: the fixed 132-byte record that describes a channel type.
//
// The module hands one to the host by address (GetType), input channels return
// one by value (GetChannelType), and one heads every slot declaration
// (ChildCreation). Its layout crosses binaries and is checked below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/platform/guid.h"

struct ChannelType {
    // Sets the defaults the host expects of every record. name and kindGuid
    // are cleared too, although whoever builds a record fills both.
    ChannelType() noexcept
        : name{},
          typeGuid(GUID_NULL),
          kindGuid{},
          hostValue1(1),
          hostValue2(50),
          hostValue3(1),
          hostValue4(0),
          hostFlag(false) {}

    char name[80];  // NUL-terminated, at most 79 characters
    GUID typeGuid;
    GUID kindGuid;  // what the module tests to tell an input's kind
    std::int32_t hostValue1;
    std::int32_t hostValue2;
    std::int32_t hostValue3;
    std::int32_t hostValue4;
    bool hostFlag;
};

static_assert(sizeof(ChannelType) == 132, "ChannelType is 132 bytes");
static_assert(offsetof(ChannelType, name) == 0, "name at 0");
static_assert(offsetof(ChannelType, typeGuid) == 80, "typeGuid at 80");
static_assert(offsetof(ChannelType, kindGuid) == 96, "kindGuid at 96");
static_assert(offsetof(ChannelType, hostValue1) == 112, "hostValue1 at 112");
static_assert(offsetof(ChannelType, hostValue2) == 116, "hostValue2 at 116");
static_assert(offsetof(ChannelType, hostValue3) == 120, "hostValue3 at 120");
static_assert(offsetof(ChannelType, hostValue4) == 124, "hostValue4 at 124");
static_assert(offsetof(ChannelType, hostFlag) == 128, "hostFlag at 128");
static_assert(sizeof(bool) == 1, "hostFlag is one byte");
