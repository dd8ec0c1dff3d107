// Reading a whole file into memory, for the commands that take a file apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost {

// Appends the bytes of the file at path to *bytes. False, with *error one
// line naming the file ("cannot be opened", "cannot be read"), otherwise.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace qorhost
