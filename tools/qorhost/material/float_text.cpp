/*
 * Converts floats to and from text and raw bits. FormatFloat and ParseFloat are counterparts:
 * finite values, infinities and signed zeros survive the round trip, while a NaN keeps its sign
 * but not its payload. Both handle the special words themselves and leave only finite numbers to
 * the library conversions.
 */
#include "tools/qorhost/material/float_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace qorhost {

bool ParseFloat(const std::string& text, float* value) {
    std::string lower;
    for (char c : text) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values other
        // than EOF.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "-INF" gives negative true and the body "inf"; a lone sign gives an empty body, refused
    // below.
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
    // strtof would skip leading white space, so " 1" has to be refused here. Testing body first
    // also ensures that text[0] exists.
    if (body.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // "1.5x" leaves end before the x, and "1e39" overflows to infinity. The NaN test catches
    // longer spellings such as "nan(1)" that strtof may accept.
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
    // The conversions of <charconv> write what "%.*g" writes and read as
    // strtof reads, without the C library's locale and stream machinery:
    // qorhost dump formats millions of floats.
    char text[40];
    char* end = text;
    // Nine significant digits are enough to identify any float, so the loop ends with an exact
    // text. 0.1f matches at six digits as "0.1"; 16777216 reads back as 16777200 at six and
    // 16777220 at seven, and matches at eight.
    for (int precision = 6; precision <= 9; ++precision) {
        end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                            std::chars_format::general, precision)
                  .ptr;
        float back = 0.0f;
        if (std::from_chars(text, end, back).ec != std::errc()) {
            *end = '\0';
            back = std::strtof(text, nullptr);  // a subnormal, which from_chars may refuse
        }
        if (back == value) {
            break;
        }
    }
    // Built from end because the text has a terminator only if the strtof branch ran.
    return std::string(text, end);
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
    // Needs 11 bytes: the prefix, eight digits and the terminator. The bits of 1.0f give
    // 0x3F800000.
    char text[16];
    static_cast<void>(
        std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(bits)));
    return text;
}

}  // namespace qorhost
