// qorhost save FILE [VALUES] [--module MODULE]
// qorhost load FILE [--frames N] [--module MODULE] [--trace]

#include <cstdio>
#include <memory>

#include "refhost/dependency_list.h"
#include "refhost/scene_file.h"
#include "tools/qorhost/commands.h"
#include "tools/qorhost/crash_reporting.h"
#include "tools/qorhost/default_scene.h"
#include "tools/qorhost/frame_loop.h"
#include "tools/qorhost/material_module.h"

namespace qorhost {

namespace {

// Takes --module MODULE if it is next. 0, or the exit code of a usage error.
int TakeModuleFlag(ArgumentList& args, const std::string& flag, std::string* modulePath) {
    // The caller has already taken the flag itself and passes it in; what is left to read is its
    // value, which replaces the default path in modulePath.
    std::string error;
    if (!args.TakeValue(flag, modulePath, &error)) {
        return UsageError(error);
    }
    return 0;
}

}  // namespace

// Builds the default scene, puts the given values into it and writes it to FILE. FILE is required
// and must come first, ahead of the flags.
int RunSave(ArgumentList& args) {
    std::optional<std::string> file = args.TakePositional();
    if (!file) {
        return UsageError("save needs the path of the scene file to write");
    }
    std::string modulePath = DefaultModulePath();
    MaterialInputs inputs;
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
        if (flag != "--module") {
            return UsageError("save does not take \"" + flag + "\"");
        }
        if (const int status = TakeModuleFlag(args, flag, &modulePath)) {
            return status;
        }
    }

    // The scene file has not been touched so far: a wrong flag, a module that does not open or a
    // scene that cannot be built ends the command before SaveScene, and an existing file stays as
    // it was.
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(modulePath, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    ReportCrashesOf(modulePath, "save");
    refhost::Host host;
    host.EchoMessages(stderr);
    Qor_Channel* material = BuildDefaultScene(host, *module, &error);
    if (material == nullptr) {
        return Failure(error);
    }
    WriteInputs(*material, inputs);
    // One frame, as the engine renders a scene before it is saved, so that
    // the material block holds the values given.
    material->CallChannel();
    // The host is still alive with its channels here, and the count printed below is taken from
    // that same host.
    if (!refhost::SaveScene(host, *file, &error)) {
        return Failure(error);
    }
    std::printf("scene written to %s (%lu channels)\n", file->c_str(),
                static_cast<unsigned long>(host.Channels().size()));
    return kExitSuccess;
}

// Rebuilds a scene from FILE and renders it. Unlike save and render it never calls TakeValueFlag,
// so VALUES are refused: the material's inputs come from the file.
int RunLoad(ArgumentList& args) {
    std::optional<std::string> file = args.TakePositional();
    if (!file) {
        return UsageError("load needs the path of a scene file");
    }
    std::string modulePath = DefaultModulePath();
    long frames = 1;
    bool trace = false;
    std::string error;
    while (!args.Done()) {
        const std::string flag = args.Take();
        if (flag == "--frames") {
            if (!TakeFrameCount(args, flag, &frames, &error)) {
                return UsageError(error);
            }
        } else if (flag == "--module") {
            if (const int status = TakeModuleFlag(args, flag, &modulePath)) {
                return status;
            }
        } else if (flag == "--trace") {
            trace = true;
        } else {
            return UsageError("load does not take \"" + flag + "\"");
        }
    }

    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(modulePath, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    ReportCrashesOf(modulePath, "load");
    refhost::Host host;
    // Started before LoadScene, so that the calls made while the scene is being loaded are traced
    // too.
    if (trace) {
        host.Calls().SetEcho(stdout);
        host.Calls().Start();
    }
    // Messages go to stderr even with --trace, whereas render sends them to stdout along with its
    // trace.
    host.EchoMessages(stderr);
    // Must come before LoadScene, so that the host knows the module's channels when the file names
    // them.
    RegisterModule(host, *module);
    if (!refhost::LoadScene(host, *file, &error)) {
        return Failure(error);
    }
    // The file decides which channels exist, so a scene can load without errors and still hold no
    // material. That is reported as a failure, because there would be nothing to render.
    Qor_Channel* material = FindMaterialChannel(host);
    if (material == nullptr) {
        return Failure(*file + ": the scene holds no \"DX8 Material\" channel");
    }
    // Set-up as after creation, less OneTimeInitialize: the loaded inputs
    // keep their values.
    Qor_List dependencies;
    // Has to run before the first frame. The list exists for the call's sake and is not read
    // afterwards.
    material->DoDependencyInit(&dependencies);
    RenderFrames(host, *material, frames, stdout);
    return kExitSuccess;
}

}  // namespace qorhost
