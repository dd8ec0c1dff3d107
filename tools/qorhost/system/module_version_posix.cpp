/*
 * Gives the same two answers for every path, without looking at the file.
 */
#include "tools/qorhost/system/module_version.h"

namespace qorhost {

std::string ModuleFileVersion(const std::string& /*path*/) { return std::string(); }

std::string ModuleVersionLine(const std::string& /*path*/) {
    return "not recorded (only the Windows build's DLL carries a version resource)";
}

}  // namespace qorhost
