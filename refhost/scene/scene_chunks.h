// A scene file's chunks one at a time, from bytes in memory or straight from
// the file, in as many passes as a reader takes. Reading from the file holds
// one window of it, never the whole, so that a load takes room for the
// channels it makes and little else. Internal to the host library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/files/regular_file.h"
#include "refhost/scene/block_layout.h"

namespace refhost {

class ChunkSource {
public:
    ChunkSource() = default;
    ChunkSource(const ChunkSource&) = delete;
    ChunkSource& operator=(const ChunkSource&) = delete;
    virtual ~ChunkSource() = default;

    enum class Step {
        kChunk,       // *chunk holds the next chunk
        kEnd,         // the file ends after the last chunk
        kDamaged,     // *fault names the damage (a header cut short, a size past the end)
        kUnreadable,  // *fault's message says why the file could not be read
    };

    // The file's size in bytes.
    virtual std::size_t Size() const = 0;
    // Its first min(Size(), 16) bytes, for the magic and the version.
    virtual block_layout::ByteView Head() const = 0;
    // Starts a pass at the first chunk. False, with *error (not null) set,
    // when the file cannot be read from its start again.
    virtual bool Restart(std::string* error) = 0;
    // The next chunk. Its payload stays valid until the next Next or
    // Restart; its offsets are file offsets. After kDamaged or kUnreadable
    // every later call answers the same until Restart.
    virtual Step Next(hostlib::Piece* chunk, block_layout::SplitFault* fault) = 0;
};

// The chunks of bytes in memory, borrowed for the source's lifetime.
class MemoryChunks : public ChunkSource {
public:
    // data may be null when size is 0.
    MemoryChunks(const std::uint8_t* data, std::size_t size);

    std::size_t Size() const override { return file_.Size(); }
    block_layout::ByteView Head() const override;
    bool Restart(std::string* error) override;
    Step Next(hostlib::Piece* chunk, block_layout::SplitFault* fault) override;

private:
    block_layout::ByteView file_;
    hostlib::PieceReader reader_;
};

// Opens path for reading a scene and reads its first 16 bytes (fewer for a
// shorter file) into head (16 bytes of room), *got saying how many: a
// regular file of at most kMaxSceneFileSize bytes, whose head shows the
// magic and a known version. False, with *error (may be null) naming path
// and the reason, on anything else; nothing is allocated for the file.
bool OpenSceneFile(RegularFile& file, const std::string& path, std::uint8_t* head, std::size_t* got,
                   std::string* error);

// The chunks of a file on disk, read through a window that holds the chunk
// being read and as much after it as one read brings (a chunk larger than
// the window widens it to that chunk). Every pass reads the file again; a
// file that fits in one window is read once.
class FileChunks : public ChunkSource {
public:
    // Opens path as ReadSceneFile does: a regular file of at most
    // kMaxSceneFileSize bytes, whose first 16 bytes show the magic and a
    // known version, refused before more of it is read. False, with *error
    // (may be null) naming path and the reason, as ReadSceneFile words it.
    bool Open(const std::string& path, std::string* error);

    std::size_t Size() const override { return size_; }
    block_layout::ByteView Head() const override;
    bool Restart(std::string* error) override;
    Step Next(hostlib::Piece* chunk, block_layout::SplitFault* fault) override;

private:
    // Makes the window hold count bytes from position_ (fewer only where
    // the file ends). False, with *reason set, on a failed read or a file
    // that changed its size since it was opened.
    bool Hold(std::size_t count, std::string* reason);
    Step Unreadable(const std::string& reason, block_layout::SplitFault* fault);
    // The end of the file, or that it grew since it was opened.
    Step AtEnd(block_layout::SplitFault* fault);
    // Hold(count), kChunk when it held; otherwise Unreadable's answer.
    Step HoldOrStop(std::size_t count, block_layout::SplitFault* fault);
    // Stops at the damage ReadPieceAt found in the chunk at position_.
    Step DamagedAt(hostlib::PieceState state, const hostlib::Piece& chunk, std::size_t remain,
                   block_layout::SplitFault* fault);

    RegularFile file_;
    std::string path_;
    std::size_t size_ = 0;
    std::vector<std::uint8_t> window_;
    std::size_t windowStart_ = 0;  // file offset of window_[0]
    std::size_t filled_ = 0;       // bytes of window_ read from the file
    std::size_t position_ = 0;     // file offset of the next chunk
    std::uint8_t head_[16] = {};
    std::size_t headSize_ = 0;
    bool stopped_ = false;
    block_layout::SplitFault stop_{"", 0, 0, ""};
    Step stopStep_ = Step::kEnd;
};

}  // namespace refhost
