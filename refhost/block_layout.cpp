#include "refhost/block_layout.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace refhost::block_layout {

std::uint32_t ByteView::U32At(std::size_t position) const {
    const std::uint8_t* p = data_ + position;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string AtOffset(std::size_t offset) { return " at offset " + std::to_string(offset); }

std::string CountText(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

bool PieceHead::HasTag(const char* text) const { return std::memcmp(tag, text, kTagSize) == 0; }

SplitFault HeaderCutShort(const char* piece, const char* container, std::size_t offset,
                          std::size_t remain) {
    return {"", offset, 0,
            std::string("the ") + piece + " header" + AtOffset(offset) +
                " is cut short: it needs 8 bytes, " + std::to_string(remain) + " remain in " +
                container};
}

SplitFault SizePastEnd(const char* piece, const char* container, const char* tag,
                       std::size_t offset, std::uint32_t size, std::size_t remain,
                       std::size_t end) {
    const std::string tagText(tag, kTagSize);
    return {tagText, offset, size,
            piece + (" " + QuotedTag(tagText)) + AtOffset(offset) + " claims " +
                std::to_string(size) + " bytes, but only " + std::to_string(remain) +
                " remain in " + container + ", which ends at offset " + std::to_string(end)};
}

bool PieceReader::Next(TaggedPiece* next, SplitFault* fault) {
    PieceHead head;
    if (!Next(&head, fault)) {
        return false;
    }
    // In place: the tag's string keeps its room from one piece to the next.
    next->tag.assign(head.tag, kTagSize);
    next->fileOffset = head.fileOffset;
    next->size = head.size;
    next->payload = head.payload;
    return true;
}

bool PieceReader::Next(PieceHead* next, SplitFault* fault) {
    if (damaged_ || position_ >= view_.Size()) {
        return false;
    }
    const std::size_t offset = view_.FileOffsetOf(position_);
    if (!view_.Holds(position_, kHeaderSize)) {
        damaged_ = true;
        if (fault != nullptr) {
            *fault = HeaderCutShort(piece_, container_, offset, view_.Size() - position_);
        }
        return false;
    }
    const char* tag = reinterpret_cast<const char*>(view_.Data() + position_);
    const std::uint32_t size = view_.U32At(position_ + kTagSize);
    const std::size_t payloadStart = position_ + kHeaderSize;
    if (!view_.Holds(payloadStart, size)) {
        damaged_ = true;
        if (fault != nullptr) {
            *fault = SizePastEnd(piece_, container_, tag, offset, size, view_.Size() - payloadStart,
                                 view_.FileOffsetOf(view_.Size()));
        }
        return false;
    }
    next->tag = tag;
    next->fileOffset = offset;
    next->size = size;
    next->payload = view_.Part(payloadStart, size);
    position_ = payloadStart + size;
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
