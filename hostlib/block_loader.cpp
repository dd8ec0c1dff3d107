#include "hostlib/block_loader.h"

#include <cstring>
#include <new>

#include "hostlib/call_journal.h"
#include "hostlib/host_journal.h"

namespace hostlib {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// What a message calls the range a loader reads.
const char kContainer[] = "the channel's blocks";

std::uint32_t TagKey(const std::uint8_t* tag) {
    std::uint32_t key;
    std::memcpy(&key, tag, sizeof key);
    return key;
}

// Stable: order ends up listing 0 to count - 1 by key, keys equal in their
// first order. A radix sort a byte at a time: linear in count whatever the
// keys are, with no comparisons that crafted keys could make costly.
void SortByKey(const std::uint32_t* keys, std::uint32_t count, std::uint32_t* order,
               std::uint32_t* scratch) {
    for (std::uint32_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        std::size_t starts[257] = {};
        for (std::uint32_t i = 0; i < count; ++i) {
            ++starts[((keys[order[i]] >> shift) & 0xFFu) + 1];
        }
        for (std::size_t digit = 1; digit < 257; ++digit) {
            starts[digit] += starts[digit - 1];
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            scratch[starts[(keys[order[i]] >> shift) & 0xFFu]++] = order[i];
        }
        std::memcpy(order, scratch, count * sizeof *order);
    }
}

// Adds to *why (may be null) why the block at position cannot be taken;
// answers false.
bool AddMisfit(const std::uint8_t* data, std::size_t fileOffset, std::size_t position,
               const BlockWidthTable& widths, TextLine* why) {
    if (why != nullptr) {
        TextLine refusal;
        const std::uint8_t* header = data + position;
        widths.AddRefusal(refusal, reinterpret_cast<const char*>(header), fileOffset + position,
                          ReadU32(header + kTagSize));
        *why = refusal;
    }
    return false;
}

}  // namespace

BlockLoader::BlockLoader(const std::uint8_t* data, std::size_t size, const BlockWidthTable& widths,
                         std::size_t fileOffset, ChannelHost* journalHost, FitMemo* fits)
    : QorFileLoader(static_cast<BlockSource&>(*this)),
      widths_(&widths),
      journalHost_(journalHost),
      data_(data),
      intactSize_(data != nullptr ? size : 0),
      fileOffset_(fileOffset),
      blockCount_(0),
      misfitAt_(BlockWalk::kAllFit),
      found_(nullptr),
      nextFind_(0),
      repeatsSeen_(false),
      errors_(nullptr),
      errorCount_(0),
      uncounted_(0) {
    Walk(fits);
    RecordRepeats();
}

BlockLoader::~BlockLoader() { delete[] errors_; }

namespace {

// The one walk over a channel's blocks: each whole block up to any damage,
// which blocks then tells, is checked against widths (the first that does
// not fit goes into walk->misfitAt) and handed to each(position, header).
template <typename Each>
BlockWalk WalkWidths(PieceReader& blocks, std::size_t fileOffset, const BlockWidthTable& widths,
                     FitMemo* fits, Each each) {
    BlockWalk walk = {0, 0, BlockWalk::kAllFit};
    const BlockWidth* base = BaseBlocks();
    // True while every block so far is the one at its place in *fits.
    bool asKept = fits != nullptr && fits->widths == &widths;
    Piece block;
    while (blocks.Next(&block)) {
        const std::size_t position = block.fileOffset - fileOffset;
        const std::size_t index = walk.blockCount;
        const std::uint32_t key = TagKeyOf(block.tag);
        if (asKept && (index >= fits->count || fits->keys[index] != key ||
                       fits->sizes[index] != block.size)) {
            // From here on the memo is rewritten with this range's blocks,
            // and holds no layout until the range is found to fit.
            asKept = false;
            fits->widths = nullptr;
            fits->repeatsKnown = false;
        }
        if (!asKept && walk.misfitAt == BlockWalk::kAllFit) {
            const BlockWidth* width = widths.FindKey(base, key);
            if (width == nullptr || !width->Fits(block.size)) {
                walk.misfitAt = position;
            }
        }
        if (!asKept && fits != nullptr && index < FitMemo::kBlocks) {
            fits->keys[index] = key;
            fits->sizes[index] = block.size;
        }
        each(index, position);
        ++walk.blockCount;
    }
    walk.intactSize = blocks.Position();
    if (fits != nullptr && !asKept) {
        const bool kept =
            walk.misfitAt == BlockWalk::kAllFit && walk.blockCount <= FitMemo::kBlocks;
        fits->widths = kept ? &widths : nullptr;
        fits->count = kept ? walk.blockCount : 0;
        fits->repeatsKnown = false;
    }
    return walk;
}

// Whether any of the count keys is there twice.
bool AnyRepeat(const std::uint32_t* keys, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (keys[j] == keys[i]) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool AllBlocksFit(const std::uint8_t* data, std::size_t size, std::size_t fileOffset,
                  const BlockWidthTable& widths, TextLine* why, FitMemo* fits) {
    PieceReader blocks(data, size, fileOffset);
    const BlockWalk walk =
        WalkWidths(blocks, fileOffset, widths, fits, [](std::size_t, std::size_t) {});
    return walk.misfitAt == BlockWalk::kAllFit ||
           AddMisfit(data, fileOffset, walk.misfitAt, widths, why);
}

void BlockLoader::Walk(FitMemo* fits) {
    PieceReader blocks(data_, intactSize_, fileOffset_);
    // The first blocks' places and tags are kept for the finds.
    const BlockWalk walk = WalkWidths(blocks, fileOffset_, *widths_, fits,
                                      [this](std::size_t index, std::size_t position) {
                                          if (index < kScannedBlocks) {
                                              positions_[index] = position;
                                              keys_[index] = TagKey(data_ + position);
                                          }
                                      });
    // Whether a tag is there twice depends on the tags alone: a range laid
    // out as the memo's has the memo's answer, once a loader found it.
    const std::size_t scanned = walk.blockCount < kScannedBlocks ? walk.blockCount : kScannedBlocks;
    const bool asKept =
        fits != nullptr && fits->widths == widths_ && fits->count == walk.blockCount;
    if (asKept && fits->repeatsKnown) {
        repeatsSeen_ = fits->repeats;
    } else {
        repeatsSeen_ = AnyRepeat(keys_, scanned);
        if (asKept) {
            fits->repeats = repeatsSeen_;
            fits->repeatsKnown = true;
        }
    }
    if (blocks.Damaged()) {
        const Piece& damaged = blocks.DamagedPiece();
        char tag[kTagSize + 1] = {};
        if (damaged.tag != nullptr) {
            std::memcpy(tag, damaged.tag, kTagSize);
        }
        if (LoadError* error = Record(tag, damaged.fileOffset, damaged.size, 0)) {
            AddDamage(error->message, "block", kContainer, blocks);
        }
    }
    intactSize_ = walk.intactSize;
    blockCount_ = walk.blockCount;
    misfitAt_ = walk.misfitAt;
}

void BlockLoader::RecordRepeats() {
    // Which of two blocks with one tag a channel should get cannot be told.
    // One error a tag, however often it repeats: a range of a million copies
    // of a block is one fault, not a million.
    if (blockCount_ < 2) {
        return;
    }
    if (blockCount_ <= kScannedBlocks) {
        if (repeatsSeen_) {
            RecordRepeatsByScan();
        }
    } else {
        RecordRepeatsBySort();
    }
}

void BlockLoader::RecordRepeatsByScan() {
    for (std::size_t i = 1; i < blockCount_; ++i) {
        const std::uint32_t tag = keys_[i];
        std::size_t before = 0;
        std::size_t first = 0;
        for (std::size_t j = 0; j < i; ++j) {
            if (keys_[j] == tag && before++ == 0) {
                first = j;
            }
        }
        // Only a tag's second block starts a repeat; the rest are counted.
        if (before != 1) {
            continue;
        }
        std::uint32_t more = 0;
        for (std::size_t j = i + 1; j < blockCount_; ++j) {
            more += keys_[j] == tag ? 1 : 0;
        }
        RecordRepeat(positions_[i], positions_[first], more);
    }
}

void BlockLoader::RecordRepeatsBySort() {
    const auto count = static_cast<std::uint32_t>(blockCount_);
    auto* room = new (std::nothrow) std::uint32_t[4 * static_cast<std::size_t>(count)];
    auto* positions = new (std::nothrow) std::size_t[count];
    if (room == nullptr || positions == nullptr) {
        delete[] room;
        delete[] positions;
        if (LoadError* error = Record("", fileOffset_, 0, 0)) {
            error->message.Add("no memory to look for repeated tags among ");
            error->message.AddUnsigned(count, true).Add(" blocks");
        }
        return;
    }
    std::uint32_t* tags = room;
    std::uint32_t* order = room + count;
    std::uint32_t* firstOf = room + 2 * static_cast<std::size_t>(count);  // also the sort's scratch
    std::uint32_t* moreOf = room + 3 * static_cast<std::size_t>(count);
    PieceReader blocks(data_, intactSize_, 0);
    Piece block;
    for (std::uint32_t i = 0; i < count && blocks.Next(&block); ++i) {
        positions[i] = block.fileOffset;
        tags[i] = TagKey(data_ + block.fileOffset);
    }
    SortByKey(tags, count, order, firstOf);
    // Within a run of one tag the blocks stay in file order, so the run's
    // first block is the one every other block of it repeats.
    for (std::uint32_t i = 0; i < count; ++i) {
        firstOf[i] = kNone;
    }
    for (std::uint32_t start = 0; start < count;) {
        std::uint32_t end = start + 1;
        while (end < count && tags[order[end]] == tags[order[start]]) {
            ++end;
        }
        if (end - start > 1) {
            firstOf[order[start + 1]] = order[start];
            moreOf[order[start + 1]] = end - start - 2;
        }
        start = end;
    }
    // Told in the file's order of their second blocks.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (firstOf[i] != kNone) {
            RecordRepeat(positions[i], positions[firstOf[i]], moreOf[i]);
        }
    }
    delete[] room;
    delete[] positions;
}

void BlockLoader::RecordRepeat(std::size_t secondPosition, std::size_t firstPosition,
                               std::uint32_t more) {
    const std::uint8_t* second = data_ + secondPosition;
    char tag[kTagSize + 1] = {};
    std::memcpy(tag, second, kTagSize);
    LoadError* error = Record(tag, fileOffset_ + secondPosition, ReadU32(second + kTagSize), 0);
    if (error == nullptr) {
        return;
    }
    TextLine& text = error->message;
    AddAtOffset(AddQuotedTag(text.Add("block "), tag, kTagSize), fileOffset_ + secondPosition);
    AddAtOffset(text.Add(" repeats the one"), fileOffset_ + firstPosition);
    if (more > 0) {
        text.Add(", and ").AddUnsigned(more, true).Add(" more blocks ");
        AddQuotedTag(text, tag, kTagSize).Add(" after it do too");
    }
}

bool BlockLoader::FindTag(const char* tag) {
    const bool tagIsText = IsTagText(tag);
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        TextLine shown;
        journal->Record("GetInfoIfTag(%s)", AddJournalTag(shown, tag).Text());
    }
    found_ = nullptr;
    if (!tagIsText) {
        if (LoadError* error = Record("", 0, 0, 0)) {
            error->message.Add(
                "GetInfoIfTag with a tag that is not four printable ASCII characters");
        }
        return false;
    }
    if (blockCount_ <= kScannedBlocks) {
        // Without repeats a tag names one block, wherever a scan starts:
        // it starts after the block found last, as a channel mostly asks
        // for its blocks in the order it saved them.
        const std::uint32_t key = TagKey(reinterpret_cast<const std::uint8_t*>(tag));
        std::size_t at = repeatsSeen_ || nextFind_ >= blockCount_ ? 0 : nextFind_;
        for (std::size_t seen = 0; seen < blockCount_; ++seen) {
            if (keys_[at] == key) {
                found_ = data_ + positions_[at];
                nextFind_ = at + 1;
                return true;
            }
            at = at + 1 == blockCount_ ? 0 : at + 1;
        }
        return false;
    }
    PieceReader blocks(data_, intactSize_, 0);
    Piece block;
    while (blocks.Next(&block)) {
        if (block.HasTag(tag)) {
            found_ = data_ + block.fileOffset;
            return true;
        }
    }
    return false;
}

void BlockLoader::CopyFound(void* destination) {
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("CopyTagDataToPointer");
    }
    if (found_ == nullptr) {
        if (LoadError* error = Record("", 0, 0, 0)) {
            error->message.Add("CopyTagDataToPointer without a block found by GetInfoIfTag");
        }
        return;
    }
    const std::uint32_t size = ReadU32(found_ + kTagSize);
    // The walk checked every block's width; only a range that holds a
    // block of the wrong width, or a copy to null, needs more.
    if (misfitAt_ == BlockWalk::kAllFit && destination != nullptr) {
        if (size > 0) {
            std::memcpy(destination, found_ + kBlockHeaderSize, size);
        }
        return;
    }
    char tag[kTagSize + 1] = {};
    std::memcpy(tag, found_, kTagSize);
    const std::size_t offset = fileOffset_ + static_cast<std::size_t>(found_ - data_);
    const BlockWidth* width = widths_->Find(tag);
    if (misfitAt_ != BlockWalk::kAllFit && (width == nullptr || !width->Fits(size))) {
        if (LoadError* error = Record(tag, offset, size, width != nullptr ? width->widest : 0)) {
            widths_->AddRefusal(error->message, tag, offset, size);
        }
        return;
    }
    if (destination == nullptr) {
        if (LoadError* error = Record(tag, offset, size, width->widest)) {
            AddAtOffset(AddQuotedTag(error->message.Add("block "), tag, kTagSize), offset);
            error->message.Add(" was to be copied to a null address");
        }
        return;
    }
    if (size > 0) {
        std::memcpy(destination, found_ + kBlockHeaderSize, size);
    }
}

unsigned long BlockLoader::FoundBlockSize() const {
    return found_ != nullptr ? ReadU32(found_ + kTagSize) : 0;
}

std::size_t BlockLoader::FoundBlockOffset() const {
    return found_ != nullptr ? fileOffset_ + static_cast<std::size_t>(found_ - data_) : 0;
}

bool BlockLoader::AllBlocksFit(TextLine* why) const {
    return misfitAt_ == BlockWalk::kAllFit ||
           AddMisfit(data_, fileOffset_, misfitAt_, *widths_, why);
}

LoadError* BlockLoader::Record(const char* tag, std::size_t offset, std::uint32_t blockSize,
                               std::uint32_t widthExpected) {
    if (errors_ == nullptr && errorCount_ == 0) {
        errors_ = new (std::nothrow) LoadError[kMostErrors];
    }
    if (errors_ == nullptr || errorCount_ == kMostErrors) {
        ++uncounted_;
        return nullptr;
    }
    LoadError& error = errors_[errorCount_++];
    std::memset(error.tag, 0, sizeof error.tag);
    std::memcpy(error.tag, tag, std::strlen(tag) < kTagSize ? std::strlen(tag) : kTagSize);
    error.offset = offset;
    error.blockSize = blockSize;
    error.widthExpected = widthExpected;
    error.message = TextLine();
    return &error;
}

}  // namespace hostlib
