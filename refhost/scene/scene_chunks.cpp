/*
 * Walks a scene file's chunks in order, either over borrowed memory or through a sliding window on
 * a file. For a file, Open must succeed first; it seeds the window with the head already read.
 * Next then brings in a chunk's header, judges its size against the whole file, and only then
 * brings in the payload. The window's start, its filled length and the position of the next chunk
 * are shared by these steps, and the first end or fault is kept and repeated until Restart.
 */
#include "refhost/scene/scene_chunks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "refhost/scene/scene_head.h"

namespace refhost {

using block_layout::ByteView;
using block_layout::Fail;
using block_layout::SplitFault;
using hostlib::kBlockHeaderSize;
using hostlib::Piece;

// Null data counts as an empty file whatever size says. reader_ is built from file_, which is
// declared before it and so is initialized first.
MemoryChunks::MemoryChunks(const std::uint8_t* data, std::size_t size)
    : file_(data, data != nullptr ? size : 0, 0), reader_(block_layout::ReaderOf(file_)) {}

ByteView MemoryChunks::Head() const {
    return file_.Part(0, std::min(file_.Size(), scene_head::kHeadSize));
}

bool MemoryChunks::Restart(std::string* /*error*/) {
    reader_ = block_layout::ReaderOf(file_);
    return true;
}

ChunkSource::Step MemoryChunks::Next(Piece* chunk, SplitFault* fault) {
    if (reader_.Next(chunk)) {
        return Step::kChunk;
    }
    // The reader answers false both at a proper end and at damage; only Damaged() tells them
    // apart.
    if (!reader_.Damaged()) {
        return Step::kEnd;
    }
    if (fault != nullptr) {
        *fault = block_layout::Damage("chunk", "the file", reader_);
    }
    return Step::kDamaged;
}

bool OpenSceneFile(RegularFile& file, const std::string& path, std::uint8_t* head, std::size_t* got,
                   std::string* error) {
    std::string reason;
    switch (file.Open(path, &reason)) {
        case RegularFile::Fault::kNone: break;
        case RegularFile::Fault::kCannotOpen:
            return Fail(error, "cannot open " + path + ": " + reason);
        case RegularFile::Fault::kNotRegular:
            return Fail(error, path + " is " + reason + ", not a regular file");
    }
    // Checked before anything is read, so an oversized file is refused on its reported size alone.
    if (file.Size() > kMaxSceneFileSize) {
        return Fail(error, path + " holds " + std::to_string(file.Size()) +
                               " bytes, more than the " + std::to_string(kMaxSceneFileSize) +
                               " a scene file may hold");
    }
    // The head first: another kind of file is told as such before the rest
    // of it is read or any room is taken for it.
    if (!file.Read(head, scene_head::kHeadSize, got, &reason)) {
        return Fail(error, "cannot read " + path + ": " + reason);
    }
    std::string why;
    if (!scene_head::CheckHead(head, *got, &why)) {
        return Fail(error, path + ": " + why);
    }
    return true;
}

bool FileChunks::Open(const std::string& path, std::string* error) {
    path_ = path;
    if (!OpenSceneFile(file_, path, head_, &headSize_, error)) {
        return false;
    }
    size_ = static_cast<std::size_t>(file_.Size());
    // More bytes came than the file had when opened. Past this check headSize_ is at most size_,
    // which the window's arithmetic relies on.
    if (headSize_ > size_) {
        return Fail(error, path + " grew while it was read; it is still being written");
    }
    // The head read is the window's first bytes.
    window_.resize(std::max(std::min(kSceneReadWindow, size_), headSize_));
    if (headSize_ > 0) {  // an empty file leaves the window without storage
        std::memcpy(window_.data(), head_, headSize_);
    }
    windowStart_ = 0;
    filled_ = headSize_;
    position_ = 0;
    stopped_ = false;
    return true;
}

ByteView FileChunks::Head() const { return ByteView(head_, headSize_, 0); }

bool FileChunks::Restart(std::string* error) {
    position_ = 0;
    stopped_ = false;
    // The file is not rewound here, so its read position stays past the bytes in the window, where
    // AtEnd probes for growth.
    if (windowStart_ == 0 && filled_ == size_) {
        return true;  // the whole file is in the window
    }
    std::string reason;
    if (!file_.Rewind(&reason)) {
        return Fail(error, "cannot read " + path_ + " again: " + reason);
    }
    windowStart_ = 0;
    filled_ = 0;
    return true;
}

// Relies on position_ lying inside the filled window or right at its end; otherwise kept would
// wrap around. For example, with 100 bytes filled from offset 0, position_ 90 and count 30 in a
// 500-byte file, the 10 bytes left move to the front, the window now starts at 90, and a 100-byte
// window takes 90 more, up to offset 180.
bool FileChunks::Hold(std::size_t count, std::string* reason) {
    const std::size_t end = std::min(position_ + count, size_);
    if (end <= windowStart_ + filled_) {
        return true;
    }
    // What is still to be read moves to the front; the window widens only
    // for a chunk larger than it, to exactly that chunk.
    const std::size_t kept = windowStart_ + filled_ - position_;
    std::memmove(window_.data(), window_.data() + (position_ - windowStart_), kept);
    windowStart_ = position_;
    filled_ = kept;
    if (window_.size() < end - windowStart_) {
        window_.resize(end - windowStart_);
    }
    // Fills all the free room, not just count, so that later chunks need no read. The bound by
    // size_ means that a short read can only be a file that shrank.
    const std::size_t wanted = std::min(window_.size() - filled_, size_ - (windowStart_ + filled_));
    std::size_t got = 0;
    std::string why;
    if (!file_.Read(window_.data() + filled_, wanted, &got, &why)) {
        *reason = "cannot read " + path_ + ": " + why;
        return false;
    }
    filled_ += got;
    if (got < wanted) {
        *reason = path_ + " shrank while it was read; it is still being written";
        return false;
    }
    return true;
}

ChunkSource::Step FileChunks::Unreadable(const std::string& reason, SplitFault* fault) {
    stopped_ = true;
    stopStep_ = Step::kUnreadable;
    // Kept even when fault is null, so that a later call that passes one still gets the reason.
    // There is no damaged piece to name, hence the empty tag and size 0.
    stop_ = {"", position_, 0, reason};
    if (fault != nullptr) {
        *fault = stop_;
    }
    return stopStep_;
}

// Called once position_ reaches size_. By then the file has been read up to size_, so the next
// byte it gives, if there is one, lies beyond the size noted at opening.
ChunkSource::Step FileChunks::AtEnd(SplitFault* fault) {
    // One byte past the size it had when opened tells a file that grew.
    std::uint8_t extra = 0;
    std::size_t got = 0;
    std::string why;
    if (!file_.Read(&extra, 1, &got, &why)) {
        return Unreadable("cannot read " + path_ + ": " + why, fault);
    }
    if (got != 0) {
        return Unreadable(path_ + " grew while it was read; it is still being written", fault);
    }
    stopped_ = true;
    stopStep_ = Step::kEnd;
    return stopStep_;
}

ChunkSource::Step FileChunks::HoldOrStop(std::size_t count, SplitFault* fault) {
    std::string reason;
    return Hold(count, &reason) ? Step::kChunk : Unreadable(reason, fault);
}

ChunkSource::Step FileChunks::DamagedAt(hostlib::PieceState state, const Piece& chunk,
                                        std::size_t remain, SplitFault* fault) {
    // Built before stopped_ is set: if memory runs out over the message, the source is not left
    // stopped with an older fault.
    SplitFault damage = block_layout::Damage("chunk", "the file", state, chunk, remain, size_);
    stopped_ = true;
    stopStep_ = Step::kDamaged;
    stop_ = std::move(damage);
    if (fault != nullptr) {
        *fault = stop_;
    }
    return stopStep_;
}

// Most chunks lie whole in the window already: what reads more of the
// file, or tells its end or damage, is kept out of this path.
ChunkSource::Step FileChunks::Next(Piece* chunk, SplitFault* fault) {
    if (stopped_) {
        if (fault != nullptr && stopStep_ != Step::kEnd) {
            *fault = stop_;
        }
        return stopStep_;
    }
    if (position_ >= size_) {
        return AtEnd(fault);
    }
    // The min lets a cut-short header count as held: at position 96 of a 100-byte file only 4
    // bytes can be there, and ReadPieceAt is left to report them.
    const bool headerHeld = std::min(position_ + kBlockHeaderSize, size_) <= windowStart_ + filled_;
    if (!headerHeld) {
        const Step held = HoldOrStop(kBlockHeaderSize, fault);
        if (held != Step::kChunk) {
            return held;
        }
    }
    // Counts to the end of the file, not of the window, so a chunk that merely runs past the
    // window is whole. A size past the file's end is refused before the window could be widened
    // for it.
    const std::size_t remain = size_ - position_;
    const hostlib::PieceState state =
        hostlib::ReadPieceAt(window_.data() + (position_ - windowStart_), remain, position_, chunk);
    if (state != hostlib::PieceState::kWhole) {
        return DamagedAt(state, *chunk, remain, fault);
    }
    const std::size_t end = position_ + kBlockHeaderSize + chunk->size;
    if (end > windowStart_ + filled_) {
        const Step held = HoldOrStop(kBlockHeaderSize + chunk->size, fault);
        if (held != Step::kChunk) {
            return held;
        }
        // The window moved: the chunk is read again where it now stands.
        hostlib::ReadPieceAt(window_.data() + (position_ - windowStart_), remain, position_, chunk);
    }
    // Moves on only once the whole chunk is held; after a failure position_ still names the chunk
    // at fault.
    position_ = end;
    return Step::kChunk;
}

}  // namespace refhost
