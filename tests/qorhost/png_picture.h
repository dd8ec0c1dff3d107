// A picture that qorhost wrote, read back for a test to look at its pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorhost_test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row by row, 0xFFRRGGBB

    // Requires 0 <= x < width and 0 <= y < height.
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The PNG file at path; an empty picture (0 by 0) when it cannot be read.
Picture ReadPng(const std::string& path);

}  // namespace qorhost_test
