#include "refhost/block_loader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "refhost/block_layout.h"
#include "refhost/call_journal.h"

namespace refhost {

using block_layout::AtOffset;

BlockLoader::BlockLoader(const std::uint8_t* data, std::size_t size, const BlockWidths& widths,
                         std::size_t fileOffset, ChannelHost* journalHost)
    : QorFileLoader(static_cast<BlockSource&>(*this)),
      widths_(&widths),
      journalHost_(journalHost),
      data_(data),
      fileOffset_(fileOffset),
      found_(nullptr) {
    const block_layout::ByteView view(data, data != nullptr ? size : 0, fileOffset);
    // Room for as many blocks as the range could hold, taken once: a block
    // takes at least its 8-byte header in the file.
    blocks_.reserve(view.Size() / block_layout::kHeaderSize);
    block_layout::PieceHead piece;
    block_layout::PieceReader reader(view, "block", "the channel's blocks");
    block_layout::SplitFault fault;
    while (reader.Next(&piece, &fault)) {
        blocks_.push_back({TagKey(piece.tag), piece.size, piece.fileOffset});
    }
    if (reader.Damaged()) {
        Record({fault.tag, fault.fileOffset, fault.size, 0, fault.message});
    }
    RecordRepeats();
}

std::size_t BlockLoader::ScanRepeats(Repeat* repeats) const {
    std::size_t found = 0;
    for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
        std::uint32_t earlier = 0;
        std::size_t before = 0;  // blocks of this tag before i
        for (std::uint32_t j = 0; j < i; ++j) {
            if (blocks_[j].tag == blocks_[i].tag) {
                earlier = before == 0 ? j : earlier;
                ++before;
            }
        }
        // Only a tag's second block starts a repeat; the rest are counted.
        if (before != 1) {
            continue;
        }
        std::uint32_t more = 0;
        for (std::size_t j = i + 1; j < blocks_.size(); ++j) {
            more += blocks_[j].tag == blocks_[i].tag ? 1 : 0;
        }
        repeats[found++] = {i, earlier, more};
    }
    return found;
}

std::vector<BlockLoader::Repeat> BlockLoader::SortRepeats() const {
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
    std::vector<Repeat> repeats;
    for (std::uint32_t start = 0; start < count;) {
        std::uint32_t end = start + 1;
        while (end < count && blocks_[order[end]].tag == blocks_[order[start]].tag) {
            ++end;
        }
        if (end - start > 1) {
            repeats.push_back({order[start + 1], order[start], end - start - 2});
        }
        start = end;
    }
    // Told in the file's order of their second blocks.
    std::sort(repeats.begin(), repeats.end(),
              [](const Repeat& a, const Repeat& b) { return a.second < b.second; });
    return repeats;
}

void BlockLoader::RecordRepeats() {
    // Which of two blocks with one tag a channel should get cannot be told.
    // One error a tag, however often it repeats: a file of a million copies
    // of a block is one fault, not a million.
    auto repeat = [this](const Repeat& r) {
        const Block& second = blocks_[r.second];
        const std::string tag = TagOf(second);
        std::string text = "block " + block_layout::QuotedTag(tag) + AtOffset(second.offset) +
                           " repeats the one" + AtOffset(blocks_[r.first].offset);
        if (r.more > 0) {
            text += ", and " + block_layout::CountText(r.more) + " more blocks " +
                    block_layout::QuotedTag(tag) + " after it do too";
        }
        Record({tag, second.offset, second.size, 0, std::move(text)});
    };
    // A plain scan below a few blocks is quicker and takes no room.
    if (blocks_.size() <= kScannedBlocks) {
        Repeat repeats[kScannedBlocks];
        const std::size_t found = ScanRepeats(repeats);
        for (std::size_t i = 0; i < found; ++i) {
            repeat(repeats[i]);
        }
        return;
    }
    for (const Repeat& r : SortRepeats()) {
        repeat(r);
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
        std::memcpy(destination, PayloadOf(block), block.size);
    }
}

unsigned long BlockLoader::FoundBlockSize() const { return found_ != nullptr ? found_->size : 0; }

const std::uint8_t* BlockLoader::PayloadOf(const Block& block) const {
    return data_ + (block.offset - fileOffset_) + block_layout::kHeaderSize;
}

void BlockLoader::Record(LoadError error) {
    if (errors_.size() < kMostErrors) {
        errors_.push_back(std::move(error));
    } else {
        ++uncounted_;
    }
}

}  // namespace refhost
