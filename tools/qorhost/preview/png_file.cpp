/*
 * Turns packed pixels into a PNG held wholly in memory, and opens the output file only after that
 * has worked, so a wrong pixel count or a failed encoding leaves an existing file as it was. The
 * encoder hands its output to a callback that appends to a byte vector.
 */
#include "tools/qorhost/preview/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace qorhost {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint32_t>& pixels, std::string* error) {
    // The signs are tested first, since a negative side cast to size_t would turn into a huge
    // number.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        *error = path + ": the picture has " + std::to_string(pixels.size()) + " pixels, not " +
                 std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    for (std::uint32_t pixel : pixels) {
        // The casts keep the low eight bits: 0xFF102030 gives the bytes 0x10, 0x20, 0x30.
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    std::vector<unsigned char> encoded;
    if (stbi_write_png_to_func(AppendBytes, &encoded, width, height, 3, rgb.data(), width * 3) ==
        0) {
        *error = path + ": the PNG could not be encoded";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    // Closed even after a short write, and checked because buffered bytes may reach the disk only
    // now.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        *error = path + ": writing failed: " + std::strerror(errno);
        // A truncated picture is not left behind.
        static_cast<void>(std::remove(path.c_str()));
        return false;
    }
    return true;
}

}  // namespace qorhost
