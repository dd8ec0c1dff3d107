/*
 * Walks a string once from front to back and builds a copy in which what a terminal could act on
 * is spelled out. Printable ASCII is copied byte by byte and other ASCII becomes an escape; from
 * 0x80 up a decoder decides whether a sequence is copied whole or written as hex. Each turn of the
 * walk moves on by at least one byte, so malformed input cannot stall it.
 */
#include "refhost/files/printable_text.h"

#include <cstddef>

namespace refhost {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

// The length of the valid UTF-8 sequence that starts at text[at], or 0.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned long lowest = 0;
    unsigned long value = 0;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms, so
    // none of them leads a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, value = lead & 0x07u;
    } else {
        return 0;
    }
    // at is below the size here, so the subtraction cannot wrap; a sequence cut off by the end of
    // the text is refused before a byte past it is read.
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Six bits come from each continuation byte: 0xC3 0xA9 starts as 3 and becomes 3 << 6 |
        // 0x29, which is 0xE9.
        value = value << 6 | (next & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and values past Unicode are no text.
    if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return 0;
    }
    return length;
}

}  // namespace

std::string PrintableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[at++];
            continue;
        }
        if (byte < 0x80) {
            switch (byte) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default: AppendHex(out, byte); break;
            }
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(text, at);
        // U+0080 to U+009F are the C1 controls; a terminal may take U+009B
        // for the start of an escape sequence.
        const bool control =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        // A byte that fits no sequence is escaped alone, so that decoding starts afresh at the
        // next one; a C1 control has both its bytes escaped.
        if (length == 0 || control) {
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
                AppendHex(out, static_cast<unsigned char>(text[at + i]));
            }
            at += length == 0 ? 1 : length;
            continue;
        }
        out.append(text, at, length);
        at += length;
    }
    return out;
}

}  // namespace refhost
