// The render states and texture stages of the preview's two passes (Windows
// build). The material channel sets three things itself between the passes:
// the material, D3DRS_SPECULARENABLE and D3DRS_TEXTUREFACTOR; nothing here
// touches them, so the picture shows what the channel handed the device.
//
// The background pass draws its texture unlit and unblended. The sphere
// pass lights the material and then:
// - stage 0 maps the sphere's texture on it (its own coordinates, which
//   wrap around the sphere) and mixes it with the lit colour by the texture
//   factor's alpha, D3DTOP_BLENDFACTORALPHA: texture * f + lit * (1 - f), so
//   factor 0 shows only the lit material and 1 only the texture, with
//   the specular highlight added after the stage in both;
// - stage 0's alpha is the lit vertex's, which lighting takes from the
//   material's diffuse alpha;
// - blending is off by default, as it is on a new device: the diffuse alpha
//   then changes nothing in the picture. With blending on it is standard
//   alpha blending, source * alpha + destination * (1 - alpha): alpha 0
//   leaves only the background behind, 1 only the sphere.
#pragma once

#include <d3d8.h>

#include "tools/qorhost/preview/preview_scene.h"

namespace qorhost {

// Point sampling of the 2 x 2 textures in stage 0, repeated by
// wrapping; stage 1 off. Called once a frame, before either pass.
void SetCheckerSampling(IDirect3DDevice8* device);

// The background pass: no lighting, no blending, no depth test, the
// texture's colour straight through stage 0.
void SetBackgroundStates(IDirect3DDevice8* device);

// The sphere pass: one directional light with a specular part and the
// ambient light, both as scene sets them (by default white from the upper
// left, and grey 64), every colour from the material, depth test and
// back-face culling on, stage 0 as described above, and blending as the
// device starts (off, ONE, ZERO) or, with scene.blend, SRCALPHA / INVSRCALPHA.
void SetSphereStates(IDirect3DDevice8* device, const PreviewScene& scene);

}  // namespace qorhost
