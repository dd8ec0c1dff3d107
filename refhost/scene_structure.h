// The chunk structure of a scene file: the header and the channel chunks with
// their blocks, split and checked, before anything is created from them.
// Internal to the host library; scene_file.h is the public side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/block_layout.h"
#include "refhost/scene_chunks.h"
#include "refhost/scene_file.h"

namespace refhost::scene_structure {

inline constexpr char kHeaderTag[] = "QSCN";
inline constexpr char kChannelTag[] = "CHAN";
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 8;  // version, channel count

// One channel chunk, as a pass over the file meets it. Its blocks are not
// stored: they are walked again where they are needed (PieceReader), so
// that the structure of a file of any shape takes no room by its chunks.
struct ChannelChunk {
    block_layout::ByteView payload;

    // Of the chunk's tag, which is "CHAN".
    std::size_t FileOffset() const { return payload.FileOffset() - block_layout::kHeaderSize; }
};

struct Structure {
    std::uint32_t version = 0;
    std::uint32_t announcedChannels = 0;
    std::size_t channelCount = 0;     // channel chunks, counted once the file is whole
    std::vector<SceneChunk> listing;  // every chunk, the header first; only when asked for
    bool unreadable = false;          // the fault was the source's: the file could not be read
};

// The header chunk: its tag and size, then version and channel count.
inline constexpr std::size_t kHeadSize = block_layout::kHeaderSize + kHeaderSize;

// Checks what of the magic and the version the first size bytes of a file
// hold (data may be null when size is 0), so that a reader can tell another
// kind of file before it reads the rest. False, with *error (may be null)
// set as Read sets it, when either is wrong.
bool CheckHead(const std::uint8_t* data, std::size_t size, std::string* error);

// Checks the file of source from its first chunk: magic, version, every
// size and the channel count, in one pass and room by the largest chunk
// whatever the file declares. With list, also fills structure.listing.
// False, with *error (may be null) naming the offset and the fault (or,
// with structure.unreadable, why the file could not be read), on the first
// fault; the listing then holds what was read before it.
bool Check(ChunkSource& source, bool list, Structure& structure, std::string* error);

// Check over the file in data (size bytes, borrowed; null only when size is 0).
bool Read(const std::uint8_t* data, std::size_t size, bool list, Structure& structure,
          std::string* error);

// One more pass over the channel chunks of a source that Check found whole:
// Start, then Next until it answers false, then Whole.
class ChannelPass {
public:
    ChannelPass(ChunkSource& source, std::size_t count) : source_(source), count_(count) {}

    // Starts at the first channel chunk. False, with *error set, when the
    // source cannot be read again.
    bool Start(std::string* error);
    // The next channel chunk, valid until the next call. False at the end
    // and where the file no longer is what Check found.
    bool Next(ChannelChunk* chunk);
    // The scene index of the chunk Next gave last.
    std::size_t Index() const { return seen_ - 1; }
    // After Next answered false: true when the pass met exactly the chunks
    // Check counted. Otherwise *error says what changed and *unreadable
    // whether the file could not be read.
    bool Whole(std::string* error, bool* unreadable) const;

private:
    ChunkSource& source_;
    std::size_t count_;
    std::size_t seen_ = 0;
    ChunkSource::Step last_ = ChunkSource::Step::kEnd;
    bool foreign_ = false;  // a chunk that is not a channel chunk, or one too many
    std::string fault_;
};

// Sets *error (may be null) to what and answers false, so that a reader can
// return Fail(error, ...).
bool Fail(std::string* error, const std::string& what);

// Finds the first block of chunk with tag (its blocks are whole, as Read
// checked) and copies it to *block. False when there is none.
bool FindBlock(const ChannelChunk& chunk, const char* tag, block_layout::TaggedPiece* block);

}  // namespace refhost::scene_structure
