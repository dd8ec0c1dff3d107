// Drawing the preview picture with a real Direct3D 8 device (Windows build):
// a lit sphere, the checkerboard mapped on it, over a checkerboard. The
// states of both passes, and what they make of the material, are in
// preview_states.h.
#pragma once

#include <d3d8.h>

#include <string>

namespace qorhost {

// Draws one frame on device, whose back buffer is size x size pixels; blend
// turns on alpha blending of the sphere over the checkerboard. applyMaterial
// is called inside the frame, between the two passes, to let the material
// channel hand its material and states to the device. False, with *error
// naming the step and its HRESULT, when the device refuses a resource or a
// draw.
bool DrawPreview(IDirect3DDevice8* device, int size, bool blend, void (*applyMaterial)(void*),
                 void* context, std::string* error);

}  // namespace qorhost
