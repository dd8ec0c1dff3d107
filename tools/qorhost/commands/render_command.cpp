// qorhost render [MODULE] [VALUES] [--frames N] [--trace | --quiet]

#include <cstdio>
#include <memory>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/bridged_module.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/frame_loop.h"
#include "tools/qorhost/material/host_session.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

namespace {

// An option that isn't given leaves its field alone, so these values are the defaults: one frame,
// with neither flag set.
struct RenderRequest {
    std::string modulePath = DefaultModulePath();
    MaterialInputs inputs;
    long frames = 1;
    bool trace = false;
    bool quiet = false;
};

int Render(const RenderRequest& request) {
    // Decided before a session is opened, since the bridge takes the whole request and its result
    // is the command's exit code.
    if (RunsThroughBridge(request.modulePath)) {
        return RenderThroughBridge(request.modulePath, request.inputs, request.frames,
                                   request.trace, request.quiet);
    }
    std::string error;
    const std::unique_ptr<HostSession> session =
        HostSession::Open(request.modulePath, "render", request.trace, &error);
    if (session == nullptr) {
        return Failure(error);
    }
    refhost::Host& host = session->Host();
    // Graphics is tested first because Device is called through it.
    if (host.Graphics() == nullptr || host.Graphics()->Device() == nullptr) {
        return Failure("the host has no device to render with");
    }
    Qor_Channel* material = BuildDefaultScene(host, session->Module(), &error);
    if (material == nullptr) {
        return Failure(error);
    }
    // The inputs need the channel that BuildDefaultScene returns, and must be in place before the
    // first frame is evaluated.
    if (!WriteInputs(*material, request.inputs, &error)) {
        return Failure(error);
    }
    RenderFrames(host, *material, request.frames, request.quiet, stdout);
    return kExitSuccess;
}

}  // namespace

void AddRenderCommand(CommandLine& line) {
    // The options point into the request, so it has to outlive this function. The lambda's copy of
    // the shared pointer keeps it alive until Render reads the parsed values.
    auto request = std::make_shared<RenderRequest>();
    CLI::App& command =
        line.Add("render", "evaluate the default scene, print what reached the device",
                 [request] { return Render(*request); });
    AddModuleArgument(command, &request->modulePath);
    AddMaterialValueOptions(command, &request->inputs);
    AddFrameCountOption(command, &request->frames);
    AddTraceAndQuietFlags(command, &request->trace, &request->quiet);
}

}  // namespace qorhost
