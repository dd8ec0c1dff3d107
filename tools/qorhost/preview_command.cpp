// qorhost preview [MODULE] [VALUES] -o FILE.png [--size N]

#include <cstdio>
#include <memory>

#include "tools/qorhost/commands.h"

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

// 0 when the request is complete; else the exit code of the usage error printed.
int ParsePreview(ArgumentList& args, PreviewRequest* request) {
    std::string error;
    if (std::optional<std::string> given = args.TakePositional()) {
        request->modulePath = *given;
    }
    while (!args.Done()) {
        const FlagResult taken = TakeValueFlag(args, request->inputs, &error);
        if (taken == FlagResult::kTaken) {
            continue;
        }
        if (taken == FlagResult::kBad) {
            return UsageError(error);
        }
        const std::string flag = args.Take();
        std::string text;
        if (flag == "-o" || flag == "--output") {
            if (!args.TakeValue(flag, &text, &error)) {
                return UsageError(error);
            }
            request->output = text;
        } else if (flag == "--size") {
            if (!args.TakeValue(flag, &text, &error)) {
                return UsageError(error);
            }
            if (!ParseCount(text, kSmallestSize, kLargestSize, &request->size)) {
                return UsageError("--size takes a whole number of pixels from " +
                                  std::to_string(kSmallestSize) + " to " +
                                  std::to_string(kLargestSize) + ", not \"" + text + "\"");
            }
        } else {
            return UsageError("preview does not take \"" + flag + "\"");
        }
    }
    if (request->output.empty()) {
        return UsageError("preview needs -o FILE.png");
    }
    return 0;
}

#if defined(_WIN32)
void ApplyMaterial(void* material) { static_cast<Qor_Channel*>(material)->CallChannel(); }
#endif

}  // namespace

int RunPreview(ArgumentList& args) {
    PreviewRequest request;
#if defined(_WIN32)
    request.modulePath = DefaultModulePath();
#endif
    if (const int status = ParsePreview(args, &request)) {
        return status;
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

}  // namespace qorhost
