/*
 * Turns the settings of a PreviewScene into the colours and vectors that drawing needs, into
 * caption text, and into the command-line options that fill it. The options store into the scene
 * while the command line is parsed; the colour and light functions read it later and put in a
 * default where an optional is empty. The caption function reads the same fields, so the text
 * describes the settings the picture is drawn with. Defaults stand both in the code and in the
 * options' help text, and the two have to be changed together.
 */
#include "tools/qorhost/preview/preview_scene.h"

#include <algorithm>
#include <cmath>

#include "tools/qorhost/commands/command_line.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/float_text.h"

namespace qorhost {

namespace {

// The two checker greys serve both the backdrop and the sphere's texture, so changing one of them
// changes both.
constexpr std::uint32_t kCheckerLight = 0xFFC8C8C8u;
constexpr std::uint32_t kCheckerDark = 0xFF505050u;
constexpr std::uint32_t kDarkBackdrop = 0xFF262626u;
constexpr std::uint32_t kStripeOrange = 0xFFE08A2Eu;
constexpr std::uint32_t kStripeBlue = 0xFF2E6FB8u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// 0x40 is 64, and 64 / 255 is about 0.251, the figure the help of --ambient gives.
constexpr std::uint32_t kDefaultAmbient = 0xFF404040u;

// Maps 0 to 1 onto 0 to 255, rounding to the nearest and halves upwards: 0.5 gives 127.5 and so
// 128. Anything above 1, infinity included, becomes 255.
std::uint32_t Channel(float value) {
    // Written as a negated comparison because every comparison with a NaN is false. With value <=
    // 0.0f a NaN would get through to lround, whose result for it is unspecified.
    if (!(value > 0.0f)) {
        return 0;  // NaN too
    }
    return static_cast<std::uint32_t>(std::lround(std::min(value, 1.0f) * 255.0f));
}

std::string TripleText(const D3DXVECTOR3& value) {
    return FormatFloat(value.x) + "," + FormatFloat(value.y) + "," + FormatFloat(value.z);
}

// Needed for the light's direction: an infinite component would make the length infinite too, and
// dividing one by the other in LightDirection gives a NaN.
bool Finite(const D3DXVECTOR3& value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

const char* const kBackdropNames = "checker, dark or R,G,B";
const char* const kTextureNames = "checker, stripes or white";

}  // namespace

// The shifts bind tighter than the ors, so each component lands in its own byte under a full
// alpha: {1, 0.5, 0} gives 0xFFFF8000. This relies on Channel never returning more than 255.
std::uint32_t ColourFromFloats(const D3DXVECTOR3& colour) {
    return 0xFF000000u | Channel(colour.x) << 16 | Channel(colour.y) << 8 | Channel(colour.z);
}

// The switch has no default, so a new Backdrop value needs a case of its own; without one, *light
// and *dark would stay unwritten.
void BackdropColours(const PreviewScene& scene, std::uint32_t* light, std::uint32_t* dark) {
    switch (scene.backdrop) {
        case Backdrop::kChecker:
            *light = kCheckerLight;
            *dark = kCheckerDark;
            return;
        // One colour for both kinds of square makes the checkerboard a plain area, so a caller can
        // treat every backdrop as a pair of colours.
        case Backdrop::kDark: *light = *dark = kDarkBackdrop; return;
        case Backdrop::kColour: *light = *dark = ColourFromFloats(scene.backdropColour); return;
    }
}

void SphereTextureColours(const PreviewScene& scene, std::uint32_t* first, std::uint32_t* second) {
    switch (scene.sphereTexture) {
        case SphereTexture::kChecker:
            *first = kCheckerLight;
            *second = kCheckerDark;
            return;
        case SphereTexture::kStripes:
            *first = kStripeOrange;
            *second = kStripeBlue;
            return;
        case SphereTexture::kWhite: *first = *second = kWhite; return;
    }
}

// Tests whether a value was set, not what it is: an ambient of 0,0,0 gives black, 0xFF000000, and
// not the default grey.
std::uint32_t AmbientColour(const PreviewScene& scene) {
    return scene.ambient ? ColourFromFloats(*scene.ambient) : kDefaultAmbient;
}

D3DXVECTOR3 LightColour(const PreviewScene& scene) {
    return scene.lightColour.value_or(D3DXVECTOR3{1.0f, 1.0f, 1.0f});
}

// Scales the direction to length 1: the default 1,-1,1 has length 1.732 and becomes about
// 0.577,-0.577,0.577. A zero vector would divide by zero here; the --light-direction option
// refuses it, and code that fills a scene directly has to do the same.
D3DXVECTOR3 LightDirection(const PreviewScene& scene) {
    const D3DXVECTOR3 way = scene.lightDirection.value_or(D3DXVECTOR3{1.0f, -1.0f, 1.0f});
    const float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
    return D3DXVECTOR3{way.x / length, way.y / length, way.z / length};
}

// The optionals are listed whenever they are set, even to a value equal to the default. The two
// enums are listed only when they differ from kChecker.
std::vector<std::string> SceneCaptionItems(const PreviewScene& scene) {
    std::vector<std::string> items;
    if (scene.ambient) {
        items.push_back("ambient " + TripleText(*scene.ambient));
    }
    if (scene.lightColour) {
        items.push_back("light " + TripleText(*scene.lightColour));
    }
    if (scene.lightDirection) {
        items.push_back("light-direction " + TripleText(*scene.lightDirection));
    }
    if (scene.backdrop == Backdrop::kDark) {
        items.emplace_back("background dark");
    } else if (scene.backdrop == Backdrop::kColour) {
        items.push_back("background " + TripleText(scene.backdropColour));
    }
    if (scene.sphereTexture == SphereTexture::kStripes) {
        items.emplace_back("sphere-texture stripes");
    } else if (scene.sphereTexture == SphereTexture::kWhite) {
        items.emplace_back("sphere-texture white");
    }
    // Added without a condition, so the list is never empty.
    items.emplace_back(scene.blend ? "blend on" : "blend off");
    return items;
}

// The callbacks keep the scene pointer and run when the command line is parsed, so *scene has to
// live until then and not just for this call. The default_str texts only feed the help; an option
// that is not given leaves the field's initial value.
void AddPreviewSceneOptions(CLI::App& command, PreviewScene* scene, const std::string& blendHelp) {
    const std::string group = "The scene around the material";
    command.add_flag("--blend", scene->blend, blendHelp)->group(group);
    AddTripleOption(command, "--ambient", &scene->ambient,
                    "the ambient light's colour, 0 to 1 a component (the material's own "
                    "ambient is the module's)")
        ->default_str("0.251,0.251,0.251 (64 of 255)")
        ->group(group);
    AddTripleOption(command, "--light-colour", &scene->lightColour,
                    "the colour of the directional light, its diffuse and specular part")
        ->default_str("1,1,1")
        ->group(group);
    command
        .add_option_function<std::string>(
            "--light-direction",
            [scene](const std::string& text) {
                D3DXVECTOR3 way;
                // ParseTriple has to come first, since way holds a usable value only once it has
                // succeeded. The scene is written after all three tests, so a refused argument
                // leaves its direction unchanged.
                if (!ParseTriple(text, &way) || !Finite(way) ||
                    (way.x == 0.0f && way.y == 0.0f && way.z == 0.0f)) {
                    throw BadArgument(
                        "--light-direction takes three finite floats X,Y,Z, not all 0 (x to "
                        "the right, y up, z away from the viewer), not \"" +
                        Echoed(text) + "\"");
                }
                scene->lightDirection = way;
            },
            "the way the light travels: x to the right, y up, z away from the viewer")
        ->type_name("X,Y,Z")
        ->default_str("1,-1,1, from the upper left, in front")
        ->group(group);
    command
        .add_option_function<std::string>(
            "--background",
            [scene](const std::string& text) {
                D3DXVECTOR3 colour;
                if (text == "checker") {
                    scene->backdrop = Backdrop::kChecker;
                } else if (text == "dark") {
                    // The names are tried before the text is read as a colour. No test for finite
                    // values is needed, because ColourFromFloats turns a NaN into 0 and an
                    // infinity into 0 or 1.
                    scene->backdrop = Backdrop::kDark;
                } else if (ParseTriple(text, &colour)) {
                    scene->backdrop = Backdrop::kColour;
                    scene->backdropColour = colour;
                } else {
                    // The std::string makes the + signs join text; two plain C strings cannot be
                    // added.
                    throw BadArgument(std::string("--background takes ") + kBackdropNames +
                                      ", not \"" + Echoed(text) + "\"");
                }
            },
            "what is behind the sphere: the grey checkerboard, dark grey, or a colour")
        ->type_name("checker|dark|R,G,B")
        ->default_str("checker")
        ->group(group);
    command
        .add_option_function<std::string>(
            "--sphere-texture",
            [scene](const std::string& text) {
                if (text == "checker") {
                    scene->sphereTexture = SphereTexture::kChecker;
                } else if (text == "stripes") {
                    scene->sphereTexture = SphereTexture::kStripes;
                } else if (text == "white") {
                    scene->sphereTexture = SphereTexture::kWhite;
                } else {
                    throw BadArgument(std::string("--sphere-texture takes ") + kTextureNames +
                                      ", not \"" + Echoed(text) + "\"");
                }
            },
            "the texture the texture factor mixes into the sphere: the grey checker, orange and "
            "blue stripes unlike any background, or white")
        ->type_name("checker|stripes|white")
        ->default_str("checker, the background's")
        ->group(group);
}

}  // namespace qorhost
