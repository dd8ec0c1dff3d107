// What a material sheet says besides its cells: the values that stay the
// same in every cell, and the swept values that cannot show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/qorhost/material/material_inputs.h"
#include "tools/qorhost/preview/sheet_sweep.h"

namespace qorhost {

// The sweeps of a sheet that names none: power across, specular down, the
// main job's sheet.
Sweep DefaultAcrossSweep();
Sweep DefaultDownSweep();
// The diffuse of that sheet when none is given: the module's own diffuse is
// so bright that the lit sphere is white, and the highlight the sweeps are
// about would not show on it.
D3DXVECTOR3 DefaultSheetDiffuse();

// "fixed: diffuse 0.5,0.1,0.1  emissive default  ...  blend off": every
// material value that no sweep changes (as given, or "default" for the
// module's own) and the blending, in lines of at most width pixels of text
// at scale 1.
std::vector<std::string> FixedValuesCaption(const MaterialInputs& base, const Sweep& across,
                                            const std::optional<Sweep>& down, bool blend,
                                            int width);

// Warnings about swept values that cannot be seen whatever they are, known
// before anything is drawn: alpha swept without blending.
std::vector<std::string> SweepWarnings(const Sweep& across, const std::optional<Sweep>& down,
                                       bool blend);

// The warning for a power sweep over cells whose material got no specular
// highlight (D3DRS_SPECULARENABLE 0): labels are those cells' labels of the
// other sweep (empty when power is the only one). Empty when no cell is such.
std::string PowerWithoutSpecularWarning(const std::vector<std::string>& labels, int cells, int of);

}  // namespace qorhost
