// A Windows device is a real Direct3D 8 device (or a recorder in front of
// one), which takes every render state.

#include "hostlib/graphics_channel.h"

namespace hostlib {

void PassRenderState(IDirect3DDevice8* device, D3DRENDERSTATETYPE state, std::uint32_t value) {
    device->SetRenderState(state, value);
}

}  // namespace hostlib
