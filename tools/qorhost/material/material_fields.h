// The seventeen floats of a D3DMATERIAL8, by name, in their order in memory
// (and in a "MATV" block).
#pragma once

#include <cstring>

#include "host/platform/d3d8_types.h"

namespace qorhost {

inline constexpr int kMaterialFloatCount = 17;

inline constexpr const char* kMaterialFieldNames[kMaterialFloatCount] = {
    "Diffuse.r",  "Diffuse.g",  "Diffuse.b",  "Diffuse.a",  "Ambient.r",  "Ambient.g",
    "Ambient.b",  "Ambient.a",  "Specular.r", "Specular.g", "Specular.b", "Specular.a",
    "Emissive.r", "Emissive.g", "Emissive.b", "Emissive.a", "Power"};

static_assert(sizeof(D3DMATERIAL8) == kMaterialFloatCount * sizeof(float),
              "a material is seventeen packed floats");

// The index-th float of material (index 0 to 16), read from its bytes.
inline float MaterialFloat(const D3DMATERIAL8& material, int index) {
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&material) + index * sizeof(float),
                sizeof value);
    return value;
}

// Writes the index-th float of material (index 0 to 16), bits unchanged.
inline void SetMaterialFloat(D3DMATERIAL8& material, int index, float value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&material) + index * sizeof(float), &value,
                sizeof value);
}

}  // namespace qorhost
