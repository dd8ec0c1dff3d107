// What render, save and load run the module in: the module opened for the
// command, the host its channels live in, and where the call journal and the
// host's messages go.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "refhost/host/host.h"
#include "refhost/modules/module_library.h"

namespace qorhost {

// Where a command's host messages go: with --trace, to standard output among
// the traced calls, so that each stands where it happened; otherwise to
// standard error, apart from what the command reports. The same for a module
// run in qorhost's own process and one run through the bridge.
std::FILE* HostMessageStream(bool trace);

class HostSession {
public:
    // Opens the material module at modulePath (OpenMaterialModule), reports
    // a crash in its code as command's ("render", "save", "load";
    // ReportCrashesOf) and makes the host for it, whose messages go to
    // HostMessageStream(trace); with trace, the call journal is echoed to
    // standard output as it grows. Null, with *error one line naming the
    // module and what was wrong, when the module cannot be opened.
    static std::unique_ptr<HostSession> Open(const std::string& modulePath, const char* command,
                                             bool trace, std::string* error);

    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    refhost::Host& Host() { return host_; }
    const refhost::ModuleLibrary& Module() const { return *module_; }

private:
    HostSession(std::unique_ptr<refhost::ModuleLibrary> module, bool trace);

    // Declared first, so that it is unloaded last: the host's channels run
    // the module's code until the host is gone.
    std::unique_ptr<refhost::ModuleLibrary> module_;
    refhost::Host host_;
};

}  // namespace qorhost
