// The native stand-in device has no render states: the graphics channel's
// own record of them is all there is.

#include "hostlib/graphics_channel.h"

namespace hostlib {

void PassRenderState(IDirect3DDevice8* /*device*/, D3DRENDERSTATETYPE /*state*/,
                     std::uint32_t /*value*/) {}

}  // namespace hostlib
