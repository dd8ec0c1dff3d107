/*
 * Decodes a PNG with stb_image, compiled privately here for PNG only, and packs its pixels into
 * opaque colours.
 */
#include "tests/qorhost/png_picture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace qorhost_test {

Picture ReadPng(const std::string& path) {
    Picture picture;
    int channels = 0;
    // The 3 asks for RGB whatever the file holds, so alpha is dropped.
    unsigned char* rgb = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (rgb == nullptr) {
        return Picture();
    }
    const std::size_t count =
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    picture.pixels.reserve(count);
    for (std::size_t at = 0; at < count; ++at) {
        const unsigned char* p = rgb + at * 3;
        // Bytes FF 80 00 become 0xFFFF8000.
        picture.pixels.push_back(0xFF000000u | std::uint32_t{p[0]} << 16 |
                                 std::uint32_t{p[1]} << 8 | p[2]);
    }
    stbi_image_free(rgb);
    return picture;
}

}  // namespace qorhost_test
