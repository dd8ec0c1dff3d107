// A short line of text in a fixed buffer, for the MSVC-ABI build, which has
// no C++ standard library and no C runtime's formatting: the host library's
// journal and error texts and the check program's report are made with it.
// A line that would run past its buffer is cut, never overrun. Numbers are
// 32-bit: 64-bit division would need the C runtime's helpers.
#pragma once

#include <cstddef>
#include <cstdint>

class TextLine {
public:
    static constexpr std::size_t kCapacity = 160;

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
    // value in hexadecimal, upper case, at least `digits` digits.
    TextLine& AddHex(std::uint32_t value, int digits) { return AddDigits(value, 16, digits); }

    const char* Text() const { return text_; }
    std::size_t Length() const { return length_; }

private:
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
