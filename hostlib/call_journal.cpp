#include "hostlib/call_journal.h"

#include <stdarg.h>  // NOLINT(modernize-deprecated-headers): no C++ library here

namespace {

// The powers of ten an unsigned 64-bit number has digits for, largest first.
constexpr unsigned long long kPowersOfTen[] = {10000000000000000000ull,
                                               1000000000000000000ull,
                                               100000000000000000ull,
                                               10000000000000000ull,
                                               1000000000000000ull,
                                               100000000000000ull,
                                               10000000000000ull,
                                               1000000000000ull,
                                               100000000000ull,
                                               10000000000ull,
                                               1000000000ull,
                                               100000000ull,
                                               10000000ull,
                                               1000000ull,
                                               100000ull,
                                               10000ull,
                                               1000ull,
                                               100ull,
                                               10ull,
                                               1ull};

// value in decimal, without division, which on 32-bit x86 would need the C
// runtime's 64-bit helpers: digits by subtracting powers of ten.
void AddDecimal(TextLine& line, unsigned long long value) {
    char digits[24];
    int count = 0;
    bool leading = true;
    for (const unsigned long long power : kPowersOfTen) {
        char digit = '0';
        while (value >= power) {
            value -= power;
            ++digit;
        }
        if (digit != '0' || !leading || power == 1u) {
            digits[count++] = digit;
            leading = false;
        }
    }
    digits[count] = '\0';
    line.Add(digits);
}

// One directive's number padded to width (with zeros when zeroPad).
void AddPadded(TextLine& line, const TextLine& number, int width, bool zeroPad) {
    for (int i = static_cast<int>(number.Length()); i < width; ++i) {
        line.Add(zeroPad ? "0" : " ");
    }
    line.Add(number.Text());
}

void AddFormatted(TextLine& line, const char* format, va_list arguments) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            const char one[2] = {*at, '\0'};
            line.Add(one);
            continue;
        }
        const char* directive = at++;
        const bool zeroPad = *at == '0';
        int width = 0;
        for (; *at >= '0' && *at <= '9'; ++at) {
            width = width * 10 + (*at - '0');
        }
        if (*at == '.') {
            for (++at; *at >= '0' && *at <= '9'; ++at) {
            }
        }
        const bool isLong = *at == 'l';
        if (isLong) {
            ++at;
        }
        TextLine number;
        switch (*at) {
            case 's': line.Add(va_arg(arguments, const char*)); break;
            case 'd': {
                const long long value = isLong ? va_arg(arguments, long) : va_arg(arguments, int);
                if (value < 0) {
                    number.Add("-");
                }
                AddDecimal(number, value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value));
                AddPadded(line, number, width, zeroPad);
                break;
            }
            case 'u':
                AddDecimal(number,
                           isLong ? va_arg(arguments, unsigned long) : va_arg(arguments, unsigned));
                AddPadded(line, number, width, zeroPad);
                break;
            case 'X':
                number.AddHex(static_cast<std::uint32_t>(va_arg(arguments, unsigned)), 1);
                AddPadded(line, number, width, zeroPad);
                break;
            case 'g': line.AddFloat(static_cast<float>(va_arg(arguments, double))); break;
            case '%': line.Add("%"); break;
            default: {
                // Not one the journal writes: the directive as it stands.
                for (; directive <= at && *directive != '\0'; ++directive) {
                    const char one[2] = {*directive, '\0'};
                    line.Add(one);
                }
                if (*at == '\0') {
                    return;
                }
                break;
            }
        }
    }
}

}  // namespace

// printf-like on purpose: the format attribute in the header checks every call.
void CallJournal::Record(const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
    TextLine line;
    va_list arguments;
    va_start(arguments, format);
    AddFormatted(line, format, arguments);
    va_end(arguments);
    sink_->TakeLine(line);
}
