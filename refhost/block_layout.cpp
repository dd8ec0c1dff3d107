#include "refhost/block_layout.h"

#include <cstdio>
#include <cstring>

namespace refhost::block_layout {

std::uint32_t ByteView::U32At(std::size_t position) const {
    const std::uint8_t* p = data_ + position;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string AtOffset(std::size_t offset) { return " at offset " + std::to_string(offset); }

bool SplitPieces(const ByteView& view, const char* piece, const char* container,
                 std::vector<TaggedPiece>& pieces, SplitFault* fault) {
    std::size_t position = 0;
    while (position < view.Size()) {
        const std::size_t offset = view.FileOffsetOf(position);
        if (!view.Holds(position, kHeaderSize)) {
            if (fault != nullptr) {
                *fault = {"", offset, 0,
                          std::string("the ") + piece + " header" + AtOffset(offset) +
                              " is cut short: it needs 8 bytes, " +
                              std::to_string(view.Size() - position) + " remain in " + container};
            }
            return false;
        }
        std::string tag(reinterpret_cast<const char*>(view.Data() + position), kTagSize);
        const std::uint32_t size = view.U32At(position + kTagSize);
        const std::size_t payloadStart = position + kHeaderSize;
        if (!view.Holds(payloadStart, size)) {
            if (fault != nullptr) {
                *fault = {tag, offset, size,
                          piece + (" " + QuotedTag(tag)) + AtOffset(offset) + " claims " +
                              std::to_string(size) + " bytes, but only " +
                              std::to_string(view.Size() - payloadStart) + " remain in " +
                              container + ", which ends at offset " +
                              std::to_string(view.FileOffsetOf(view.Size()))};
            }
            return false;
        }
        pieces.push_back({std::move(tag), offset, size, view.Part(payloadStart, size)});
        position = payloadStart + size;
    }
    return true;
}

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

std::string QuotedTag(const std::string& tag) {
    std::string quoted = "\"";
    for (const char c : tag) {
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
            quoted += c;
        } else {
            char escaped[8];
            // Four characters and the NUL always fit.
            static_cast<void>(
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c)));
            quoted += escaped;
        }
    }
    return quoted + "\"";
}

std::string JournalTag(const char* text) {
    if (text == nullptr) {
        return "null";
    }
    std::size_t length = 0;
    while (length < 2 * kTagSize && text[length] != '\0') {
        ++length;
    }
    return QuotedTag(std::string(text, length));
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void StoreU32(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace refhost::block_layout
