// Materials for tests: bitwise comparison (NaN payloads and -0.0 count) and a
// material whose every float differs, to see which fields an operation wrote.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "host/platform/d3d8_types.h"

// The bits of a float where it lies. By reference: on 32-bit x86 a float
// passed or returned by value goes through the x87 unit, which quiets a
// signalling NaN.
inline std::uint32_t Bits(const float& value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline void SetBits(float& target, std::uint32_t bits) { std::memcpy(&target, &bits, sizeof bits); }

// The float of bits, by value: keeps every bit of an ordinary value or a
// quiet NaN only (see Bits).
inline float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline bool SameBits(const D3DMATERIAL8& a, const D3DMATERIAL8& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The material's 17 floats in their order, Diffuse r .. Power, member by
// member: indexing on from &Diffuse.r would leave that member.
inline std::array<float*, 17> MaterialFields(D3DMATERIAL8& m) {
    return {&m.Diffuse.r,  &m.Diffuse.g,  &m.Diffuse.b,  &m.Diffuse.a,  &m.Ambient.r,
            &m.Ambient.g,  &m.Ambient.b,  &m.Ambient.a,  &m.Specular.r, &m.Specular.g,
            &m.Specular.b, &m.Specular.a, &m.Emissive.r, &m.Emissive.g, &m.Emissive.b,
            &m.Emissive.a, &m.Power};
}

// Field i (in the order Diffuse r .. Power) holds 100 + i.
inline D3DMATERIAL8 DistinctMaterial() {
    D3DMATERIAL8 material;
    const std::array<float*, 17> fields = MaterialFields(material);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *fields[i] = 100.0f + static_cast<float>(i);
    }
    return material;
}
