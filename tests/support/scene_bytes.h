// Scene files written byte by byte, for tests that need files a save would
// never write, or more channels than a host should be made to hold.
#pragma once

#include <cstdint>
#include <vector>

#include "host/platform/guid.h"

namespace dx8_test {

using Bytes = std::vector<std::uint8_t>;

// value as a file holds it: four bytes, least significant first.
inline void AppendU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk's or a block's header: its four-character tag and its size.
inline void AppendPiece(Bytes& bytes, const char* tag, std::uint32_t size) {
    // One byte at a time: g++ 12 at -O3 takes a range insert into a
    // vector that has just grown for a write past its end (-Wstringop-overflow).
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
    }
    AppendU32(bytes, size);
}

// A scene of count channels of type, each the least a file may hold of a
// channel, 49 bytes: its type, an empty name and no links, none of the
// type's own blocks.
inline Bytes BareScene(const GUID& type, std::int64_t count) {
    Bytes bytes;
    AppendPiece(bytes, "QSCN", 8);
    AppendU32(bytes, 1);
    AppendU32(bytes, static_cast<std::uint32_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        AppendPiece(bytes, "CHAN", 8 + sizeof type + 8 + 1 + 8);
        AppendPiece(bytes, "TYPE", sizeof type);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&type);
        bytes.insert(bytes.end(), raw, raw + sizeof type);
        AppendPiece(bytes, "NAME", 1);
        bytes.push_back(0);
        AppendPiece(bytes, "LINK", 0);
    }
    return bytes;
}

}  // namespace dx8_test
