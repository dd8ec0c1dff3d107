// hostlib::BlockLoader: the loader a channel reads its blocks through. It
// works over the bytes of one channel's blocks in memory (as BlockSaver
// writes them, and as a scene file's channel chunk holds them), which it
// borrows and never writes, and reads them only within their bounds, so
// that any bytes at all can be fed to a channel's LoadChannel: a damaged
// range is a recorded error, never a read out of bounds. It knows the widths
// of the blocks of the channel type it loads, and copies only a block that
// fits them, so that used alone it writes no more than a channel's member
// holds. It keeps where its first few blocks are and no more: past them a
// find walks the bytes, so that its room does not grow with the range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/platform/export.h"
#include "hostlib/block_io.h"
#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "hostlib/piece_reader.h"
#include "hostlib/text_line.h"

namespace hostlib {

// One walk over a channel's blocks, checking each against the widths of its
// channel type: what a loader learns of its range before any find.
struct BlockWalk {
    static constexpr std::size_t kAllFit = static_cast<std::size_t>(-1);

    std::size_t intactSize;  // the bytes before any damage
    std::size_t blockCount;  // the whole blocks in them
    std::size_t misfitAt;    // position of the first that widths do not hold; kAllFit: none
};

// The blocks of the last range a walk found to fit a table, by tag and
// size, up to kBlocks of them: whether a block fits depends on its tag and
// size alone, so a block laid out as the one at its place there fits with
// no lookup. The channels of a scene mostly share one layout; a load keeps
// one of these for all its walks. Invalid (widths null) until a walk fills it.
struct FitMemo {
    static constexpr std::size_t kBlocks = 16;
    const BlockWidthTable* widths = nullptr;
    std::size_t count = 0;
    std::uint32_t keys[kBlocks] = {};
    std::uint32_t sizes[kBlocks] = {};
    // Whether the layout has a tag twice, once a loader looked; a walk that
    // changes the layout forgets it.
    bool repeatsKnown = false;
    bool repeats = false;
};

// True when every block of data before any damage is one widths holds, at
// its width. Otherwise false, with *why (may be null) naming the first that
// is not: its tag, its offset, its size and the width expected. What a host
// asks of every channel's blocks before any channel loads, since the copy a
// channel asks for carries no size.
QOR_HOST_API bool AllBlocksFit(const std::uint8_t* data, std::size_t size, std::size_t fileOffset,
                               const BlockWidthTable& widths, TextLine* why,
                               FitMemo* fits = nullptr);

// One fault the loader met, with what a message needs to name it.
struct LoadError {
    char tag[kTagSize + 1];       // the block's tag or the tag asked for; "" when none
    std::size_t offset;           // file offset of the block (or of the damage)
    std::uint32_t blockSize;      // the block's size in the file; 0 when none
    std::uint32_t widthExpected;  // the destination's size; 0 when none
    TextLine message;             // the whole fault in words, naming the offset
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
    // borrowed, may be null. Damage in the range and a tag that more than one
    // block has are recorded here; the blocks before the damage stay found.
    // fits: a memo of layouts that fit, shared with the walks before and
    // after this one; may be null.
    BlockLoader(const std::uint8_t* data, std::size_t size, const BlockWidthTable& widths,
                std::size_t fileOffset = 0, ChannelHost* journalHost = nullptr,
                FitMemo* fits = nullptr);
    ~BlockLoader() override;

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
    std::size_t FoundBlockOffset() const override;

    // ---- The owner's side. ----

    // AllBlocksFit over the loader's range, as its walk found it; records nothing.
    bool AllBlocksFit(TextLine* why) const;

    // The first faults, in order: at most kMostErrors, so that no bytes can
    // make the list (or a message made of it) long.
    static constexpr std::size_t kMostErrors = 8;
    std::size_t ErrorCount() const { return errorCount_; }
    // index: 0 to ErrorCount() - 1.
    const LoadError& ErrorAt(std::size_t index) const { return errors_[index]; }
    // How many faults came after the first kMostErrors and were only counted.
    std::size_t UncountedErrors() const { return uncounted_; }
    bool Intact() const { return errorCount_ == 0 && uncounted_ == 0; }

private:
    // Up to this many blocks, the walk keeps where each block is and its
    // tag, which finds and the check for repeated tags then scan; above
    // it, a find walks the bytes and repeats are found by sorting in room
    // taken for the purpose.
    static constexpr std::size_t kScannedBlocks = 16;

    // Walks the blocks once: where damage starts, how many blocks precede
    // it, whether all fit their widths, where the first ones are.
    void Walk(FitMemo* fits);
    // Records one error for each tag that more than one block has, naming
    // the first two and counting the rest, in the file order of each tag's
    // second block, in time linear in the number of blocks.
    void RecordRepeats();
    void RecordRepeatsByScan();
    void RecordRepeatsBySort();
    // positions: of the blocks' headers in the range.
    void RecordRepeat(std::size_t secondPosition, std::size_t firstPosition, std::uint32_t more);
    // A new error, or null when kMostErrors are kept already (it is then counted).
    LoadError* Record(const char* tag, std::size_t offset, std::uint32_t blockSize,
                      std::uint32_t widthExpected);

    const BlockWidthTable* widths_;
    ChannelHost* journalHost_;
    const std::uint8_t* data_;
    std::size_t intactSize_;  // the bytes before any damage
    std::size_t fileOffset_;
    std::size_t blockCount_;
    std::size_t misfitAt_;  // BlockWalk::misfitAt
    // Of the first blocks, as many as blockCount_ up to kScannedBlocks, set
    // by the walk and read no further: a loader is made for every channel
    // loaded, and clearing both first would write each place twice.
    std::size_t positions_[kScannedBlocks];  // of their headers in the range
    std::uint32_t keys_[kScannedBlocks];     // their tags, as TagKey reads them
    const std::uint8_t* found_;              // the header of the block found last; null: none
    std::size_t nextFind_;                   // where a scan of the first blocks starts
    bool repeatsSeen_;                       // a tag met twice among the first blocks
    LoadError* errors_;                      // room for kMostErrors, taken at the first fault
    std::size_t errorCount_;
    std::size_t uncounted_;
};

}  // namespace hostlib
