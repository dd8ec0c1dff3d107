// The listing of dump as JSON: one object for the file, its chunks in an
// array, each chunk with its blocks and what qorhost decodes of them.
#pragma once

#include <string>

namespace qorhost {

// Prints the scene file at path to stdout as one JSON document, a piece at
// a time as the walk reaches it, reading the file a window at a time.
// Strings are the file's bytes as JSON strings; bytes that are not UTF-8
// become U+FFFD. False with *error set, naming path, when the file cannot
// be read or the scene is damaged (nothing is printed then); output that
// cannot be written ends the walk early and is left to the caller's check
// of stdout.
bool PrintSceneJson(const std::string& path, std::string* error);

}  // namespace qorhost
