// The seventeen floats of a D3DMATERIAL8 by number, named as the fields of a
// "MATV" block are.
#pragma once

#include <cstring>

#include "host/platform/d3d8_types.h"
#include "hostlib/block_widths.h"

namespace qorhost {

using hostlib::kMaterialFieldNames;
using hostlib::kMaterialFloatCount;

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
