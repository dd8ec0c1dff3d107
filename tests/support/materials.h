// Materials for tests: bitwise comparison (NaN payloads and -0.0 count) and a
// material whose every float differs, to see which fields an operation wrote.
#pragma once

#include <cstring>

#include "host/platform/d3d8_types.h"

inline bool SameBits(const D3DMATERIAL8& a, const D3DMATERIAL8& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field i (in the order Diffuse r .. Power) holds 100 + i.
inline D3DMATERIAL8 DistinctMaterial() {
    D3DMATERIAL8 material;
    float* fields = &material.Diffuse.r;
    for (int i = 0; i < 17; ++i) {
        fields[i] = 100.0f + static_cast<float>(i);
    }
    return material;
}
