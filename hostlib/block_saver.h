// hostlib::BlockSaver: the saver a channel writes its blocks through, into
// memory. It packs them as the scene file holds them (4-byte ASCII tag,
// 32-bit little-endian size, payload) and checks that each block is written
// as the saver's contract says: SaveTag, SaveBlockSize, then SaveDataToFile
// until exactly that size is filled. Both host libraries save through it;
// refhost's scene writer puts its bytes into a channel's chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/platform/export.h"
#include "hostlib/block_io.h"
#include "hostlib/block_text.h"
#include "hostlib/text_line.h"

namespace hostlib {

// The index each channel of a scene is saved under, as the saver's owner
// knows it.
class QOR_HOST_API ChannelIndices {
public:
    // -1 when channel is not part of the scene.
    virtual std::int32_t IndexOf(const Qor_Channel* channel) const = 0;

protected:
    ChannelIndices() = default;
    ChannelIndices(const ChannelIndices&) = default;
    ChannelIndices& operator=(const ChannelIndices&) = default;
    ~ChannelIndices() = default;
};

// It is the saver a channel is handed (QorFileSaver) and the sink that
// saver forwards to, declared in that order so that the sink is whole
// before the saver takes it.
class QOR_HOST_API BlockSaver : public BlockSink, public QorFileSaver {
public:
    // journalHost: whose journal records each call while it records;
    // borrowed, may be null.
    explicit BlockSaver(ChannelHost* journalHost = nullptr);
    ~BlockSaver() override;

    // Each answers 1 when the call was taken and 0 when it was refused: while
    // refusing writes, once a misuse was recorded (a refused call writes
    // nothing), or when no memory can be had for the bytes. tag must be four
    // printable ASCII characters and a NUL.
    int WriteTag(const char* tag) override;
    // size must fit in 32 bits and follow a SaveTag.
    int WriteBlockSize(unsigned long size) override;
    // data holds size bytes (may be null only when size is 0); size must not
    // run past what the block's size leaves. Writing 0 bytes into a block
    // just completed (an empty one) is accepted.
    int WriteData(const void* data, unsigned long size) override;

    // The index the channel indices give channel; -1 without them.
    std::int32_t ChannelIndex(const Qor_Channel* channel) const override;
    // False once a write was refused or misused.
    bool Intact() const override { return error_.Length() == 0; }

    // ---- The owner's side. ----

    // The scene index of every channel being saved; borrowed for as long as
    // the saver saves; null: none.
    void UseChannelIndices(const ChannelIndices* indices) { indices_ = indices; }
    // While on, every write is refused (and counts as a fault).
    void RefuseWrites(bool refuse) { refusing_ = refuse; }
    // Keeps at most this many bytes of a channel (at first, every byte room
    // can be had for): from the write that would pass them on, writes are
    // checked and counted as ever but their bytes not kept, so that what a
    // channel takes can be learned without the room for it. Size() grows,
    // Whole() turns false and Bytes() no longer holds the channel, till the
    // next Restart. 0: keeps none. Set between channels, after a Restart.
    void HoldAtMost(std::size_t bytes) { holdAtMost_ = bytes; }
    // True while Bytes() holds every byte written since the last Restart.
    bool Whole() const { return whole_; }
    // Takes this many more writes (SaveTag, SaveBlockSize, SaveDataToFile
    // calls), then refuses every write from the next on, as RefuseWrites.
    void RefuseWritesAfter(unsigned writes) {
        refusingAfter_ = true;
        writesLeft_ = writes;
    }
    // True when the last block begun is complete (or none was begun).
    bool BetweenBlocks() const { return expecting_ == Expecting::kTag; }
    // The first fault, in words; "" while there is none.
    const char* Error() const { return error_.Text(); }
    // What was written so far, while Whole(): Size() bytes, owned by the
    // saver, valid until the next write or Restart; may be null while
    // nothing was written.
    const std::uint8_t* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }
    // Forgets the bytes (keeping their room), the fault and any open block,
    // to save the next channel; keeps the channel indices, the refusal and
    // the bound HoldAtMost set.
    void Restart();

private:
    enum class Expecting { kTag, kSize, kData };

    // True when a write must not go on: the saver refuses writes (recorded
    // as its fault) or an earlier write failed.
    // Reads the fault itself, not through the virtual Intact: it runs on
    // every write.
    bool Stopped() { return (refusing_ || refusingAfter_ || error_.Length() != 0) && RecordStop(); }
    // Stopped's rarer half: spends one of the writes RefuseWritesAfter
    // allows, records a refusal as the fault; true when the write must stop.
    bool RecordStop();
    // Records the first fault; answers 0 for the caller to return.
    int Fail(const TextLine& what);
    // What a refused SaveTag, SaveBlockSize or SaveDataToFile (of size
    // bytes) did wrong, recorded as Fail records it; answer 0. Apart from
    // the writes, so that a write that is taken sets up no room for the
    // words, as SaveTag's entry in the journal, RecordTag, is.
    int RefuseTag();
    int RefuseSize(unsigned long size);
    int RefuseData(unsigned long size);
    void RecordTag(const char* tag) const;
    // Appends count bytes; false, recording the fault, when no room can be had.
    bool Append(const void* data, std::size_t count) {
        std::uint8_t* at = Reserve(count);
        if (at == nullptr) {
            return false;
        }
        if (count > 0 && whole_) {
            std::memcpy(at, data, count);
        }
        return true;
    }
    // Room for count more bytes at the end, which it then counts as written:
    // where to write them. Null, recording the fault, when no room can be had.
    std::uint8_t* Reserve(std::size_t count) {
        // While whole, size_ is at most holdAtMost_.
        if (!whole_ || count > holdAtMost_ - size_) {
            whole_ = false;
            return Count(count);
        }
        if (count > capacity_ - size_ && !Grow(count)) {
            return nullptr;
        }
        std::uint8_t* at = bytes_ + size_;
        size_ += count;
        return at;
    }
    // Reserve once not whole: counts the bytes and answers scratch room,
    // which holds a tag or a size; Append copies nothing into it.
    std::uint8_t* Count(std::size_t count);
    // Makes room for count more bytes; false, recording the fault, when none can be had.
    bool Grow(std::size_t count);
    // "block "TAG"" of the open block.
    TextLine& AddOpenBlock(TextLine& line) const;

    ChannelHost* journalHost_;
    const ChannelIndices* indices_;
    std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t capacity_;
    TextLine error_;
    char openTag_[kTagSize];
    bool tagOpened_;  // a block was begun since the last Restart
    Expecting expecting_;
    std::uint32_t remaining_;
    bool refusing_;
    std::size_t holdAtMost_;
    bool whole_;
    std::uint8_t scratch_[kTagSize] = {};
    bool refusingAfter_ = false;
    unsigned writesLeft_ = 0;
};

}  // namespace hostlib
