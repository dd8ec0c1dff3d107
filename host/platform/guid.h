// The Windows 16-byte identifier. The Windows build takes the platform's own
// declaration; elsewhere a declaration with the same in-memory layout stands in.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <guiddef.h>  // GUID

// Declares GUID_NULL (defined in the platform's uuid library); needs GUID first.
#include <cguid.h>
#else
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#endif

static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes on every platform");

// True when both identifiers hold the same 16 bytes. Used instead of the
// platform's operator==, which exists only in the Windows headers. Compared
// as four 32-bit words, which every compiler here reads with four loads,
// rather than through memcmp, which a build without the C runtime's own
// would call.
inline bool SameGuid(const GUID& a, const GUID& b) {
    std::uint32_t left[4];
    std::uint32_t right[4];
    std::memcpy(left, &a, sizeof(GUID));
    std::memcpy(right, &b, sizeof(GUID));
    return ((left[0] ^ right[0]) | (left[1] ^ right[1]) | (left[2] ^ right[2]) |
            (left[3] ^ right[3])) == 0;
}
