// Drawing the preview picture with a real Direct3D 8 device (Windows build):
// a lit sphere, a texture mapped on it, over a background, as the scene
// (preview_scene.h) sets them. The states of both passes, and what they make
// of the material, are in preview_states.h.
#pragma once

#include <d3d8.h>

#include <string>

#include "tools/qorhost/preview/preview_scene.h"

namespace qorhost {

// Draws one frame of scene on device, whose back buffer is size x size
// pixels; scene.blend turns on alpha blending of the sphere over the
// background. applyMaterial
// is called inside the frame, between the two passes, to let the material
// channel hand its material and states to the device. False, with *error
// naming the step and its HRESULT, when the device refuses a resource or a
// draw.
bool DrawPreview(IDirect3DDevice8* device, int size, const PreviewScene& scene,
                 void (*applyMaterial)(void*), void* context, std::string* error);

}  // namespace qorhost
