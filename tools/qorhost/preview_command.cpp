// qorhost preview [MODULE] [VALUES] -o FILE.png [--size N]

#include <cstdio>
#include <memory>

#include "tools/qorhost/commands.h"
#include "tools/qorhost/material_inputs.h"
#include "tools/qorhost/options.h"

#if defined(_WIN32)
#include <cstdint>
#include <vector>

#include "refhost/host.h"
#include "refhost/windows_device.h"
#include "tools/qorhost/default_scene.h"
#include "tools/qorhost/material_module.h"
#include "tools/qorhost/png_file.h"
#include "tools/qorhost/preview_drawing.h"
#endif

namespace qorhost {

namespace {

constexpr long kSmallestSize = 16;
constexpr long kLargestSize = 4096;

struct PreviewRequest {
    std::string modulePath;
    MaterialInputs inputs;
    std::string output;
    long size = 256;
};

#if defined(_WIN32)
void ApplyMaterial(void* material) { static_cast<Qor_Channel*>(material)->CallChannel(); }
#endif

int Preview(const PreviewRequest& request) {
    if (request.output.empty()) {
        return UsageError("preview needs -o FILE.png");
    }
#if defined(_WIN32)
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(request.modulePath, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    const int size = static_cast<int>(request.size);
    std::unique_ptr<refhost::WindowsDevice> device =
        refhost::CreateWindowsDevice(size, size, &error);
    if (device == nullptr) {
        return Failure("preview needs a Direct3D 8 device: " + error);
    }
    // The channel draws straight on the preview's device; the host makes none of its own.
    refhost::Host host(refhost::HostOptions{true, false});
    host.Graphics()->UseDevice(device->Device());
    host.EchoMessages(stderr);
    Qor_Channel* material = BuildDefaultScene(host, *module, &error);
    if (material == nullptr) {
        return Failure(error);
    }
    WriteInputs(*material, request.inputs);
    if (!DrawPreview(device->Device(), size, ApplyMaterial, material, &error)) {
        return Failure("preview: " + error);
    }
    std::vector<std::uint32_t> pixels;
    if (!device->ReadBackBuffer(&pixels, &error)) {
        return Failure("preview: " + error);
    }
    if (!WritePng(request.output, size, size, pixels, &error)) {
        return Failure(error);
    }
    std::printf("preview written to %s (%d x %d)\n", request.output.c_str(), size, size);
    return kExitSuccess;
#else
    return Failure(
        "preview needs the Windows build: run build/windows/bin/qorhost.exe preview under Wine "
        "with an X display, as scripts/run-main.sh does");
#endif
}

}  // namespace

void AddPreviewCommand(CommandLine& line) {
    auto request = std::make_shared<PreviewRequest>();
#if defined(_WIN32)
    request->modulePath = DefaultModulePath();
#endif
    CLI::App& command = line.Add("preview", "a lit sphere through Direct3D 8 (Windows build)",
                                 [request] { return Preview(*request); });
    AddModuleArgument(command, &request->modulePath);
    AddMaterialValueOptions(command, &request->inputs);
    command.add_option("-o,--output", request->output, "the PNG file to write")
        ->type_name("FILE.png");
    AddCountOption(command, "--size", kSmallestSize, kLargestSize, "a whole number of pixels",
                   &request->size, "the picture's width and height in pixels");
}

}  // namespace qorhost
