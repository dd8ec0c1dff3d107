#include "refhost/block_loader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "refhost/block_layout.h"
#include "refhost/call_journal.h"

namespace refhost {

using block_layout::AtOffset;

namespace {

// Above this many blocks a channel's repeated tags are found by sorting;
// below it a plain scan is quicker and takes no room.
constexpr std::size_t kScannedBlocks = 16;

}  // namespace

BlockLoader::BlockLoader(const std::uint8_t* data, std::size_t size, const BlockWidths& widths,
                         std::size_t fileOffset, ChannelHost* journalHost)
    : QorFileLoader(static_cast<BlockSource&>(*this)),
      widths_(&widths),
      journalHost_(journalHost),
      found_(nullptr) {
    const block_layout::ByteView view(data, data != nullptr ? size : 0, fileOffset);
    // Room for as many blocks as the range could hold, taken once: a block
    // takes at least its 8-byte header in the file.
    blocks_.reserve(view.Size() / block_layout::kHeaderSize);
    block_layout::PieceHead piece;
    block_layout::PieceReader reader(view, "block", "the channel's blocks");
    block_layout::SplitFault fault;
    while (reader.Next(&piece, &fault)) {
        blocks_.push_back({TagKey(piece.tag), piece.size, piece.fileOffset, piece.payload.Data()});
    }
    if (reader.Damaged()) {
        Record({fault.tag, fault.fileOffset, fault.size, 0, fault.message});
    }
    RecordRepeats();
}

void BlockLoader::RecordRepeats() {
    // Which of two blocks with one tag a channel should get cannot be told.
    auto repeat = [this](const Block& later, const Block& earlier) {
        const std::string tag = TagOf(later);
        Record({tag, later.offset, later.size, 0,
                "block " + block_layout::QuotedTag(tag) + AtOffset(later.offset) +
                    " repeats the one" + AtOffset(earlier.offset)});
    };
    if (blocks_.size() <= kScannedBlocks) {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (blocks_[i].tag == blocks_[j].tag) {
                    repeat(blocks_[i], blocks_[j]);
                    break;
                }
            }
        }
        return;
    }
    // A stable radix sort by tag, a byte at a time: linear in the number of
    // blocks whatever the tags are, with no comparisons a crafted file could
    // make costly. Within a run of one tag the blocks stay in file order, so
    // the run's first block is the one every other block of it repeats.
    const auto count = static_cast<std::uint32_t>(blocks_.size());
    std::vector<std::uint32_t> order(count);
    std::vector<std::uint32_t> sorted(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        std::size_t starts[257] = {};
        for (const std::uint32_t index : order) {
            ++starts[((blocks_[index].tag >> shift) & 0xFF) + 1];
        }
        for (std::size_t digit = 1; digit < 257; ++digit) {
            starts[digit] += starts[digit - 1];
        }
        for (const std::uint32_t index : order) {
            sorted[starts[(blocks_[index].tag >> shift) & 0xFF]++] = index;
        }
        order.swap(sorted);
    }
    // sorted now holds, for each block, the block it repeats (or count).
    std::fill(sorted.begin(), sorted.end(), count);
    for (std::uint32_t i = 1, first = order[0]; i < count; ++i) {
        if (blocks_[order[i]].tag == blocks_[first].tag) {
            sorted[order[i]] = first;
        } else {
            first = order[i];
        }
    }
    for (std::uint32_t index = 0; index < count; ++index) {
        if (sorted[index] != count) {
            repeat(blocks_[index], blocks_[sorted[index]]);
        }
    }
}

std::uint32_t BlockLoader::TagKey(const char* tag) {
    std::uint32_t key;
    std::memcpy(&key, tag, sizeof key);
    return key;
}

std::string BlockLoader::TagOf(const Block& block) {
    char tag[sizeof block.tag];
    std::memcpy(tag, &block.tag, sizeof tag);
    return std::string(tag, sizeof tag);
}

bool BlockLoader::FindTag(const char* tag) {
    const bool tagIsText = block_layout::IsTagText(tag);
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("GetInfoIfTag(%s)", block_layout::JournalTag(tag).c_str());
    }
    found_ = nullptr;
    if (!tagIsText) {
        Record(
            {"", 0, 0, 0, "GetInfoIfTag with a tag that is not four printable ASCII characters"});
        return false;
    }
    const std::uint32_t wanted = TagKey(tag);
    for (const Block& block : blocks_) {
        if (block.tag == wanted) {
            found_ = &block;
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
        Record({"", 0, 0, 0, "CopyTagDataToPointer without a block found by GetInfoIfTag"});
        return;
    }
    const Block& block = *found_;
    char tagBytes[sizeof block.tag];
    std::memcpy(tagBytes, &block.tag, sizeof tagBytes);
    const BlockWidth* width = widths_->Find(static_cast<const char*>(tagBytes));
    if (width == nullptr || !width->Fits(block.size)) {
        const std::string tag = TagOf(block);
        std::string refusal = widths_->Refusal(tag, block.offset, block.size);
        Record({tag, block.offset, block.size, width != nullptr ? width->widest : 0,
                std::move(refusal)});
        return;
    }
    if (destination == nullptr) {
        const std::string tag = TagOf(block);
        Record({tag, block.offset, block.size, width->widest,
                "block " + block_layout::QuotedTag(tag) + AtOffset(block.offset) +
                    " was to be copied to a null address"});
        return;
    }
    if (block.size > 0) {
        std::memcpy(destination, block.payload, block.size);
    }
}

unsigned long BlockLoader::FoundBlockSize() const { return found_ != nullptr ? found_->size : 0; }

void BlockLoader::Record(LoadError error) { errors_.push_back(std::move(error)); }

}  // namespace refhost
