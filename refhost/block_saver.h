// refhost::BlockSaver: the saver a channel writes its blocks through. It packs
// them into a byte vector (4-byte ASCII tag, 32-bit little-endian size,
// payload) and checks that each block is written as the saver's contract says:
// SaveTag, SaveBlockSize, then SaveDataToFile until exactly that size is filled.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/platform/export.h"
#include "hostlib/block_io.h"

namespace refhost {

// It is the saver a channel is handed (QorFileSaver) and the sink that
// saver forwards to, declared in that order so that the sink is whole
// before the saver takes it.
class QOR_HOST_API BlockSaver : public BlockSink, public QorFileSaver {
public:
    // journalHost: whose journal records each call while it records; borrowed,
    // may be null.
    explicit BlockSaver(ChannelHost* journalHost = nullptr);

    // Each answers 1 when the call was taken and 0 when it was refused: while
    // refusing writes, or once a misuse was recorded (a refused call writes
    // nothing). tag must be four printable ASCII characters and a NUL.
    int WriteTag(const char* tag) override;
    // size must fit in 32 bits and follow a SaveTag.
    int WriteBlockSize(unsigned long size) override;
    // data holds size bytes (may be null only when size is 0); size must not
    // run past what the block's size leaves. Writing 0 bytes into a block
    // just completed (an empty one) is accepted.
    int WriteData(const void* data, unsigned long size) override;

    // The index given to channel by SetChannelIndices; -1 for any other.
    std::int32_t ChannelIndex(const Qor_Channel* channel) const override;
    // False once a write was refused or misused.
    bool Intact() const override;

    // ---- The scene writer's side. ----

    // The scene index of every channel being saved.
    void SetChannelIndices(std::map<const Qor_Channel*, std::int32_t> indices);
    // While on, every write is refused (and counts as a fault).
    void RefuseWrites(bool refuse) { refusing_ = refuse; }
    // True when the last block begun is complete (or none was begun).
    bool BetweenBlocks() const { return expecting_ == Expecting::kTag; }
    // The first fault, in words; empty while there is none.
    const std::string& Error() const { return error_; }
    // What was written so far.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Forgets the bytes, the fault and any open block, to save the next
    // channel; keeps the channel indices and the refusal.
    void Restart();

private:
    enum class Expecting { kTag, kSize, kData };

    // True when a write must not go on: the saver refuses writes (recorded
    // as its fault) or an earlier write failed.
    bool Stopped();
    // Records the first fault; answers 0 for the caller to return.
    int Fail(const std::string& what);

    ChannelHost* journalHost_;
    std::map<const Qor_Channel*, std::int32_t> indices_;
    std::vector<std::uint8_t> bytes_;
    std::string error_;
    std::string openTag_;
    Expecting expecting_;
    std::uint32_t remaining_;
    bool refusing_;
};

}  // namespace refhost
