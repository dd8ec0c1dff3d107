// The version that a module's file carries, for qorhost describe.
#pragma once

#include <string>

namespace qorhost {

// The file version of the Windows DLL at path as "major.minor.patch.build",
// read from its VERSIONINFO resource without loading it. An empty text when
// the file has no such resource or cannot be read. The native build's
// shared objects carry no version resource: there it always answers empty.
std::string ModuleFileVersion(const std::string& path);

// What describe prints for the version of the module at path.
std::string ModuleVersionLine(const std::string& path);

}  // namespace qorhost
