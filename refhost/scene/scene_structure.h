// The chunk structure of a scene file: the header and the channel chunks with
// their blocks, split and checked, before anything is created from them.
// Internal to the host library; scene_file.h is the public side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostlib/block_saver.h"
#include "refhost/scene/block_layout.h"
#include "refhost/scene/scene_chunks.h"
#include "refhost/scene/scene_file.h"
#include "refhost/scene/scene_head.h"

namespace refhost::scene_structure {

using block_layout::Fail;
using scene_head::kChannelTag;
using scene_head::kHeaderSize;
using scene_head::kHeaderTag;
using scene_head::kHeadSize;
using scene_head::kVersion;

// One channel chunk, as a pass over the file meets it. Its blocks are not
// stored: they are walked again where they are needed (PieceReader), so
// that the structure of a file of any shape takes no room by its chunks.
struct ChannelChunk {
    block_layout::ByteView payload;

    // Of the chunk's tag, which is "CHAN".
    std::size_t FileOffset() const { return payload.FileOffset() - hostlib::kBlockHeaderSize; }
};

struct Structure {
    std::uint32_t version = 0;
    std::uint32_t announcedChannels = 0;
    std::size_t channelCount = 0;     // channel chunks, counted once the file is whole
    std::vector<SceneChunk> listing;  // every chunk, the header first; only when asked for
    bool unreadable = false;          // the fault was the source's: the file could not be read
};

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
    // Keeps why the source stopped, once Next met anything but a chunk.
    void KeepFault();

    ChunkSource& source_;
    std::size_t count_;
    std::size_t seen_ = 0;
    ChunkSource::Step last_ = ChunkSource::Step::kEnd;
    bool foreign_ = false;  // a chunk that is not a channel chunk, or one too many
    std::string fault_;
};

// Finds the first block of chunk with tag (its blocks are whole, as Read
// checked) into *block. False when there is none.
bool FindBlock(const ChannelChunk& chunk, const char* tag, hostlib::Piece* block);

// Where an encoded scene goes, a piece at a time, in file order.
class SceneSink {
public:
    SceneSink() = default;
    SceneSink(const SceneSink&) = delete;
    SceneSink& operator=(const SceneSink&) = delete;
    virtual ~SceneSink() = default;

    // Takes size bytes (data may be null when size is 0). False when they
    // cannot be taken; *error (not null) says why unless the sink's owner
    // knows it already.
    virtual bool Put(const std::uint8_t* data, std::size_t size, std::string* error) = 0;
};

// Encodes every channel of host, in host.Channels() order, into sink, with
// channel indices to resolve the links; *size (may be null) is set to the
// bytes the scene takes. Holds one channel's blocks at a time. False, with
// *error (may be null) set, when a channel fails to save or the sink
// refuses; what was put before then is the sink's to drop.
// Under a limit (kNoLimit: none), a scene that would take more than limit
// bytes puts nothing from the chunk that would pass it on, and the rest is
// counted without the room for it: the answer is true and *size tells the
// caller to refuse the scene. A channel larger than a write window is then
// saved twice, sized and then held, the second time with the journal quiet.
inline constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};
bool EncodeInto(Host& host, const hostlib::ChannelIndices& indices, SceneSink& sink,
                std::uint64_t limit, std::uint64_t* size, std::string* error);
// The same for channels that saved themselves elsewhere: channels holds
// each one's blocks, in scene order.
bool EncodeSavedInto(const std::vector<std::vector<std::uint8_t>>& channels, SceneSink& sink,
                     std::uint64_t limit, std::uint64_t* size, std::string* error);

// What a load or a save that ran out of room says: in full, naming what
// was loaded or saved, and in brief, where there is no room for more.
inline constexpr char kOutOfRoomLoading[] =
    "the host library ran out of memory while loading a scene; the host's scene was left as it "
    "was";
inline constexpr char kOutOfRoomSaving[] =
    "the host library ran out of memory while saving a scene; the file was left as it was";
std::string OutOfRoomLoading(const std::string& what);
std::string OutOfRoomSaving(const std::string& what);

// Runs work, which answers true or false and may run out of room, so that
// running out ends in false and never in an exception: *error (may be null)
// then holds told() or, where even that finds no room, brief, for which
// room was set aside in *error before work began.
template <typename Work, typename Told>
bool UnlessOutOfRoom(std::string* error, const char* brief, Work work, Told told) noexcept {
    try {
        if (error != nullptr) {
            error->reserve(std::char_traits<char>::length(brief));
        }
        return work();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {  // a size past what a vector holds
    }
    if (error == nullptr) {
        return false;
    }
    try {
        *error = told();
    } catch (const std::exception&) {
        if (error->capacity() >= std::char_traits<char>::length(brief)) {
            error->assign(brief);  // fits: takes no memory
        }
    }
    return false;
}

}  // namespace refhost::scene_structure
