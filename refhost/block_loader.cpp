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
    : widths_(&widths), journalHost_(journalHost), found_(nullptr) {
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
    // Sorted by tag, then by position: each run of one tag starts with its
    // first block, and every other block of the run repeats that one.
    std::vector<std::uint32_t> order(blocks_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return blocks_[a].tag != blocks_[b].tag ? blocks_[a].tag < blocks_[b].tag : a < b;
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> repeats;  // later, first
    for (std::size_t i = 1, first = 0; i < order.size(); ++i) {
        if (blocks_[order[i]].tag == blocks_[order[first]].tag) {
            repeats.emplace_back(order[i], order[first]);
        } else {
            first = i;
        }
    }
    std::sort(repeats.begin(), repeats.end());
    for (const auto& [later, first] : repeats) {
        repeat(blocks_[later], blocks_[first]);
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

bool BlockLoader::GetInfoIfTag(char* const tag) {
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

void BlockLoader::CopyTagDataToPointer(void* destination) {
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
