// The names of the DLLs that a Windows module file imports, read from its
// import table, so that a module the loader refuses for a missing DLL can be
// told by the DLL's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace refhost {

// The DLL names of the import table of the PE image in bytes (a module file
// as it is on disk), in table order. False, leaving *names alone, when the
// bytes are not such an image or any offset, size or name runs past them.
bool ReadImportedDllNames(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* names);

}  // namespace refhost
