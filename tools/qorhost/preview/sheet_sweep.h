// The values a material sheet sweeps: one material value and the values it
// takes, one a column (across) or one a row (down).
#pragma once

#include <string>
#include <vector>

#include "tools/qorhost/material/material_inputs.h"

namespace qorhost {

inline constexpr std::size_t kMostSweptValues = 16;

struct Sweep {
    // A value flag's name without its dashes: "diffuse", "emissive",
    // "specular" (each swept value sets red, green and blue alike), "power",
    // "alpha" or "texture-factor".
    std::string name;
    std::vector<float> values;  // 1 to kMostSweptValues
};

// Reads "NAME=V1,V2,..." (floats as ParseFloat reads them). False, with
// *error naming what was wrong, for an unknown name, a missing or
// unreadable value, or more than kMostSweptValues values.
bool ParseSweep(const std::string& text, Sweep* sweep, std::string* error);

// base with the sweep's index-th value (index < values.size()) in its place.
MaterialInputs WithSweptValue(MaterialInputs base, const Sweep& sweep, std::size_t index);

// "power 20": the sweep's name and its index-th value, as a cell's label.
std::string SweptValueLabel(const Sweep& sweep, std::size_t index);

}  // namespace qorhost
