// Writing a picture as a PNG file, with stb's image writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost {

// Writes width x height pixels (rows top to bottom, each 0xAARRGGBB; the
// alpha is dropped) to path as an 8-bit RGB PNG. False, with *error naming
// the file and the reason, when pixels does not hold width * height colours
// or the file cannot be written.
bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels, std::string* error);

}  // namespace qorhost
