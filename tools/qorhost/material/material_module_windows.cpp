// The Windows half of material_module.cpp: how the loader is given a path.

#include "tools/qorhost/material/material_module.h"

namespace qorhost {

// The path as written: LoadLibrary searches for a bare file name as it does
// for any Windows host (the program's folder, the system folders, then the
// working folder).
std::string LoadablePath(const std::string& path) { return path; }

}  // namespace qorhost
