// Comparing pixels read back from a picture: 0xAARRGGBB colours, compared
// by red, green and blue within a tolerance, with the numbers in the message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string ColourText(std::uint32_t colour) {
    char text[64];
    std::snprintf(
        text, sizeof text, "0x%06X (r %u, g %u, b %u)", static_cast<unsigned>(colour & 0xFFFFFF),
        static_cast<unsigned>((colour >> 16) & 0xFF), static_cast<unsigned>((colour >> 8) & 0xFF),
        static_cast<unsigned>(colour & 0xFF));
    return text;
}

// Red, green and blue each within tolerance; alpha is not compared, a back
// buffer or a PNG of RGB has none.
inline testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected,
                                           int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return testing::AssertionFailure() << "expected " << ColourText(expected) << " within "
                                               << tolerance << ", actual " << ColourText(actual);
        }
    }
    return testing::AssertionSuccess();
}

inline std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}
