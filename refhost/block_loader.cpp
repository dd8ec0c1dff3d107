#include "refhost/block_loader.h"

#include <cstring>
#include <utility>

#include "refhost/block_layout.h"
#include "refhost/call_journal.h"

namespace refhost {

using block_layout::AtOffset;

BlockLoader::BlockLoader(const std::uint8_t* data, std::size_t size, const BlockWidths& widths,
                         std::size_t fileOffset, ChannelHost* journalHost)
    : widths_(&widths), journalHost_(journalHost), found_(nullptr) {
    const block_layout::ByteView view(data, data != nullptr ? size : 0, fileOffset);
    std::vector<block_layout::TaggedPiece> pieces;
    block_layout::SplitFault fault;
    if (!block_layout::SplitPieces(view, "block", "the channel's blocks", pieces, &fault)) {
        Record({fault.tag, fault.fileOffset, fault.size, 0, fault.message});
    }
    for (const block_layout::TaggedPiece& piece : pieces) {
        for (const Block& earlier : blocks_) {
            if (earlier.tag == piece.tag) {
                // Which of the two a channel should get cannot be told.
                Record({piece.tag, piece.fileOffset, piece.size, 0,
                        "block " + block_layout::QuotedTag(piece.tag) + AtOffset(piece.fileOffset) +
                            " repeats the one" + AtOffset(earlier.offset)});
                break;
            }
        }
        blocks_.push_back({piece.tag, piece.fileOffset, piece.payload.Data(), piece.size});
    }
}

bool BlockLoader::GetInfoIfTag(char* const tag) {
    const bool tagIsText = block_layout::IsTagText(tag);
    const std::string wanted = tagIsText ? std::string(tag, block_layout::kTagSize) : "";
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("GetInfoIfTag(%s)", block_layout::JournalTag(tag).c_str());
    }
    found_ = nullptr;
    if (!tagIsText) {
        Record(
            {"", 0, 0, 0, "GetInfoIfTag with a tag that is not four printable ASCII characters"});
        return false;
    }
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
    std::string refusal = widths_->Refusal(block.tag, block.offset, block.size);
    const BlockWidth* width = widths_->Find(block.tag);
    if (!refusal.empty()) {
        Record({block.tag, block.offset, block.size, width != nullptr ? width->widest : 0,
                std::move(refusal)});
        return;
    }
    if (destination == nullptr) {
        Record({block.tag, block.offset, block.size, width->widest,
                "block " + block_layout::QuotedTag(block.tag) + AtOffset(block.offset) +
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
