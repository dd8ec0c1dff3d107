// What qorhost dump prints, gathered in one buffer and written to standard
// output in large pieces: a listing of millions of lines is built by
// copying bytes into place, without a format string or a stream per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    // One field's float line, kept: from channel to channel a field mostly
    // holds the same bits, and its line is then copied.
    struct FloatLine {
        std::uint32_t bits = 0;
        std::uint8_t size = 0;  // 0 while none is kept
        char text[64] = {};
    };
    // One float of a block: indented 16, name padded to 12, the float as
    // FormatFloat writes it padded to 14, its bits, each after a space; the
    // line ended. Copied from kept when that holds the same bits, else made
    // and kept there. A scene holds few distinct values, so each is
    // formatted once.
    void AddFloatLine(const char* name, std::uint32_t bits, FloatLine& kept);
    void AddNumber(std::uint64_t value);
    void AddNumber(std::int64_t value);
    // The number right-aligned in width characters (as "%*lu" pads).
    void AddRight(std::uint64_t value, std::size_t width);
    // The decimal digits of value written backwards from end (into what
    // Extend gave, over the spaces of a right-aligned column); the first.
    static char* DigitsBefore(char* end, std::uint64_t value);
    // "0x" and eight upper-case hexadecimal digits, as qorhost shows bits.
    void AddBits(std::uint32_t bits);
    // The GUID as GuidText writes it: braces, upper-case hexadecimal digits.
    void AddGuid(const GUID& guid);

    // Room for count more bytes (at most kFlushSize), added as they stand:
    // the caller writes every one of them.
    char* Extend(std::size_t count) {
        Room(count);
        char* at = buffer_.get() + size_;
        size_ += count;
        return at;
    }

    // Where the next byte goes, counted from the first ever added.
    std::uint64_t Mark() const { return written_ + size_; }
    // What was added since mark, while all of it is still held (nothing
    // was written out since), in *text and *size; false otherwise.
    bool Since(std::uint64_t mark, const char** text, std::size_t* size) const;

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

    // The float formatted last with these bits, by their hash, as a float
    // line ends: padded to 14, a space and the bits. Size 0 for none.
    struct FormattedFloat {
        std::uint32_t bits;
        std::uint8_t size;
        char text[43];
    };
    static constexpr std::size_t kFormattedFloats = 64;
    const FormattedFloat& Formatted(std::uint32_t bits);
    // Writes the line into text (room bytes); its size, 0 when longer.
    std::size_t MakeFloatLine(const char* name, std::uint32_t bits, char* text, std::size_t room);
    std::unique_ptr<FormattedFloat[]> formatted_{new FormattedFloat[kFormattedFloats]()};

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::uint64_t written_ = 0;  // bytes handed to standard output
    bool failed_ = false;
};

// The text added last for each of a few keys, with the bytes it was made
// from: a scene's channels of one type mostly hold the same blocks, so the
// text of each is made once and then copied.
class RepeatedText {
public:
    // Adds the text kept for key to out when it was made from the same size
    // bytes at bytes; false, adding nothing, otherwise.
    bool AddKept(DumpOutput& out, const void* key, const std::uint8_t* bytes,
                 std::size_t size) const;
    // Keeps what out gained since mark as the text for key, made from the
    // size bytes at bytes; nothing is kept of long bytes or texts.
    void Keep(const DumpOutput& out, std::uint64_t mark, const void* key, const std::uint8_t* bytes,
              std::size_t size);

private:
    static constexpr std::size_t kLongestBytes = 256;
    static constexpr std::size_t kLongestText = 4096;
    struct Kept {
        const void* key;
        std::string bytes;
        std::string text;
    };
    std::vector<Kept> kept_;
};

// True when text is printed as it stands: printable ASCII only, which the
// terminal escaping leaves alone.
inline bool IsPlainText(const char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace qorhost
