/*
 * Opens a material module and pairs it with a host whose output is already routed. Open does the
 * step that can fail first, so a session exists only with a loaded module.
 */
#include "tools/qorhost/material/host_session.h"

#include <utility>

#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/crash_reporting.h"

namespace qorhost {

std::FILE* HostMessageStream(bool trace) { return trace ? stdout : stderr; }

std::unique_ptr<HostSession> HostSession::Open(const std::string& modulePath, const char* command,
                                               bool trace, std::string* error) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(modulePath, error);
    if (module == nullptr) {
        return nullptr;
    }
    ReportCrashesOf(modulePath, command);
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<HostSession>(new HostSession(std::move(module), trace));
}

HostSession::HostSession(std::unique_ptr<refhost::ModuleLibrary> module, bool trace)
    : module_(std::move(module)) {
    if (trace) {
        // The echo is set before the journal starts, so no recorded call misses it.
        host_.Calls().SetEcho(stdout);
        host_.Calls().Start();
    }
    host_.EchoMessages(HostMessageStream(trace));
}

}  // namespace qorhost
