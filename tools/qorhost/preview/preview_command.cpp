// qorhost preview [MODULE] [VALUES | --scene FILE [--index N]] -o FILE.png [--size N] [--blend]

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

namespace qorhost {

namespace {

constexpr long kSmallestSize = 16;
constexpr long kLargestSize = 4096;
// More channels than any scene file holds.
constexpr long kLargestIndex = 0x7FFFFFFF;

constexpr const char* kValueOptions[] = {"--diffuse", "--emissive",       "--specular",
                                         "--power",   "--texture-factor", "--alpha"};

struct PreviewRequest {
    std::string modulePath;
    MaterialSource source;
    long index = 0;
    const CLI::Option* indexOption = nullptr;  // counts whether --index was given
    std::string output;
    long size = 256;
    bool blend = false;
};

int Preview(PreviewRequest& request) {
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
    if (!renderer->Render(request.source, request.blend, &pixels, &error, nullptr) ||
        !WritePng(request.output, size, size, pixels, &error)) {
        return Failure(error);
    }
    std::printf("preview written to %s (%d x %d)\n", request.output.c_str(), size, size);
    return kExitSuccess;
}

}  // namespace

void AddPreviewCommand(CommandLine& line) {
    auto request = std::make_shared<PreviewRequest>();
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
    for (const char* value : kValueOptions) {
        scene->excludes(command.get_option(value));
    }
    request->indexOption =
        AddCountOption(command, "--index", 0, kLargestIndex, "a channel's scene index",
                       &request->index,
                       "the channel of --scene to preview, numbered as dump numbers them")
            ->needs(scene)
            ->default_str("the first \"DX8 Material\"");
    AddPngOutputOption(command, &request->output);
    AddCountOption(command, "--size", kSmallestSize, kLargestSize, "a whole number of pixels",
                   &request->size, "the picture's width and height in pixels");
    command.add_flag("--blend", request->blend,
                     "blend the sphere over the checkerboard by its diffuse alpha "
                     "(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA)");
}

}  // namespace qorhost
