// Uses Mev_DX8_MaterialChannel directly, as another module may: constructs,
// copies, assigns and calls it, with the reference host current. Exit status
// 0 when every result is as the channel's contract says; else one line per
// fault on stderr and status 1.

#include <cstdio>

#include "channel/material_channel.h"
#include "channel/material_values.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"

namespace {

int faults = 0;

void Expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "material_consumer: %s\n", what);
        ++faults;
    }
}

}  // namespace

int main() {
    // Makes itself current: the channels constructed below attach to it and
    // find its graphics channel and device.
    refhost::Host host;
    // Through the entry points' pointer types, as a host calls them.
    const GetTypeFunction getType = &GetType;
    const InitDllFunction initDll = &InitDLL;
    Expect(getType() != nullptr, "GetType answered null");
    Qor_Channel* made = initDll();
    Expect(made != nullptr, "InitDLL made no channel");
    delete made;

    Mev_DX8_MaterialChannel original;
    Expect(original.graphics != nullptr, "construction found no graphics channel");
    Expect(original.ChildCreationCount() == 6, "construction did not declare six slots");

    original.SetInternalMaterialValue(material_values::kDiffuseRed, 0.25f);
    original.SetInternalMaterialValue(material_values::kTextureBlendFactor, 0.5f);
    Mev_DX8_MaterialChannel copy(original);
    Expect(copy.GetInternalMaterialValue(material_values::kDiffuseRed) == 0.25f,
           "the copy lost the diffuse red");
    Expect(copy.graphics == original.graphics, "the copy does not share the graphics channel");

    Mev_DX8_MaterialChannel assigned;
    assigned = copy;
    Expect(assigned.GetInternalMaterialValue(material_values::kTextureBlendFactor) == 0.5f,
           "assignment lost the texture factor");

    // Without inputs, evaluation hands the stored material to the device and
    // sets the texture factor from the stored float: 0.5 * 255 -> 0x7F.
    const D3DMATERIAL8 material = assigned.GetMaterial();
    Expect(material.Diffuse.r == 0.25f, "GetMaterial lost the diffuse red");
    Expect(host.Graphics()->LastValue(60) == 0x7F000000u,
           "the texture factor did not reach the device as 0x7F000000");

    if (faults == 0) {
        std::printf("material_consumer: constructed, copied, assigned and evaluated a channel\n");
    }
    return faults == 0 ? 0 : 1;
}
