#include "hostlib/block_text.h"

namespace hostlib {

bool IsTagText(const char* text) {
    if (text == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < kTagSize; ++i) {
        if (text[i] < 0x20 || text[i] > 0x7E) {
            return false;  // also stops at an early NUL
        }
    }
    return text[kTagSize] == '\0';
}

TextLine& AddQuotedTag(TextLine& line, const char* tag, std::size_t length) {
    line.Add("\"");
    for (std::size_t i = 0; i < length; ++i) {
        const char c = tag[i];
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
            const char text[2] = {c, '\0'};
            line.Add(text);
        } else {
            line.Add("\\x").AddHex(static_cast<unsigned char>(c), 2);
        }
    }
    return line.Add("\"");
}

TextLine& AddJournalTag(TextLine& line, const char* text) {
    if (text == nullptr) {
        return line.Add("null");
    }
    std::size_t length = 0;
    while (length < 2 * kTagSize && text[length] != '\0') {
        ++length;
    }
    return AddQuotedTag(line, text, length);
}

TextLine& AddAtOffset(TextLine& line, std::uint64_t offset) {
    return line.Add(" at offset ").AddUnsigned(offset);
}

std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteU32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace hostlib
