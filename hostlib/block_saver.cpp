/*
 * Turns a channel's sequence of write calls into one contiguous run of bytes, held together by a
 * small state machine: a tag leads to a size, a size to data, and a filled or empty block back to
 * a tag. Each write is journalled, then checked against refusals and earlier faults, then against
 * the expected step, and only then given room through Reserve. The first fault is kept and stops
 * all later writes until Restart, so a caller may test for failure once at the end.
 */
#include "hostlib/block_saver.h"

#include <cstring>
#include <new>

#include "hostlib/call_journal.h"
#include "hostlib/host_journal.h"

namespace hostlib {

namespace {

// Must not be zero, since Grow starts from it and doubles.
constexpr std::size_t kFirstCapacity = 256;

TextLine& AddCall(TextLine& line, const char* call, unsigned long size) {
    return line.Add(call).Add("(").AddUnsigned(size).Add(")");
}

}  // namespace

BlockSaver::BlockSaver(ChannelHost* journalHost)
    : QorFileSaver(static_cast<BlockSink&>(*this)),
      journalHost_(journalHost),
      indices_(nullptr),
      bytes_(nullptr),
      size_(0),
      capacity_(0),
      openTag_{},
      tagOpened_(false),
      expecting_(Expecting::kTag),
      remaining_(0),
      refusing_(false),
      holdAtMost_(static_cast<std::size_t>(-1)),
      whole_(true) {}

BlockSaver::~BlockSaver() { delete[] bytes_; }

int BlockSaver::WriteTag(const char* tag) {
    // Recorded before Stopped is asked, so the journal shows refused calls too.
    if (RecordingJournal(journalHost_) != nullptr) {
        RecordTag(tag);
    }
    if (Stopped()) {
        return 0;
    }
    if (expecting_ != Expecting::kTag || !IsTagText(tag)) {
        return RefuseTag();
    }
    std::uint8_t* at = Reserve(kTagSize);
    if (at == nullptr) {
        return 0;
    }
    std::memcpy(at, tag, kTagSize);
    std::memcpy(openTag_, tag, kTagSize);
    tagOpened_ = true;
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
    // Two shifts: a shift by 32 of a 32-bit long would be undefined.
    if (expecting_ != Expecting::kSize || (size >> 16 >> 16) != 0) {
        return RefuseSize(size);
    }
    std::uint8_t* at = Reserve(4);
    if (at == nullptr) {
        return 0;
    }
    WriteU32(at, static_cast<std::uint32_t>(size));
    remaining_ = static_cast<std::uint32_t>(size);
    expecting_ = remaining_ == 0 ? Expecting::kTag : Expecting::kData;
    return 1;
}

// A block may be filled in pieces: with 8 bytes left, writes of 5 and 3 leave 3, then 0, and the
// next tag is accepted. Comparing size with remaining_ first makes the narrowing subtraction
// lossless.
int BlockSaver::WriteData(const void* data, unsigned long size) {
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        journal->Record("SaveDataToFile(%lu)", size);
    }
    if (Stopped()) {
        return 0;
    }
    // Writing nothing into a complete block is how a channel fills an empty one.
    if (size == 0 && expecting_ == Expecting::kTag && tagOpened_) {
        return 1;
    }
    if (expecting_ != Expecting::kData || size > remaining_ || (data == nullptr && size > 0)) {
        return RefuseData(size);
    }
    if (!Append(data, size)) {
        return 0;
    }
    remaining_ -= static_cast<std::uint32_t>(size);
    if (remaining_ == 0) {
        expecting_ = Expecting::kTag;
    }
    return 1;
}

void BlockSaver::RecordTag(const char* tag) const {
    if (CallJournal* journal = RecordingJournal(journalHost_)) {
        TextLine shown;
        journal->Record("SaveTag(%s)", AddJournalTag(shown, tag).Text());
    }
}

int BlockSaver::RefuseTag() {
    if (expecting_ != Expecting::kTag) {
        TextLine what;
        return Fail(AddOpenBlock(what.Add("SaveTag while ")).Add(" is open"));
    }
    return Fail(TextLine().Add("SaveTag with a tag that is not four printable ASCII characters"));
}

int BlockSaver::RefuseSize(unsigned long size) {
    TextLine what;
    if (expecting_ != Expecting::kSize) {
        return Fail(AddCall(what, "SaveBlockSize", size).Add(" without a SaveTag before it"));
    }
    AddOpenBlock(what).Add(" of ").AddUnsigned(size).Add(" bytes does not fit in 32 bits");
    return Fail(what);
}

// Tests the conditions in WriteData's order, so a null address is what remains once the other two
// are ruled out.
int BlockSaver::RefuseData(unsigned long size) {
    TextLine what;
    if (expecting_ != Expecting::kData) {
        return Fail(AddCall(what, "SaveDataToFile", size).Add(" without an open block"));
    }
    if (size > remaining_) {
        AddOpenBlock(AddCall(what, "SaveDataToFile", size).Add(" overruns "));
        return Fail(what.Add(", which has ").AddUnsigned(remaining_).Add(" bytes left"));
    }
    return Fail(AddCall(what, "SaveDataToFile", size).Add(" from a null address"));
}

std::int32_t BlockSaver::ChannelIndex(const Qor_Channel* channel) const {
    return indices_ != nullptr ? indices_->IndexOf(channel) : -1;
}

// Clearing size_ and whole_ belongs together: while bytes were only counted, size_ may have passed
// capacity_, and Reserve's capacity_ - size_ would wrap if whole_ alone were set again.
void BlockSaver::Restart() {
    size_ = 0;
    error_ = TextLine();
    tagOpened_ = false;
    expecting_ = Expecting::kTag;
    remaining_ = 0;
    whole_ = true;
}

// After RefuseWritesAfter(2), two calls take the count to 0 and the third sets refusing_, which
// Restart does not clear. A call spends one of them even if it is then refused for misuse.
bool BlockSaver::RecordStop() {
    if (refusingAfter_) {
        if (writesLeft_ == 0) {
            refusing_ = true;
        } else {
            --writesLeft_;
        }
    }
    if (refusing_) {
        Fail(TextLine().Add("the saver refuses writes"));
    }
    return !Intact();
}

// Intact judges by the length of error_, so what must not be empty.
int BlockSaver::Fail(const TextLine& what) {
    if (Intact()) {
        error_ = what;
    }
    return 0;
}

std::uint8_t* BlockSaver::Count(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) - size_) {
        Fail(TextLine().Add("more bytes than a size holds"));
        return nullptr;
    }
    size_ += count;
    return scratch_;
}

// Called only while whole, when size_ is at most capacity_. With 250 of 256 bytes used, 10 more do
// not fit in the 6 left, so the room becomes 512.
bool BlockSaver::Grow(std::size_t count) {
    // Doubling keeps a channel's many small writes linear in its bytes.
    std::size_t wanted = capacity_ > 0 ? capacity_ : kFirstCapacity;
    while (wanted - size_ < count) {
        if (wanted > static_cast<std::size_t>(-1) / 2) {
            // Doubling again would overflow. The sum cannot, because Reserve has already held
            // count to holdAtMost_ - size_.
            wanted = size_ + count;
            break;
        }
        wanted *= 2;
    }
    auto* grown = wanted >= size_ + count ? new (std::nothrow) std::uint8_t[wanted] : nullptr;
    if (grown == nullptr) {
        TextLine what;
        what.Add("no memory for ").AddUnsigned(size_).Add(" bytes and ");
        Fail(what.AddUnsigned(count).Add(" more"));
        return false;
    }
    if (size_ > 0) {
        std::memcpy(grown, bytes_, size_);
    }
    // Freed only after the copy, so a failed allocation leaves the old bytes in place. Pointers
    // taken from Bytes() before this are dead.
    delete[] bytes_;
    bytes_ = grown;
    capacity_ = wanted;
    return true;
}

// openTag_ has no closing NUL, so its length is passed along.
TextLine& BlockSaver::AddOpenBlock(TextLine& line) const {
    return AddQuotedTag(line.Add("block "), openTag_, tagOpened_ ? kTagSize : 0);
}

}  // namespace hostlib
