// What qorhost dump prints, gathered in one buffer and written to standard
// output in large pieces: a listing of millions of lines is built by
// copying bytes into place, without a format string or a stream per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "host/platform/guid.h"

namespace qorhost {

class DumpOutput {
public:
    DumpOutput() : buffer_(new char[kCapacity]) {}
    DumpOutput(const DumpOutput&) = delete;
    DumpOutput& operator=(const DumpOutput&) = delete;

    void Add(char c) {
        Room(1);
        buffer_[size_++] = c;
    }
    void Add(const char* text, std::size_t size) {
        if (size > kCapacity - size_) {
            AddLong(text, size);
            return;
        }
        std::memcpy(buffer_.get() + size_, text, size);
        size_ += size;
    }
    void Add(const char* text) { Add(text, std::strlen(text)); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    // text, then spaces up to width characters in all (as "%-*s" pads).
    void AddLeft(const char* text, std::size_t size, std::size_t width) {
        Add(text, size);
        if (size < width) {
            AddSpaces(width - size);
        }
    }
    void AddLeft(const std::string& text, std::size_t width) {
        AddLeft(text.data(), text.size(), width);
    }
    void AddLeft(const char* text, std::size_t width) { AddLeft(text, std::strlen(text), width); }
    void AddSpaces(std::size_t count) {
        if (count <= kCapacity - size_) {
            std::memset(buffer_.get() + size_, ' ', count);
            size_ += count;
            return;
        }
        AddManySpaces(count);
    }
    // One float of a block: indented 16, name padded to 12, the float as
    // FormatFloat writes it padded to 14, its bits, each after a space; the
    // line ended. A scene holds few distinct values, so each is formatted
    // once and then copied.
    void AddFloatLine(const char* name, std::uint32_t bits);
    void AddNumber(std::uint64_t value);
    void AddNumber(std::int64_t value);
    // The number right-aligned in width characters (as "%*lu" pads).
    void AddRight(std::uint64_t value, std::size_t width);
    // "0x" and eight upper-case hexadecimal digits, as qorhost shows bits.
    void AddBits(std::uint32_t bits);
    // The GUID as GuidText writes it: braces, upper-case hexadecimal digits.
    void AddGuid(const GUID& guid);

    // Writes what is gathered once it holds kFlushSize bytes or more.
    // False when standard output cannot be written: the caller stops, and
    // main reports the reason.
    bool WriteIfFull() { return size_ < kFlushSize || Write(); }
    // Writes everything gathered; false as above.
    bool Write();

    static constexpr std::size_t kFlushSize = std::size_t{1} << 16;

private:
    // Room for the longest piece a caller adds at once beyond a flush.
    static constexpr std::size_t kCapacity = kFlushSize * 2;

    // Makes room for count more bytes, writing out what is held when needed
    // (a failure is found again by the next WriteIfFull's check of stdout).
    void Room(std::size_t count) {
        if (count > kCapacity - size_) {
            static_cast<void>(Write());
        }
    }
    void AddLong(const char* text, std::size_t size);
    void AddManySpaces(std::size_t count);
    void AddHex(std::uint32_t value, int digits);

    // The float lines made last, by their name's address and bits: a
    // material's lines repeat from channel to channel. Size 0 for none.
    struct FormattedLine {
        const char* name;
        std::uint32_t bits;
        std::uint8_t size;
        char text[64];
    };
    static constexpr std::size_t kFormattedLines = 64;
    // The float formatted last with these bits, by their hash, as a float
    // line ends: padded to 14, a space and the bits. Size 0 for none.
    struct FormattedFloat {
        std::uint32_t bits;
        std::uint8_t size;
        char text[43];
    };
    static constexpr std::size_t kFormattedFloats = 64;
    const FormattedFloat& Formatted(std::uint32_t bits);
    // Writes the line into text (room for 64 bytes); its size, 0 when longer.
    std::size_t MakeFloatLine(const char* name, std::uint32_t bits, char* text);
    std::unique_ptr<FormattedFloat[]> formatted_{new FormattedFloat[kFormattedFloats]()};
    std::unique_ptr<FormattedLine[]> lines_{new FormattedLine[kFormattedLines]()};

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    bool failed_ = false;
};

// True when text is printed as it stands: printable ASCII only, which the
// terminal escaping leaves alone.
bool IsPlainText(const char* text, std::size_t size);

// A block's tag as one number, for telling the known tags apart quickly.
std::uint32_t TagKey(const std::string& tag);
constexpr std::uint32_t TagKey(const char (&tag)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24;
}

}  // namespace qorhost
