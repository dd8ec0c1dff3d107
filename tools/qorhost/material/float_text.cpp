#include "tools/qorhost/material/float_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qorhost {

bool ParseFloat(const std::string& text, float* value) {
    std::string lower;
    for (char c : text) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool negative = !lower.empty() && lower[0] == '-';
    const std::string body =
        !lower.empty() && (lower[0] == '-' || lower[0] == '+') ? lower.substr(1) : lower;
    // Spelled out here rather than left to strtof, whose treatment of these
    // words differs between C runtimes.
    if (body == "nan") {
        *value = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0f : 1.0f);
        return true;
    }
    if (body == "inf" || body == "infinity") {
        *value = negative ? -std::numeric_limits<float>::infinity()
                          : std::numeric_limits<float>::infinity();
        return true;
    }
    if (body.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || std::isinf(parsed) || std::isnan(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0.0f ? "-inf" : "inf";
    }
    if (value == 0.0f) {
        return std::signbit(value) ? "-0" : "0";
    }
    char text[40];
    for (int precision = 6; precision <= 9; ++precision) {
        static_cast<void>(
            std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value)));
        if (std::strtof(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatFromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string FloatBitsText(float value) { return BitsText(FloatBits(value)); }

std::string BitsText(std::uint32_t bits) {
    char text[16];
    static_cast<void>(
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(bits)));
    return text;
}

}  // namespace qorhost
