// The scene reader's side of the encoding hostlib/piece_reader.h reads: views
// of a file's bytes that know where they sit in it, so that every fault can
// name a file offset, and the faults and numbers in the forms its messages
// take. Internal to the host library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostlib/piece_reader.h"

namespace refhost::block_layout {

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
    std::uint32_t U32At(std::size_t position) const { return hostlib::ReadU32(data_ + position); }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t fileOffset_ = 0;
};

// A view of the payload of a piece read.
inline ByteView PayloadOf(const hostlib::Piece& piece) {
    return ByteView(piece.payload, piece.size, piece.PayloadOffset());
}
// A reader of the pieces packed back to back in view.
inline hostlib::PieceReader ReaderOf(const ByteView& view) {
    return hostlib::PieceReader(view.Data(), view.Size(), view.FileOffset());
}

// Where and how a split found its view damaged.
struct SplitFault {
    std::string tag;         // of the damaged piece; empty when its header is cut short
    std::size_t fileOffset;  // of the damaged piece's header
    std::uint32_t size;      // the size it claims; 0 when its header is cut short
    std::string message;     // the whole fault in words
};

// The damage hostlib::ReadPieceAt found, in the words every reader of
// tagged pieces uses (hostlib::AddDamage): piece and container name what a
// piece is ("chunk", "block") and what holds them ("the file", "its chunk").
SplitFault Damage(const char* piece, const char* container, hostlib::PieceState state,
                  const hostlib::Piece& damaged, std::size_t remain, std::size_t end);
// The damage a reader stopped at; reader.Damaged() must hold.
SplitFault Damage(const char* piece, const char* container, const hostlib::PieceReader& reader);

// The tag in a form fit for a message: quoted, unprintable bytes as \xNN.
std::string QuotedTag(const std::string& tag);
// Sets *error (may be null) to what and answers false, so that a reader can
// return Fail(error, ...).
bool Fail(std::string* error, const std::string& what);

// How a message names a file offset: " at offset N".
std::string AtOffset(std::size_t offset);
// A count as a message writes it, in groups of three digits: "999,998".
std::string CountText(std::size_t count);

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);

}  // namespace refhost::block_layout
