// The module's own type identifiers: the channel type it contributes and
// the kind it writes into each slot declaration. They are the module's
// values, not the host library's, so they live here and not in
// host/guids.h, which holds only the host's types.
#pragma once

#include "host/platform/guid.h"

// {376A9C13-8D66-49EC-BAE5-D59BE13BC519}: the "DX8 Material" channel type.
inline constexpr GUID kMaterialChannelGuid = {
    0x376A9C13, 0x8D66, 0x49EC, {0xBA, 0xE5, 0xD5, 0x9B, 0xE1, 0x3B, 0xC5, 0x19}};

// {11111111-1111-1111-1111-111111111111}: the kind written into every slot declaration.
inline constexpr GUID kOnesGuid = {
    0x11111111, 0x1111, 0x1111, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}};
