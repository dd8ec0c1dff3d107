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
    // "specular", "power", "alpha" or "texture-factor".
    std::string name;
    // 1 to kMostSweptValues numbers; each sets red, green and blue alike
    // for a colour...
    std::vector<float> values;
    // ...or, in their place, colours R,G,B, for a colour only.
    std::vector<D3DXVECTOR3> colours;

    std::size_t Count() const { return colours.empty() ? values.size() : colours.size(); }
};

// Reads "NAME=V1,V2,..." (floats as ParseFloat reads them), or for a
// colour "NAME=R,G,B/R,G,B/..." (each item three floats, or one for a
// grey). False, with *error naming what was wrong, for an unknown name, a
// missing or unreadable value, colours for a value that is no colour, or
// more than kMostSweptValues values.
bool ParseSweep(const std::string& text, Sweep* sweep, std::string* error);

// base with the sweep's index-th value (index < Count()) in its place.
MaterialInputs WithSweptValue(MaterialInputs base, const Sweep& sweep, std::size_t index);

// "power 20", "specular 1,0.8,0.2": the sweep's name and its index-th
// value, as a cell's label.
std::string SweptValueLabel(const Sweep& sweep, std::size_t index);

}  // namespace qorhost
