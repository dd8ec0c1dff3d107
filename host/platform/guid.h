// The Windows 16-byte identifier. The Windows build takes the platform's own
// declaration; elsewhere a declaration with the same in-memory layout stands in.
#pragma once

#include <cstring>

#if defined(_WIN32)
#include <guiddef.h>  // GUID

// Declares GUID_NULL (defined in the platform's uuid library); needs GUID first.
#include <cguid.h>
#else
#include <cstdint>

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
// platform's operator==, which exists only in the Windows headers.
inline bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
