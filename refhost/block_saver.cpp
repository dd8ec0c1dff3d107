/*
 * Appends each block straight to bytes_ while a three-step state in expecting_ decides which call
 * may come next: a tag, then its size, then data until remaining_ reaches 0. Each write call is
 * journaled first, then refused if a fault already stands, then checked, and only then changes the
 * bytes or the state. The first fault stays in error_ and stops later writes until Restart, so a
 * caller may ignore the single answers and ask Intact once at the end.
 */
#include "refhost/block_saver.h"

#include <limits>
#include <utility>

#include "refhost/block_layout.h"
#include "refhost/call_journal.h"

namespace refhost {

BlockSaver::BlockSaver(ChannelHost* journalHost)
    : QorFileSaver(static_cast<BlockSink&>(*this)),
      journalHost_(journalHost),
      expecting_(Expecting::kTag),
      remaining_(0),
      refusing_(false) {}

int BlockSaver::WriteTag(const char* tag) {
    const bool tagIsText = block_layout::IsTagText(tag);
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("SaveTag(%s)", block_layout::JournalTag(tag).c_str());
    }
    if (Stopped()) {
        return 0;
    }
    if (expecting_ != Expecting::kTag) {
        return Fail("SaveTag while block " + block_layout::QuotedTag(openTag_) + " is open");
    }
    if (!tagIsText) {
        return Fail("SaveTag with a tag that is not four printable ASCII characters");
    }
    // openTag_ keeps its value after the block is complete; it is empty only before the first tag.
    // WriteData relies on that to tell a finished block from none at all.
    openTag_.assign(tag, block_layout::kTagSize);
    bytes_.insert(bytes_.end(), tag, tag + block_layout::kTagSize);
    expecting_ = Expecting::kSize;
    return 1;
}

int BlockSaver::WriteBlockSize(unsigned long size) {
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("SaveBlockSize(%lu)", size);
    }
    if (Stopped()) {
        return 0;
    }
    if (expecting_ != Expecting::kSize) {
        return Fail("SaveBlockSize(" + std::to_string(size) + ") without a SaveTag before it");
    }
    // Matters where unsigned long has 64 bits: without it the cast below would cut the size and
    // the block's header would disagree with its data.
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return Fail("block " + block_layout::QuotedTag(openTag_) + " of " + std::to_string(size) +
                    " bytes does not fit in 32 bits");
    }
    remaining_ = static_cast<std::uint32_t>(size);
    block_layout::AppendU32(bytes_, remaining_);
    // A block of size 0 is complete at once, so the next tag may follow without any data call.
    expecting_ = remaining_ == 0 ? Expecting::kTag : Expecting::kData;
    return 1;
}

int BlockSaver::WriteData(const void* data, unsigned long size) {
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("SaveDataToFile(%lu)", size);
    }
    if (Stopped()) {
        return 0;
    }
    // Writing nothing into a complete block is how a channel fills an empty one.
    if (size == 0 && expecting_ == Expecting::kTag && !openTag_.empty()) {
        return 1;
    }
    if (expecting_ != Expecting::kData) {
        return Fail("SaveDataToFile(" + std::to_string(size) + ") without an open block");
    }
    // Data may come in pieces: a block of 16 bytes takes 10, then 6, and a further byte is
    // refused. As size is at most remaining_ from here on, the narrowing subtraction below loses
    // nothing.
    if (size > remaining_) {
        return Fail("SaveDataToFile(" + std::to_string(size) + ") overruns block " +
                    block_layout::QuotedTag(openTag_) + ", which has " +
                    std::to_string(remaining_) + " bytes left");
    }
    if (data == nullptr && size > 0) {
        return Fail("SaveDataToFile(" + std::to_string(size) + ") from a null address");
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
    remaining_ -= static_cast<std::uint32_t>(size);
    if (remaining_ == 0) {
        expecting_ = Expecting::kTag;
    }
    return 1;
}

std::int32_t BlockSaver::ChannelIndex(const Qor_Channel* channel) const {
    const auto found = indices_.find(channel);
    return found != indices_.end() ? found->second : -1;
}

bool BlockSaver::Intact() const { return error_.empty(); }

void BlockSaver::SetChannelIndices(std::map<const Qor_Channel*, std::int32_t> indices) {
    indices_ = std::move(indices);
}

void BlockSaver::Restart() {
    bytes_.clear();
    error_.clear();
    openTag_.clear();
    expecting_ = Expecting::kTag;
    remaining_ = 0;
}

bool BlockSaver::Stopped() {
    // The refusal is recorded as a fault, so writes stay blocked after RefuseWrites(false) until
    // Restart clears it.
    if (refusing_) {
        Fail("the saver refuses writes");
    }
    return !error_.empty();
}

int BlockSaver::Fail(const std::string& what) {
    if (error_.empty()) {
        error_ = what;
    }
    return 0;
}

}  // namespace refhost
