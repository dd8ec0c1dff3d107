// Drawing the preview picture with a real Direct3D 8 device (Windows build):
// a lit sphere over a checkerboard.
//
// The material and the two render states the channel sets (specular switch,
// texture factor) are whatever the channel gave the device; the drawing only
// sets the rest of the pipeline around them:
// - one white directional light from the upper left, with a specular part,
//   and a grey ambient light, so diffuse, ambient, emissive and the specular
//   highlight with its power all show;
// - the texture factor's alpha mixes the checkerboard into the sphere's
//   colour (D3DTOP_BLENDFACTORALPHA), and the material's diffuse alpha lets
//   the background show through the sphere (blending by the inverse of the
//   source alpha). Both read as transparency: at 0, the defaults, the sphere
//   is solid; at 1 the checkerboard shows fully. Read as plain opacity the
//   default material (alpha 0, factor 0) would draw nothing.
#pragma once

#if defined(_WIN32)

#include <d3d8.h>

#include <string>

namespace qorhost {

// Draws one frame on device, whose back buffer is size x size pixels.
// applyMaterial is called inside the frame, before the sphere is drawn, to
// let the material channel hand its material and states to the device.
// False, with *error naming the step and its HRESULT, when the device
// refuses a resource or a draw.
bool DrawPreview(IDirect3DDevice8* device, int size, void (*applyMaterial)(void*), void* context,
                 std::string* error);

}  // namespace qorhost

#endif
