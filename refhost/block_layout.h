// The encoding the scene file uses at both of its levels: a chunk of the file
// and a block inside a channel's chunk are each a 4-byte ASCII tag, a 32-bit
// little-endian payload size and the payload. Internal to the host library.
//
// Everything here reads through ByteView, which knows where its bytes sit in
// the file, so that every fault can name a file offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace refhost::block_layout {

inline constexpr std::size_t kTagSize = 4;
inline constexpr std::size_t kHeaderSize = 8;  // tag and size

// A range of borrowed bytes and the file offset of its first byte.
class ByteView {
public:
    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size, std::size_t fileOffset)
        : data_(data), size_(size), fileOffset_(fileOffset) {}

    std::size_t Size() const { return size_; }
    const std::uint8_t* Data() const { return data_; }
    std::size_t FileOffset() const { return fileOffset_; }
    // The file offset of the byte at position.
    std::size_t FileOffsetOf(std::size_t position) const { return fileOffset_ + position; }
    // True when count bytes starting at position lie inside the view.
    bool Holds(std::size_t position, std::size_t count) const {
        return position <= size_ && count <= size_ - position;
    }
    // The part at position of count bytes; requires Holds(position, count).
    ByteView Part(std::size_t position, std::size_t count) const {
        return ByteView(data_ + position, count, fileOffset_ + position);
    }
    // The little-endian 32-bit number at position; requires Holds(position, 4).
    std::uint32_t U32At(std::size_t position) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t fileOffset_ = 0;
};

// One tagged piece: a chunk of the file or a block of a channel.
struct TaggedPiece {
    std::string tag;             // the four bytes as they stand
    std::size_t fileOffset = 0;  // of the tag
    std::uint32_t size = 0;      // of the payload
    ByteView payload;
};

// Where and how a split found its view damaged.
struct SplitFault {
    std::string tag;         // of the damaged piece; empty when its header is cut short
    std::size_t fileOffset;  // of the damaged piece's header
    std::uint32_t size;      // the size it claims; 0 when its header is cut short
    std::string message;     // the whole fault in words
};

// The faults a split meets, in the words every reader of tagged pieces uses:
// a header cut short at offset with remain bytes left in the container, and
// a piece whose claimed size runs past the container's end (remain bytes
// after its header, the container ending at file offset end). piece and
// container as PieceReader takes them; tag: four bytes, not NUL-terminated.
SplitFault HeaderCutShort(const char* piece, const char* container, std::size_t offset,
                          std::size_t remain);
SplitFault SizePastEnd(const char* piece, const char* container, const char* tag,
                       std::size_t offset, std::uint32_t size, std::size_t remain, std::size_t end);

// A tagged piece as it stands in the view, its tag not copied: what a walk
// over many pieces reads without building a string for each.
struct PieceHead {
    const char* tag = nullptr;   // four bytes in the view, not NUL-terminated
    std::size_t fileOffset = 0;  // of the tag
    std::uint32_t size = 0;      // of the payload
    ByteView payload;

    bool HasTag(const char* text) const;  // text: four characters
};

// Walks the tagged pieces packed back to back in a view one at a time,
// storing none of them, so that a view of any number of pieces is checked
// in one pass and constant room.
class PieceReader {
public:
    // view is borrowed for the reader's lifetime; piece and container name
    // what a piece is ("chunk", "block") and what the view is ("the file",
    // "its chunk") in a fault's message.
    PieceReader(const ByteView& view, const char* piece, const char* container)
        : view_(view), piece_(piece), container_(container) {}

    // The next piece into *next. False at the end of the view, and at a
    // header cut short or a size that runs past the view: then Damaged() and
    // *fault (may be null) names the offset, the tag and the sizes.
    bool Next(TaggedPiece* next, SplitFault* fault);
    bool Next(PieceHead* next, SplitFault* fault);
    bool Damaged() const { return damaged_; }

private:
    ByteView view_;
    const char* piece_;
    const char* container_;
    std::size_t position_ = 0;
    bool damaged_ = false;
};

// True when text is four printable ASCII characters and a NUL; null is not.
bool IsTagText(const char* text);
// The tag in a form fit for a message: quoted, unprintable bytes as \xNN.
std::string QuotedTag(const std::string& tag);
// How a message names a file offset: " at offset N".
std::string AtOffset(std::size_t offset);
// A count as a message writes it, in groups of three digits: "999,998".
std::string CountText(std::size_t count);

// A tag text as a journal line shows it: quoted, also when it is not four
// characters (at most eight are read, up to a NUL); "null" for null.
std::string JournalTag(const char* text);

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);
// Overwrites the four bytes at position, which must exist.
void StoreU32(std::vector<std::uint8_t>& bytes, std::size_t position, std::uint32_t value);

}  // namespace refhost::block_layout
