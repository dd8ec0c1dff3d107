// qorhost save FILE [MODULE] [VALUES]
// qorhost load FILE [MODULE] [--frames N] [--trace | --quiet]

#include <cstdio>
#include <memory>

#include "hostlib/dependency_list.h"
#include "refhost/files/printable_text.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/bridged_module.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/frame_loop.h"
#include "tools/qorhost/material/host_session.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

namespace {

// Holds no frame count or flags, because save evaluates exactly one frame and registers neither
// --trace nor --quiet.
struct SaveRequest {
    std::string file;
    std::string modulePath = DefaultModulePath();
    MaterialInputs inputs;
};

int Save(const SaveRequest& request) {
    if (RunsThroughBridge(request.modulePath)) {
        return SaveThroughBridge(request.modulePath, request.file, request.inputs);
    }
    std::string error;
    // The false is the trace argument. The session stays in scope to the end of the function, as
    // host is a reference taken from it.
    const std::unique_ptr<HostSession> session =
        HostSession::Open(request.modulePath, "save", false, &error);
    if (session == nullptr) {
        return Failure(error);
    }
    refhost::Host& host = session->Host();
    Qor_Channel* material = BuildDefaultScene(host, session->Module(), &error);
    if (material == nullptr) {
        return Failure(error);
    }
    // Has to come before CallChannel, or the one frame would be evaluated without the values given
    // on the command line.
    if (!WriteInputs(*material, request.inputs, &error)) {
        return Failure(error);
    }
    // One frame, as the engine renders a scene before it is saved, so that
    // the material block holds the values given.
    material->CallChannel();
    // Nothing is printed to standard output before this succeeds, so the line below appears only
    // for a scene that was saved.
    if (!refhost::SaveScene(host, request.file, &error)) {
        return Failure(error);
    }
    // The path comes from the command line and is escaped before it is printed. The cast makes the
    // count match %lu whatever the width of size_t.
    std::printf("scene written to %s (%lu channels)\n",
                refhost::PrintableText(request.file).c_str(),
                static_cast<unsigned long>(host.Channels().size()));
    return kExitSuccess;
}

// Has no material inputs, unlike SaveRequest: the values come from the scene file.
struct LoadRequest {
    std::string file;
    std::string modulePath = DefaultModulePath();
    long frames = 1;
    bool trace = false;
    bool quiet = false;
};

int Load(const LoadRequest& request) {
    if (RunsThroughBridge(request.modulePath)) {
        return LoadThroughBridge(request.modulePath, request.file, request.frames, request.trace);
    }
    std::string error;
    const std::unique_ptr<HostSession> session =
        HostSession::Open(request.modulePath, "load", request.trace, &error);
    if (session == nullptr) {
        return Failure(error);
    }
    refhost::Host& host = session->Host();
    // Registered before the file is read, so that the host already knows the module when LoadScene
    // runs.
    RegisterModule(host, session->Module());
    if (!refhost::LoadScene(host, request.file, &error)) {
        return Failure(error);
    }
    Qor_Channel* material = FindMaterialChannel(host);
    // A file can load without error and still hold no such channel, so this is checked apart from
    // LoadScene and the message names the file.
    if (material == nullptr) {
        return Failure(request.file + ": the scene holds no \"DX8 Material\" channel");
    }
    // Set-up as after creation, less OneTimeInitialize: the loaded inputs
    // keep their values.
    Qor_List dependencies;
    // Must run before RenderFrames, as the channel was loaded and not set up by BuildDefaultScene.
    // The list is needed for the call and isn't read afterwards.
    material->DoDependencyInit(&dependencies);
    RenderFrames(host, *material, request.frames, request.quiet, stdout);
    return kExitSuccess;
}

}  // namespace

void AddSaveCommand(CommandLine& line) {
    // Shared with the lambda, because the options keep pointers into it after this function
    // returns.
    auto request = std::make_shared<SaveRequest>();
    CLI::App& command =
        line.Add("save", "write the default scene to FILE", [request] { return Save(*request); });
    // Added before the module argument, so the first positional word is FILE and a second one is
    // MODULE.
    command.add_option("FILE", request->file, "the path of the scene file to write")
        ->type_name("")
        ->required();
    AddModuleArgument(command, &request->modulePath);
    AddMaterialValueOptions(command, &request->inputs);
}

void AddLoadCommand(CommandLine& line) {
    auto request = std::make_shared<LoadRequest>();
    CLI::App& command =
        line.Add("load", "load a scene and render it", [request] { return Load(*request); });
    // The same order as in save: with a single positional word, that word is the scene and the
    // module keeps its default.
    command.add_option("FILE", request->file, "the path of a scene file")
        ->type_name("")
        ->required();
    AddModuleArgument(command, &request->modulePath);
    AddFrameCountOption(command, &request->frames);
    AddTraceAndQuietFlags(command, &request->trace, &request->quiet);
}

}  // namespace qorhost
