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

// Calls visit(name, value) for each of the six values of values (a
// MaterialInputs, const or not) with the display name of the slot it goes
// into, in slot order: value is a std::optional<D3DXVECTOR3> for the three
// colours and a std::optional<float> for the three scalars.
template <typename Values, typename Visit>
void ForEachInput(Values& values, Visit&& visit) {
    visit("Diffuse", values.diffuse);
    visit("Emmisive", values.emissive);
    visit("Specular", values.specular);
    visit("Power", values.power);
    visit("Alpha Diffuse", values.alpha);
    visit("Texture Blend Factor", values.textureFactor);
}

}  // namespace qorhost
