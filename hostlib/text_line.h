// A short line of text in a fixed buffer, without the C++ standard library
// or a C runtime's formatting: the host library core's journal lines (both
// host libraries'), the MSVC-ABI host's error texts and the check program's
// report are made with it.
// A line that would run past its buffer is cut, never overrun. Numbers are
// 32-bit: 64-bit division would need the C runtime's helpers.
#pragma once

#include <cstddef>
#include <cstdint>

class TextLine {
public:
    static constexpr std::size_t kCapacity = 256;

    TextLine() : length_(0) { text_[0] = '\0'; }

    TextLine& Add(const char* text) {
        for (; text != nullptr && *text != '\0'; ++text) {
            AddChar(*text);
        }
        return *this;
    }
    TextLine& AddInt(std::int32_t value) {
        std::uint32_t magnitude = static_cast<std::uint32_t>(value);
        if (value < 0) {
            AddChar('-');
            magnitude = 0 - magnitude;
        }
        return AddDigits(magnitude, 10, 1);
    }
    // value in decimal; with grouped, in groups of three digits ("999,998").
    // Any 64-bit value, with 32-bit arithmetic only: the number is divided
    // by ten a 16-bit limb at a time.
    TextLine& AddUnsigned(std::uint64_t value, bool grouped = false) {
        std::uint32_t limbs[4] = {static_cast<std::uint32_t>(value >> 48) & 0xFFFFu,
                                  static_cast<std::uint32_t>(value >> 32) & 0xFFFFu,
                                  static_cast<std::uint32_t>(value >> 16) & 0xFFFFu,
                                  static_cast<std::uint32_t>(value) & 0xFFFFu};
        char digits[20];
        int count = 0;
        bool more = true;
        while (more && count < 20) {
            std::uint32_t remainder = 0;
            more = false;
            for (std::uint32_t& limb : limbs) {
                const std::uint32_t current = (remainder << 16) | limb;
                limb = current / 10;
                remainder = current % 10;
                more = more || limb != 0;
            }
            digits[count++] = static_cast<char>('0' + remainder);
        }
        while (count > 0) {
            AddChar(digits[--count]);
            if (grouped && count > 0 && count % 3 == 0) {
                AddChar(',');
            }
        }
        return *this;
    }
    // value in hexadecimal, upper case, at least `digits` digits.
    TextLine& AddHex(std::uint32_t value, int digits) { return AddDigits(value, 16, digits); }
    // value as printf's "%.9g" writes it (the journal's form of a float,
    // enough digits to tell every float apart): "0.5", "20", "-0", "1e+10",
    // "nan", "inf". The nine digits are rounded from a product in double,
    // which is exact for the floats a journal shows.
    TextLine& AddFloat(float value) {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof value, "a float is 32 bits");
        __builtin_memcpy(&bits, &value, sizeof bits);
        if ((bits >> 31) != 0) {
            AddChar('-');
        }
        const std::uint32_t exponent = (bits >> 23) & 0xFFu;
        if (exponent == 0xFFu) {
            return Add((bits & 0x7FFFFFu) != 0 ? "nan" : "inf");
        }
        const double magnitude = static_cast<double>(value < 0.0f ? -value : value);
        if (magnitude == 0.0) {
            return Add("0");
        }
        int decimal = 0;
        char text[9];
        const int last = SignificantDigits(magnitude, &decimal, text);
        if (decimal < -4 || decimal >= 9) {
            return AddScientific(text, last, decimal);
        }
        return AddFixed(text, last, decimal);
    }

    const char* Text() const { return text_; }
    std::size_t Length() const { return length_; }

private:
    // The nine significant digits of magnitude (> 0) into text, and its
    // decimal exponent into *decimal; answers the index of the last digit
    // that is not a trailing zero.
    static int SignificantDigits(double magnitude, int* decimal, char (&text)[9]) {
        int exponent = 0;
        while (magnitude >= PowerOfTen(exponent + 1)) {
            ++exponent;
        }
        while (magnitude < PowerOfTen(exponent)) {
            --exponent;
        }
        std::uint32_t digits = NineDigits(magnitude, exponent);
        if (digits >= 1000000000u) {  // rounding carried into a tenth digit
            ++exponent;
            digits = NineDigits(magnitude, exponent);
        }
        for (int i = 8; i >= 0; --i) {
            text[i] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        int last = 8;
        while (last > 0 && text[last] == '0') {
            --last;
        }
        *decimal = exponent;
        return last;
    }
    // "1.5e+10", "1e-05": text[0..last] with the point after the first digit.
    TextLine& AddScientific(const char (&text)[9], int last, int decimal) {
        AddChar(text[0]);
        if (last > 0) {
            AddChar('.');
        }
        for (int i = 1; i <= last; ++i) {
            AddChar(text[i]);
        }
        AddChar('e');
        AddChar(decimal < 0 ? '-' : '+');
        const int shown = decimal < 0 ? -decimal : decimal;
        return AddDigits(static_cast<std::uint32_t>(shown), 10, 2);
    }
    // "0.00125", "20", "3.5": text[0..last] with the point where decimal puts it.
    TextLine& AddFixed(const char (&text)[9], int last, int decimal) {
        if (decimal < 0) {
            Add("0.");
            for (int i = -1; i > decimal; --i) {
                AddChar('0');
            }
            for (int i = 0; i <= last; ++i) {
                AddChar(text[i]);
            }
            return *this;
        }
        for (int i = 0; i <= decimal || i <= last; ++i) {
            if (i == decimal + 1) {
                AddChar('.');
            }
            AddChar(text[i]);
        }
        return *this;
    }
    static double PowerOfTen(int exponent) {
        double power = 1.0;
        for (int i = 0; i < exponent; ++i) {
            power *= 10.0;
        }
        for (int i = 0; i > exponent; --i) {
            power /= 10.0;
        }
        return power;
    }
    // magnitude / 10^(decimal - 8), rounded to the nearest integer, ties to even.
    static std::uint32_t NineDigits(double magnitude, int decimal) {
        const double scaled = decimal <= 8 ? magnitude * PowerOfTen(8 - decimal)
                                           : magnitude / PowerOfTen(decimal - 8);
        std::uint32_t whole = static_cast<std::uint32_t>(scaled);
        const double rest = scaled - static_cast<double>(whole);
        if (rest > 0.5 || (rest == 0.5 && (whole & 1u) != 0)) {
            ++whole;
        }
        return whole;
    }
    void AddChar(char c) {
        if (length_ + 1 < kCapacity) {
            text_[length_++] = c;
            text_[length_] = '\0';
        }
    }
    TextLine& AddDigits(std::uint32_t value, std::uint32_t base, int minimum) {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = "0123456789ABCDEF"[value % base];
            value /= base;
        } while (value != 0 && count < 12);
        for (; count < minimum && count < 12; ++count) {
            digits[count] = '0';
        }
        while (count > 0) {
            AddChar(digits[--count]);
        }
        return *this;
    }

    char text_[kCapacity];
    std::size_t length_;
};
