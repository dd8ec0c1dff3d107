// qorhost preview [MODULE] [VALUES | --scene FILE [--index N]] -o FILE.png [--size N] [--blend]

#include <cstdio>
#include <memory>

#include "tools/qorhost/commands.h"
#include "tools/qorhost/material_module.h"
#include "tools/qorhost/preview_material.h"

#if defined(_WIN32)
#include <cstdint>
#include <vector>

#include "tools/qorhost/png_file.h"
#include "tools/qorhost/preview_renderer.h"
#endif

namespace qorhost {

namespace {

constexpr long kSmallestSize = 16;
constexpr long kLargestSize = 4096;
// More channels than any scene file can name.
constexpr long kLargestIndex = 0x7FFFFFFF;

// Everything the command line asks for, gathered before a module is opened. valuesGiven notes that
// at least one value flag was taken, which ParsePreview needs to refuse VALUES beside --scene.
struct PreviewRequest {
    std::string modulePath;
    MaterialSource source;
    bool valuesGiven = false;
    std::string output;
    long size = 256;
    bool blend = false;
};

// One flag of preview's own and its value. 0, or the exit code of the usage
// error printed.
int TakePreviewFlag(ArgumentList& args, PreviewRequest* request) {
    const std::string flag = args.Take();
    std::string text;
    std::string error;
    if (flag == "--blend") {
        request->blend = true;
        return 0;
    }
    const bool takesValue = flag == "-o" || flag == "--output" || flag == "--size" ||
                            flag == "--scene" || flag == "--index";
    // Refused before TakeValue is asked, so an unknown flag at the end of the line is reported as
    // unknown and not as lacking a value.
    if (!takesValue) {
        return UsageError("preview does not take \"" + flag + "\"");
    }
    if (!args.TakeValue(flag, &text, &error)) {
        return UsageError(error);
    }
    if (flag == "-o" || flag == "--output") {
        request->output = text;
    } else if (flag == "--scene") {
        request->source.scenePath = text;
    } else if (flag == "--index") {
        long index = 0;
        if (!ParseCount(text, 0, kLargestIndex, &index)) {
            return UsageError(
                "--index takes a channel's scene index, a whole number from 0, not \"" + text +
                "\"");
        }
        request->source.sceneIndex = index;
    } else if (!ParseCount(text, kSmallestSize, kLargestSize, &request->size)) {
        // Just --size can get here, as the other flags in takesValue have branches of their own.
        // Without the flag the size stays at 256.
        return UsageError("--size takes a whole number of pixels from " +
                          std::to_string(kSmallestSize) + " to " + std::to_string(kLargestSize) +
                          ", not \"" + text + "\"");
    }
    return 0;
}

// 0 when the request is complete; else the exit code of the usage error printed.
int ParsePreview(ArgumentList& args, PreviewRequest* request) {
    std::string error;
    // The module can only come first: TakePositional is asked once, ahead of the flags.
    if (std::optional<std::string> given = args.TakePositional()) {
        request->modulePath = *given;
    }
    while (!args.Done()) {
        const FlagResult taken = TakeValueFlag(args, request->source.values, &error);
        if (taken == FlagResult::kTaken) {
            request->valuesGiven = true;
            continue;
        }
        if (taken == FlagResult::kBad) {
            return UsageError(error);
        }
        // Relies on UsageError returning something other than 0, since 0 here means carry on with
        // the next flag.
        if (const int status = TakePreviewFlag(args, request)) {
            return status;
        }
    }
    // These checks wait for the end of the line because flags may come in any order: --index 2
    // before --scene FILE is as good as after it.
    if (request->output.empty()) {
        return UsageError("preview needs -o FILE.png");
    }
    if (request->source.scenePath.empty() && request->source.sceneIndex) {
        return UsageError("--index chooses a channel of --scene FILE, and no scene was given");
    }
    if (!request->source.scenePath.empty() && request->valuesGiven) {
        return UsageError("--scene previews the material the scene holds and takes no VALUES");
    }
    return 0;
}

}  // namespace

// The default module path goes in before parsing, so that a MODULE argument replaces it. Parsing
// runs on every platform, so a usage error is reported ahead of the message that the Windows build
// is needed.
int RunPreview(ArgumentList& args) {
    PreviewRequest request;
    request.modulePath = DefaultModulePath();
    if (const int status = ParsePreview(args, &request)) {
        return status;
    }
#if defined(_WIN32)
    std::string error;
    // Fits an int, as the size is either the default 256 or a count ParseCount held to 4096 at
    // most.
    const int size = static_cast<int>(request.size);
    std::unique_ptr<PreviewRenderer> renderer =
        PreviewRenderer::Open(request.modulePath, size, &error);
    if (renderer == nullptr) {
        return Failure(error);
    }
    std::vector<std::uint32_t> pixels;
    // The order of the operands matters: when Render fails, WritePng is not called and error keeps
    // the renderer's message.
    if (!renderer->Render(request.source, request.blend, &pixels, &error) ||
        !WritePng(request.output, size, size, pixels, &error)) {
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
