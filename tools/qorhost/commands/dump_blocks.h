// How dump reads a block of a known tag by its description, in text and
// JSON alike.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/platform/guid.h"
#include "hostlib/block_widths.h"

namespace qorhost {

// Whether the size bytes at payload read as block's description says: a
// float block or a GUID of its width, a text ended by its NUL, whole 32-bit
// integers. A float block of another size is shown with the size expected;
// any other block that does not read, not at all.
inline bool Reads(const hostlib::BlockWidth& block, const std::uint8_t* payload,
                  std::uint32_t size) {
    switch (block.kind) {
        case hostlib::BlockKind::kFloats:
        case hostlib::BlockKind::kGuid: return size == block.widest;
        case hostlib::BlockKind::kText: return size > 0 && payload[size - 1] == '\0';
        case hostlib::BlockKind::kInt32s: return size % hostlib::kFieldSize == 0;
        case hostlib::BlockKind::kUndescribed: return false;
    }
    return false;
}

// The GUID a block of kind kGuid holds.
inline GUID GuidAt(const std::uint8_t* payload) {
    GUID guid;
    std::memcpy(&guid, payload, sizeof guid);
    return guid;
}

}  // namespace qorhost
