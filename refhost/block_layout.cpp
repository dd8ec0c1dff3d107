/*
 * Splits a byte range into tagged pieces and words the faults met on the way. A PieceReader checks
 * first that a header fits, then that the payload size it claims fits, and only then hands the
 * piece out and moves on. The PieceHead form of Next does this work and points into the borrowed
 * bytes; the TaggedPiece form calls it and copies the tag. Message wording and the reading and
 * writing of 32-bit numbers are left to hostlib.
 */
#include "refhost/block_layout.h"

#include <cstring>
#include <utility>

#include "hostlib/block_text.h"
#include "hostlib/text_line.h"

namespace refhost::block_layout {

std::uint32_t ByteView::U32At(std::size_t position) const {
    return hostlib::ReadU32(data_ + position);
}

std::string AtOffset(std::size_t offset) {
    TextLine text;
    return hostlib::AddAtOffset(text, offset).Text();
}

std::string CountText(std::size_t count) { return TextLine().AddUnsigned(count, true).Text(); }

bool PieceHead::HasTag(const char* text) const { return std::memcmp(tag, text, kTagSize) == 0; }

SplitFault HeaderCutShort(const char* piece, const char* container, std::size_t offset,
                          std::size_t remain) {
    TextLine text;
    std::string message = hostlib::AddHeaderCutShort(text, piece, container, offset, remain).Text();
    return {"", offset, 0, std::move(message)};
}

SplitFault SizePastEnd(const char* piece, const char* container, const char* tag,
                       std::size_t offset, std::uint32_t size, std::size_t remain,
                       std::size_t end) {
    TextLine text;
    hostlib::AddSizePastEnd(text, piece, container, tag, offset, size, remain, end);
    std::string message = text.Text();
    // The tag is copied by length because no NUL follows it in the view.
    return {std::string(tag, kTagSize), offset, size, std::move(message)};
}

bool PieceReader::Next(TaggedPiece* next, SplitFault* fault) {
    PieceHead head;
    // On failure *next keeps its earlier contents.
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
    // Damage is final: later calls return false without filling *fault again. A normal end leaves
    // *fault untouched too, so callers tell the two apart by Damaged().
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
    // In a 20-byte view at file offset 100, a second header at position 12 puts payloadStart at
    // 20: size 0 is accepted, size 1 is a fault with 0 bytes remaining and the end at 120.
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
    // Cannot wrap, since Holds has bounded the sum by the view's size. Even an empty payload
    // advances by the 8-byte header, so a walk ends.
    position_ = payloadStart + size;
    return true;
}

bool IsTagText(const char* text) { return hostlib::IsTagText(text); }

std::string QuotedTag(const std::string& tag) {
    TextLine text;
    return hostlib::AddQuotedTag(text, tag.data(), tag.size()).Text();
}

std::string JournalTag(const char* text) {
    TextLine shown;
    return hostlib::AddJournalTag(shown, text).Text();
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    // Taken before the resize, as the old size is where the new bytes start; data() is read after
    // it, because growing may move the storage.
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    hostlib::WriteU32(bytes.data() + at, value);
}

void StoreU32(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint32_t value) {
    hostlib::WriteU32(bytes.data() + position, value);
}

}  // namespace refhost::block_layout
