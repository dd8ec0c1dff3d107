// qorhost render [MODULE] [VALUES] [--frames N] [--trace]

#include <cstdio>
#include <memory>

#include "tools/qorhost/commands.h"
#include "tools/qorhost/crash_reporting.h"
#include "tools/qorhost/default_scene.h"
#include "tools/qorhost/frame_loop.h"
#include "tools/qorhost/material_module.h"

namespace qorhost {

// Parses the whole command line before opening the module, so a usage error costs no set-up.
// MODULE is accepted only as the first argument, and a value flag is tried before render's own
// flags.
int RunRender(ArgumentList& args) {
    std::string path = DefaultModulePath();
    if (std::optional<std::string> given = args.TakePositional()) {
        path = *given;
    }
    MaterialInputs inputs;
    long frames = 1;
    bool trace = false;
    std::string error;
    while (!args.Done()) {
        const FlagResult taken = TakeValueFlag(args, inputs, &error);
        if (taken == FlagResult::kTaken) {
            continue;
        }
        if (taken == FlagResult::kBad) {
            return UsageError(error);
        }
        const std::string flag = args.Take();
        if (flag == "--frames") {
            if (!TakeFrameCount(args, flag, &frames, &error)) {
                return UsageError(error);
            }
        } else if (flag == "--trace") {
            trace = true;
        } else {
            return UsageError("render does not take \"" + flag + "\"");
        }
    }

    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    ReportCrashesOf(path, "render");
    // The host goes before the module: its channels' code lives in the module.
    refhost::Host host;
    if (host.Graphics() == nullptr || host.Graphics()->Device() == nullptr) {
        return Failure("the host has no device to render with");
    }
    // Echoing starts before the scene is built, so the trace includes the calls made during
    // set-up. Messages then go to stdout as well, where they appear among the calls they belong
    // to.
    if (trace) {
        host.Calls().SetEcho(stdout);
        host.Calls().Start();
        host.EchoMessages(stdout);
    } else {
        // Without a trace, messages stay apart from what RenderFrames prints to stdout.
        host.EchoMessages(stderr);
    }
    Qor_Channel* material = BuildDefaultScene(host, *module, &error);
    if (material == nullptr) {
        return Failure(error);
    }
    // Needs the channel that BuildDefaultScene returns, and must precede RenderFrames so that the
    // first frame already uses the given values.
    WriteInputs(*material, inputs);
    RenderFrames(host, *material, frames, stdout);
    return kExitSuccess;
}

}  // namespace qorhost
