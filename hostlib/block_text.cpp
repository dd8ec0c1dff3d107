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

TextLine& AddHeaderCutShort(TextLine& line, const char* piece, const char* container,
                            std::uint64_t offset, std::uint64_t remain) {
    AddAtOffset(line.Add("the ").Add(piece).Add(" header"), offset);
    line.Add(" is cut short: it needs 8 bytes, ").AddUnsigned(remain);
    return line.Add(" remain in ").Add(container);
}

TextLine& AddSizePastEnd(TextLine& line, const char* piece, const char* container, const char* tag,
                         std::uint64_t offset, std::uint32_t size, std::uint64_t remain,
                         std::uint64_t end) {
    AddAtOffset(AddQuotedTag(line.Add(piece).Add(" "), tag, kTagSize), offset);
    line.Add(" claims ").AddUnsigned(size).Add(" bytes, but only ").AddUnsigned(remain);
    line.Add(" remain in ").Add(container).Add(", which ends at offset ");
    return line.AddUnsigned(end);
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
