// What surrounds the material in a preview: the lights, the background and
// the texture mapped on the sphere. Each has a default that draws the
// picture qorhost always drew: a grey ambient light of 64, one white light
// from the upper left, a grey checkerboard behind the sphere and on it.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/d3d8_types.h"

namespace qorhost {

enum class Backdrop { kChecker, kDark, kColour };
enum class SphereTexture { kChecker, kStripes, kWhite };

struct PreviewScene {
    // Alpha blending of the sphere over the background by its diffuse alpha.
    bool blend = false;
    // Each colour is R,G,B from 0 to 1 (clamped when drawn); unset: the default.
    std::optional<D3DXVECTOR3> ambient;      // D3DRS_AMBIENT; grey 64 of 255
    std::optional<D3DXVECTOR3> lightColour;  // the light's diffuse and specular; white
    // The way the light travels, any length but 0; from the upper left,
    // in front of the sphere: 1,-1,1.
    std::optional<D3DXVECTOR3> lightDirection;
    Backdrop backdrop = Backdrop::kChecker;
    D3DXVECTOR3 backdropColour = {0.0f, 0.0f, 0.0f};  // for kColour
    SphereTexture sphereTexture = SphereTexture::kChecker;
};

// The two colours of the background's checkerboard, 0xAARRGGBB: light and
// dark grey for kChecker, one dark grey twice for kDark, the colour twice
// for kColour.
void BackdropColours(const PreviewScene& scene, std::uint32_t* light, std::uint32_t* dark);
// The two colours of the texture on the sphere: the grey checker, or the
// orange and blue of the stripes, or white twice.
void SphereTextureColours(const PreviewScene& scene, std::uint32_t* first, std::uint32_t* second);
// D3DRS_AMBIENT: the ambient colour, each component clamped to 0 to 1 and
// rounded to 0 to 255; 0xFF404040 by default.
std::uint32_t AmbientColour(const PreviewScene& scene);
// The light's colour and its direction of unit length.
D3DXVECTOR3 LightColour(const PreviewScene& scene);
D3DXVECTOR3 LightDirection(const PreviewScene& scene);

// A colour from 0 to 1 a component as 0xFFRRGGBB, clamped, a NaN as 0.
std::uint32_t ColourFromFloats(const D3DXVECTOR3& colour);

// The scene's settings that differ from the defaults, as a caption lists
// them ("ambient 0.5,0.5,0.5", "background dark", ...), blending included
// ("blend on" or "blend off") always.
std::vector<std::string> SceneCaptionItems(const PreviewScene& scene);

// --blend, --ambient, --light-colour, --light-direction, --background and
// --sphere-texture into *scene, in a group of their own. blendHelp is the
// help of --blend.
void AddPreviewSceneOptions(CLI::App& command, PreviewScene* scene, const std::string& blendHelp);

}  // namespace qorhost
