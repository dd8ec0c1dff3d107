#include "channel/texture_factor.h"

std::uint32_t TextureFactorColour(float factor) {
    // In double the product of a float and 255 is exact, so the truncation
    // sees the true value.
    const double product = static_cast<double>(factor) * 255.0;
    // The range test keeps the conversion defined: NaN fails both
    // comparisons, and the bounds are the 64-bit limits (-2^63 exactly
    // representable, 2^63 the first value out of range).
    std::int64_t n = INT64_MIN;
    if (product >= -0x1p63 && product < 0x1p63) {
        n = static_cast<std::int64_t>(product);
    }
    const std::uint32_t alpha = static_cast<std::uint32_t>(static_cast<std::uint64_t>(n) & 0xFFu);
    return alpha << 24;
}
