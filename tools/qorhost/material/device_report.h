// What reached the host's device: the material it holds and the two render
// states the material channel sets, as qorhost prints them after each frame.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/platform/d3d8_types.h"
#include "refhost/host/host.h"

namespace qorhost {

struct DeviceReport {
    bool hasDevice = false;
    // False while the device never received a material.
    bool materialSet = false;
    D3DMATERIAL8 material{};
    std::uint32_t specularEnable = 0;
    std::uint32_t textureFactor = 0;
};

// What the device of host's graphics channel was last given: the material
// as its recorder saw it, the render states as the graphics channel passed
// them on (in the Windows build the recorder hands both on to a real device).
DeviceReport ReadDevice(refhost::Host& host);

// Prints one frame's report: the 17 floats by name, D3DRS_SPECULARENABLE, and
// D3DRS_TEXTUREFACTOR in hexadecimal.
void PrintFrameReport(std::FILE* out, long frame, const DeviceReport& report);

}  // namespace qorhost
