// qorhost --version

#include <cstdio>

#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/module_version.h"

namespace qorhost {

void PrintVersion() {
    std::printf("qorhost %s\n", QORHOST_VERSION);
    const std::string module = DefaultModulePath();
    // What ModuleVersionLine returns lives at least until this statement ends, so printf can still
    // read its c_str().
    std::printf("module  %s: %s\n", module.c_str(), ModuleVersionLine(module).c_str());
}

}  // namespace qorhost
