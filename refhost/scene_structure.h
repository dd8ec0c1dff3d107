// The chunk structure of a scene file: the header and the channel chunks with
// their blocks, split and checked, before anything is created from them.
// Internal to the host library; scene_file.h is the public side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/block_layout.h"
#include "refhost/scene_file.h"

namespace refhost::scene_structure {

inline constexpr char kHeaderTag[] = "QSCN";
inline constexpr char kChannelTag[] = "CHAN";
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 8;  // version, channel count

// One channel chunk. Its blocks are not stored: they are walked again where
// they are needed (PieceReader), so that the structure of a file of any
// shape takes room by its chunks alone.
struct ChannelChunk {
    block_layout::ByteView payload;

    // Of the chunk's tag, which is "CHAN".
    std::size_t FileOffset() const { return payload.FileOffset() - block_layout::kHeaderSize; }
};

struct Structure {
    std::uint32_t version = 0;
    std::uint32_t announcedChannels = 0;
    std::vector<SceneChunk> listing;  // every chunk, the header first; only when asked for
    std::vector<ChannelChunk> channels;
};

// The header chunk: its tag and size, then version and channel count.
inline constexpr std::size_t kHeadSize = block_layout::kHeaderSize + kHeaderSize;

// Checks what of the magic and the version the first size bytes of a file
// hold (data may be null when size is 0), so that a reader can tell another
// kind of file before it reads the rest. False, with *error (may be null)
// set as Read sets it, when either is wrong.
bool CheckHead(const std::uint8_t* data, std::size_t size, std::string* error);

// Splits the file in data (size bytes, borrowed; null only when size is 0)
// and checks magic, version, every size and the channel count, in time and
// room linear in the file's size whatever it declares. With list, also fills
// structure.listing. False, with *error (may be null) naming the offset and
// the fault, on the first fault; the listing then holds what was read before
// it and structure.channels nothing.
bool Read(const std::uint8_t* data, std::size_t size, bool list, Structure& structure,
          std::string* error);

// Sets *error (may be null) to what and answers false, so that a reader can
// return Fail(error, ...).
bool Fail(std::string* error, const std::string& what);

// Finds the first block of chunk with tag (its blocks are whole, as Read
// checked) and copies it to *block. False when there is none.
bool FindBlock(const ChannelChunk& chunk, const char* tag, block_layout::TaggedPiece* block);

}  // namespace refhost::scene_structure
