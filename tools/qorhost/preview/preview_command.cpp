// qorhost preview [MODULE] [VALUES | --scene FILE [--index N]] -o FILE.png [--size N]
//                 [--swatches] [SCENE OPTIONS]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/preview/png_file.h"
#include "tools/qorhost/preview/preview_material.h"
#include "tools/qorhost/preview/preview_renderer.h"
#include "tools/qorhost/preview/sheet_caption.h"
#include "tools/qorhost/preview/sheet_layout.h"

namespace qorhost {

namespace {

constexpr long kSmallestSize = 16;
constexpr long kLargestSize = 4096;
// More channels than any scene file holds.
constexpr long kLargestIndex = 0x7FFFFFFF;

// AddPreviewCommand looks these up by name, so each must be spelled as the option was declared;
// CLI11 throws on a name it does not know.
constexpr const char* kValueOptions[] = {"--diffuse", "--emissive",       "--specular",
                                         "--power",   "--texture-factor", "--alpha"};

// Filled in by the command line parser through references and pointers to its members, then read
// by Preview, so it must stay at one address from the declaration of the options until the command
// has run.
struct PreviewRequest {
    std::string modulePath;
    MaterialSource source;
    long index = 0;
    const CLI::Option* indexOption = nullptr;  // counts whether --index was given
    std::string output;
    long size = 256;
    bool swatches = false;
    PreviewScene scene;
};

// With --swatches, the picture with a strip of the material's raw diffuse,
// specular and emissive colours right of it, on the sheet's ground.
std::vector<std::uint32_t> WithSwatches(const std::vector<std::uint32_t>& picture, int size,
                                        const MaterialInputs& values, int* width) {
    const int strip = SwatchWidthFor(size);
    *width = size + 2 * SheetLayout::kSwatchGap + strip;
    // Filled with the ground colour first, so the gaps on both sides of the strip need no drawing
    // of their own.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(*width) * size, kSheetGround);
    // Copied row by row because the two images have different row lengths. With size 256 and a
    // width of 300, row 2 starts at pixel 512 in the picture and at 600 in the sheet.
    for (int y = 0; y < size; ++y) {
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * size, size,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * *width);
    }
    const int left = size + SheetLayout::kSwatchGap;
    DrawSwatches(pixels, *width, size, PixelBox{left, 0, left + strip, size}, values);
    return pixels;
}

int Preview(PreviewRequest& request) {
    // An index of 0 may be the untouched default or a channel the user asked for, so the option's
    // count decides. Without --index, sceneIndex stays unset and the first material channel is
    // chosen.
    if (request.indexOption->count() > 0) {
        request.source.sceneIndex = request.index;
    }
    std::string error;
    const int size = static_cast<int>(request.size);
    std::unique_ptr<PreviewRenderer> renderer =
        PreviewRenderer::Open(request.modulePath, size, &error);
    if (renderer == nullptr) {
        return Failure(error);
    }
    std::vector<std::uint32_t> pixels;
    RenderedMaterial rendered;
    if (!renderer->Render(request.source, request.scene, &pixels, &error, &rendered)) {
        return Failure(error);
    }
    // Judged by the alpha the render reports, or 1 when it reports none, together with whether
    // --alpha was given. A warning neither stops the picture nor changes the exit code.
    const std::string warning =
        AlphaWarning(rendered.inputs.alpha.value_or(1.0f), request.source.values.alpha.has_value(),
                     request.scene.blend, "");
    if (!warning.empty()) {
        static_cast<void>(std::fprintf(stderr, "qorhost: warning: %s\n", warning.c_str()));
    }
    int width = size;
    // The colours come from the rendered inputs, not from source.values, which stay empty when
    // --scene supplies the material. Only the width grows; the height remains size.
    if (request.swatches) {
        pixels = WithSwatches(pixels, size, rendered.inputs, &width);
    }
    if (!WritePng(request.output, width, size, pixels, &error)) {
        return Failure(error);
    }
    std::printf("preview written to %s (%d x %d)\n", request.output.c_str(), width, size);
    return kExitSuccess;
}

}  // namespace

void AddPreviewCommand(CommandLine& line) {
    // The callback's copy of this pointer keeps the request alive after this function returns,
    // while the options below hold plain references into it.
    auto request = std::make_shared<PreviewRequest>();
    // Set before the module argument is declared, so that it stands when the user names no module.
    request->modulePath = DefaultModulePath();
    CLI::App& command = line.Add("preview", "a lit sphere through Direct3D 8 (Windows build)",
                                 [request] { return Preview(*request); });
    AddModuleArgument(command, &request->modulePath);
    AddMaterialValueOptions(command, &request->source.values);
    CLI::Option* scene =
        command
            .add_option("--scene", request->source.scenePath,
                        "preview a saved scene's material instead, evaluated as load does")
            ->type_name("FILE");
    // A scene brings its own inputs and SetUpPreviewMaterial writes no values into them, so the
    // combination is refused instead of being silently ignored. The value options must already
    // have been added for this lookup to find them.
    for (const char* value : kValueOptions) {
        scene->excludes(command.get_option(value));
    }
    // The option is kept so that Preview can ask for its count. The default text replaces the 0 of
    // the field in the help, because leaving --index out means the first material channel, which
    // need not be channel 0.
    request->indexOption =
        AddCountOption(command, "--index", 0, kLargestIndex, "a channel's scene index",
                       &request->index,
                       "the channel of --scene to preview, numbered as dump numbers them")
            ->needs(scene)
            ->default_str("the first \"DX8 Material\"");
    AddPngOutputOption(command, &request->output);
    AddCountOption(command, "--size", kSmallestSize, kLargestSize, "a whole number of pixels",
                   &request->size, "the picture's width and height in pixels");
    command.add_flag("--swatches", request->swatches,
                     "add a strip right of the sphere with the raw diffuse, specular and emissive "
                     "colours, top to bottom");
    AddPreviewSceneOptions(command, &request->scene,
                           "blend the sphere over the background by its diffuse alpha "
                           "(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA)");
}

}  // namespace qorhost
