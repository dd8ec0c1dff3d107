// The texture factor render state made from a blend factor. Internal to the module.
#pragma once

#include <cstdint>

// factor × 255, truncated toward zero to a 64-bit integer n, whose low byte
// becomes the alpha byte (bits 24 to 31) of the colour; red, green and blue
// are 0. Nothing is clamped: the byte wraps modulo 256. A product that is NaN
// or whose truncation falls outside the 64-bit range makes n = -2^63, so the
// colour is 0.
std::uint32_t TextureFactorColour(float factor);
