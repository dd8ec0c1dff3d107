// refhost::BlockLoader: the loader a channel reads its blocks through. It
// works over the bytes of one channel's blocks (as BlockSaver writes them),
// which it borrows and never writes, and reads them only through
// bounds-checked views, so that any bytes at all can be fed to a channel's
// LoadChannel: a damaged range is a recorded error, never a read out of bounds.
// It knows the widths of the blocks of the channel type it loads, and copies
// only a block that fits them, so that used alone it writes no more than a
// channel's member holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/platform/export.h"
#include "hostlib/block_io.h"
#include "refhost/block_widths.h"

namespace refhost {

// One fault the loader met, with what a message needs to name it.
struct LoadError {
    std::string tag;              // the block's tag or the tag asked for; empty when none
    std::size_t offset;           // file offset of the block (or of the damage)
    std::uint32_t blockSize;      // the block's size in the file; 0 when none
    std::uint32_t widthExpected;  // the destination's size; 0 when none
    std::string message;          // the whole fault in words, naming the offset
};

// Like BlockSaver, both the loader a channel is handed and the source it
// forwards to.
class QOR_HOST_API BlockLoader : public BlockSource, public QorFileLoader {
public:
    // data, size: the channel's blocks, borrowed for the loader's lifetime
    // (data may be null when size is 0). widths: the blocks the channel's
    // type stores, borrowed for the loader's lifetime. fileOffset: where the
    // blocks start in the file, so that errors name file offsets.
    // journalHost: whose journal records each call while it records;
    // borrowed, may be null. Damage in the range is recorded here; the
    // blocks before it stay found.
    BlockLoader(const std::uint8_t* data, std::size_t size, const BlockWidths& widths,
                std::size_t fileOffset = 0, ChannelHost* journalHost = nullptr);

    // Finds the block with this tag among the channel's blocks, whatever
    // their order. False, forgetting any earlier find, when there is none or
    // tag is not four printable ASCII characters and a NUL (then an error).
    bool FindTag(const char* tag) override;
    // Copies the block found last to destination, which must hold the width
    // the loader's widths give its tag. Copies nothing and records an error
    // when no block was found, destination is null, or the widths hold no
    // such tag or another width for it.
    void CopyFound(void* destination) override;
    unsigned long FoundBlockSize() const override;

    // ---- The scene reader's side. ----

    // The first faults, in order: at most kMostErrors, so that no file can
    // make the list (or a message made of it) long.
    static constexpr std::size_t kMostErrors = 8;
    const std::vector<LoadError>& Errors() const { return errors_; }
    // How many faults came after the first kMostErrors and were only counted.
    std::size_t UncountedErrors() const { return uncounted_; }
    bool Intact() const { return errors_.empty(); }

private:
    // Compact, since a chunk may hold any number of blocks: no more room
    // per block than a few times the 8 bytes each takes in the file.
    struct Block {
        std::uint32_t tag;  // the four bytes as they stand
        std::uint32_t size;
        std::size_t offset;  // file offset of the tag
    };

    // A tag's four bytes as one number, for comparing.
    static std::uint32_t TagKey(const char* tag);
    static std::string TagOf(const Block& block);
    // A tag that more than one block has: its first two blocks (indices
    // into blocks_) and how many more follow.
    struct Repeat {
        std::uint32_t second;
        std::uint32_t first;
        std::uint32_t more;
    };
    // Up to this many blocks, repeats are found by a plain scan into room
    // of kScannedBlocks; above it, by sorting.
    static constexpr std::size_t kScannedBlocks = 16;
    std::size_t ScanRepeats(Repeat* repeats) const;
    std::vector<Repeat> SortRepeats() const;

    const std::uint8_t* PayloadOf(const Block& block) const;
    void Record(LoadError error);
    // Records one error for each tag that more than one block has, naming
    // the first two and counting the rest, in the order of the first
    // repeat, in time linear in the number of blocks.
    void RecordRepeats();

    const BlockWidths* widths_;
    ChannelHost* journalHost_;
    const std::uint8_t* data_;
    std::size_t fileOffset_;
    std::vector<Block> blocks_;
    const Block* found_;
    std::vector<LoadError> errors_;
    std::size_t uncounted_ = 0;
};

}  // namespace refhost
