// The encoding a scene file uses at both of its levels: a chunk of the file
// and a block inside a channel's chunk are each a 4-byte ASCII tag, a 32-bit
// little-endian payload size and the payload, packed back to back. This is
// the one reader of it: every walk over chunks or blocks, in either host
// library, goes through ReadPieceAt, which reads nothing past the bytes it is
// told remain. Free of the C++ standard library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostlib {

constexpr std::size_t kTagSize = 4;
constexpr std::size_t kBlockHeaderSize = 8;  // tag, then a 32-bit little-endian size

// The little-endian 32-bit number at bytes, and the four bytes of one.
inline std::uint32_t ReadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}
inline void WriteU32(std::uint8_t* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// One piece as it stands in the bytes read, nothing copied: valid as long
// as those bytes are.
struct Piece {
    const char* tag = nullptr;   // four bytes, not NUL-terminated
    std::size_t fileOffset = 0;  // of the tag
    std::uint32_t size = 0;      // of the payload
    const std::uint8_t* payload = nullptr;

    // Where the payload starts in the file.
    std::size_t PayloadOffset() const { return fileOffset + kBlockHeaderSize; }
    // True when the tag is the four characters of text.
    bool HasTag(const char* text) const {
        return tag[0] == text[0] && tag[1] == text[1] && tag[2] == text[2] && tag[3] == text[3];
    }
};

// What stands at the front of what is left of a container.
enum class PieceState {
    kWhole,           // a whole piece
    kHeaderCutShort,  // fewer than kBlockHeaderSize bytes remain
    kSizePastEnd,     // the size claimed runs past the container's end
};

// Reads the piece whose header is at `at`, with `remain` bytes left in its
// container from there, of which `at` holds at least the first
// min(remain, kBlockHeaderSize); fileOffset is that of `at`. Sets *piece
// (its payload only when whole; the tag and size also for kSizePastEnd).
// remain must be more than 0.
inline PieceState ReadPieceAt(const std::uint8_t* at, std::size_t remain, std::size_t fileOffset,
                              Piece* piece) {
    piece->fileOffset = fileOffset;
    if (remain < kBlockHeaderSize) {
        piece->tag = nullptr;
        piece->size = 0;
        piece->payload = nullptr;
        return PieceState::kHeaderCutShort;
    }
    piece->tag = reinterpret_cast<const char*>(at);
    piece->size = ReadU32(at + kTagSize);
    if (piece->size > remain - kBlockHeaderSize) {
        piece->payload = nullptr;
        return PieceState::kSizePastEnd;
    }
    piece->payload = at + kBlockHeaderSize;
    return PieceState::kWhole;
}

// Walks the pieces packed back to back in a range one at a time, storing
// none of them, so that a range of any number of pieces is checked in one
// pass and constant room.
class PieceReader {
public:
    PieceReader() = default;
    // data, size: the range, borrowed for the reader's lifetime (data may be
    // null when size is 0); fileOffset: where it starts in the file.
    PieceReader(const std::uint8_t* data, std::size_t size, std::size_t fileOffset)
        : data_(data), size_(data != nullptr ? size : 0), fileOffset_(fileOffset) {}

    // The next whole piece into *next. False at the end of the range, and at
    // damage: then Damaged(), and AddDamage (block_text.h) tells it.
    bool Next(Piece* next) {
        if (state_ != PieceState::kWhole || position_ >= size_) {
            return false;
        }
        state_ = ReadPieceAt(data_ + position_, size_ - position_, fileOffset_ + position_, next);
        if (state_ != PieceState::kWhole) {
            damaged_ = *next;
            return false;
        }
        position_ += kBlockHeaderSize + next->size;
        return true;
    }

    // Reads every piece left, handing out none, as Next until it answers
    // false would: true when they are whole to the end of the range. A
    // check that needs no piece takes no copy of each.
    bool SkipToEnd() {
        std::size_t position = position_;
        PieceState state = state_;
        Piece piece;
        while (state == PieceState::kWhole && position < size_) {
            state = ReadPieceAt(data_ + position, size_ - position, fileOffset_ + position, &piece);
            if (state != PieceState::kWhole) {
                damaged_ = piece;
                break;
            }
            position += kBlockHeaderSize + piece.size;
        }
        position_ = position;
        state_ = state;
        return state == PieceState::kWhole;
    }
    bool Damaged() const { return state_ != PieceState::kWhole; }
    PieceState State() const { return state_; }
    // The bytes of whole pieces read so far: all before any damage.
    std::size_t Position() const { return position_; }
    // The damaged piece: its offset, and its tag and claimed size when its
    // header is whole. Only when Damaged().
    const Piece& DamagedPiece() const { return damaged_; }
    // The bytes left in the range from the damaged piece's header on.
    std::size_t RemainAtDamage() const { return size_ - position_; }
    // The file offset at which the range ends.
    std::size_t EndOffset() const { return fileOffset_ + size_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t fileOffset_ = 0;
    std::size_t position_ = 0;
    PieceState state_ = PieceState::kWhole;
    Piece damaged_;
};

}  // namespace hostlib
