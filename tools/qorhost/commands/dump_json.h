// The listing of dump as JSON: one object for the file, its chunks in an
// array, each chunk with its blocks and what qorhost decodes of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost {

// Prints the scene held in bytes, read from path, to stdout as one JSON
// document, a chunk at a time as the walk reaches it. Strings are the
// file's bytes as JSON strings; bytes that are not UTF-8 become U+FFFD.
// False with *error set when the scene is damaged (nothing is printed
// then); output that cannot be written ends the walk early and is left to
// the caller's check of stdout.
bool PrintSceneJson(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error);

}  // namespace qorhost
