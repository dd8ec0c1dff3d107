// The material values a user gives on the command line.
#pragma once

#include <optional>

#include "host/platform/d3d8_types.h"

namespace qorhost {

// The values given with --diffuse, --emissive, --specular, --power, --alpha
// and --texture-factor. An unset value leaves its input as OneTimeInitialize
// wrote it.
struct MaterialInputs {
    std::optional<D3DXVECTOR3> diffuse;
    std::optional<D3DXVECTOR3> emissive;
    std::optional<D3DXVECTOR3> specular;
    std::optional<float> power;
    std::optional<float> alpha;
    std::optional<float> textureFactor;
};

}  // namespace qorhost
