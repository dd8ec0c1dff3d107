/*
 * Splits a scene file into its header and channel chunks, refuses it at the first fault, and gives
 * the channel chunks out again once it has passed. Read wraps a buffer in a chunk source for
 * Check, which tries the magic and version through CheckHead and then has CheckChunks walk the
 * source once. ChannelPass repeats that walk with the channel count Check left in the Structure,
 * and FindBlock looks up blocks in a chunk it gave. Faults end up in *error through Fail, with
 * false as the answer.
 */
#include "refhost/scene_structure.h"

#include <cstring>

namespace refhost::scene_structure {

namespace {

using block_layout::AtOffset;
using block_layout::QuotedTag;
using block_layout::TaggedPiece;

bool ReadHeader(const TaggedPiece& header, bool list, Structure& structure, std::string* error) {
    // Listed ahead of the size and version checks, so that a listing still shows a header that is
    // then refused.
    if (list) {
        structure.listing.push_back({header.tag, header.payload.FileOffset(), header.size, {}});
    }
    // The size has to match exactly: the reads at payload offsets 0 and 4 need all 8 bytes, and a
    // longer header is refused rather than its tail skipped.
    if (header.size != kHeaderSize) {
        return Fail(error, "header " + QuotedTag(header.tag) + AtOffset(header.fileOffset) +
                               " holds " + std::to_string(header.size) + " bytes where " +
                               std::to_string(kHeaderSize) + " were expected");
    }
    structure.version = header.payload.U32At(0);
    if (structure.version != kVersion) {
        return Fail(error, "unknown version " + std::to_string(structure.version) +
                               AtOffset(header.payload.FileOffset()) +
                               " (this host reads version " + std::to_string(kVersion) + ")");
    }
    structure.announcedChannels = header.payload.U32At(4);
    return true;
}

// The header's channel count against the channel chunks the file holds.
bool CheckCount(std::uint32_t announced, std::size_t held, std::size_t fileSize,
                std::string* error) {
    const std::string header = "the header" + AtOffset(block_layout::kHeaderSize) + " announces " +
                               std::to_string(announced) + " channels";
    // The walk has met no damage by now, so a file cut exactly between two chunks is noticed only
    // here: with 3 announced, 2 held is a truncated file, and 4 held gets the other message.
    if (held < announced) {
        return Fail(error, "truncated file: " + header + ", but the file holds " +
                               std::to_string(held) + " and ends" + AtOffset(fileSize) +
                               ": fewer chunks than announced");
    }
    if (held > announced) {
        return Fail(error, header + ", but the file holds " + std::to_string(held) +
                               " channel chunks: more chunks than announced");
    }
    return true;
}

// Walks the blocks of a channel chunk, listing them when asked. False, with
// *error set, when they are not whole.
bool CheckBlocks(const TaggedPiece& chunk, std::vector<SceneBlock>* listed, std::string* error) {
    block_layout::PieceReader blocks(chunk.payload, "block", "its chunk");
    block_layout::PieceHead block;
    block_layout::SplitFault fault;
    while (blocks.Next(&block, &fault)) {
        if (listed != nullptr) {
            listed->push_back({std::string(block.tag, block_layout::kTagSize),
                               block.payload.FileOffset(), block.size});
        }
    }
    // Next answers false at the end of the chunk and at a fault alike; Damaged tells the two
    // apart. Blocks met before the fault stay in *listed.
    if (blocks.Damaged()) {
        return Fail(error, "channel chunk" + AtOffset(chunk.fileOffset) + ": " + fault.message);
    }
    return true;
}

// Checks the header, every chunk and its blocks, and the channel count,
// and counts the channel chunks into structure.channelCount.
bool CheckChunks(ChunkSource& source, bool list, Structure& structure, std::string* error) {
    std::string why;
    // A source that cannot restart says nothing about the file's structure, hence the separate
    // unreadable flag.
    if (!source.Restart(&why)) {
        structure.unreadable = true;
        return Fail(error, why);
    }
    block_layout::PieceHead head;
    block_layout::SplitFault fault;
    TaggedPiece chunk;
    bool first = true;
    ChunkSource::Step step;
    while ((step = source.Next(&head, &fault)) == ChunkSource::Step::kChunk) {
        chunk.tag.assign(head.tag, block_layout::kTagSize);
        chunk.fileOffset = head.fileOffset;
        chunk.size = head.size;
        chunk.payload = head.payload;
        // The first chunk is taken as the header without comparing its tag, because Check has
        // already had CheckHead compare the magic.
        if (first) {
            first = false;
            if (!ReadHeader(chunk, list, structure, error)) {
                return false;
            }
            continue;
        }
        // A chunk with another tag is an error, not something to skip; a second header chunk is
        // refused here too.
        if (chunk.tag != kChannelTag) {
            return Fail(error, "unknown chunk " + QuotedTag(chunk.tag) +
                                   AtOffset(chunk.fileOffset) + " (a channel chunk is " +
                                   QuotedTag(kChannelTag) + ")");
        }
        std::vector<SceneBlock> listed;
        const bool whole = CheckBlocks(chunk, list ? &listed : nullptr, error);
        // Listed before whole is looked at, so that a damaged chunk appears in the listing with
        // the blocks that precede its fault.
        if (list) {
            structure.listing.push_back(
                {chunk.tag, chunk.payload.FileOffset(), chunk.size, std::move(listed)});
        }
        if (!whole) {
            return false;
        }
        // Reached only by chunks whose blocks are whole; after a fault the count covers just the
        // chunks before it.
        ++structure.channelCount;
    }
    // Both this and kDamaged end the loop, but only a failed read sets unreadable, so a caller can
    // tell a bad disk read from a bad file.
    if (step == ChunkSource::Step::kUnreadable) {
        structure.unreadable = true;
        return Fail(error, fault.message);
    }
    if (step == ChunkSource::Step::kDamaged) {
        return Fail(error, "truncated file: " + fault.message);
    }
    return CheckCount(structure.announcedChannels, structure.channelCount, source.Size(), error);
}

}  // namespace

bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what;
    }
    return false;
}

// Builds the text and nothing else: the caller must have undone the load, or the sentence is
// untrue.
std::string OutOfRoomLoading(const std::string& what) {
    return "the host library (refhost) ran out of memory while loading " + what +
           "; the load was undone and the host's scene left as it was";
}

// Words the message only; leaving the file alone and dropping the temporary is up to the code that
// saves.
std::string OutOfRoomSaving(const std::string& what) {
    return "the host library (refhost) ran out of memory while saving " + what +
           "; the file was left as it was and no temporary kept";
}

bool CheckHead(const std::uint8_t* data, std::size_t size, std::string* error) {
    // Null data counts as no bytes, so the size tests below fail before the pointer is used.
    const block_layout::ByteView file(data, data != nullptr ? size : 0, 0);
    // Too few bytes for a tag are not called a wrong magic. True means only that nothing wrong was
    // seen: an empty file passes here, and Check then refuses it as truncated.
    if (file.Size() >= block_layout::kTagSize &&
        std::memcmp(file.Data(), kHeaderTag, block_layout::kTagSize) != 0) {
        const std::string found(reinterpret_cast<const char*>(file.Data()), block_layout::kTagSize);
        return Fail(error, "not a scene file (wrong magic): offset 0 holds " + QuotedTag(found) +
                               " where " + QuotedTag(kHeaderTag) + " was expected");
    }
    // A header of another size is Read's to report, with the rest of the structure.
    const std::size_t versionAt = block_layout::kHeaderSize;
    if (file.Holds(0, kHeadSize) && file.U32At(block_layout::kTagSize) == kHeaderSize &&
        file.U32At(versionAt) != kVersion) {
        return Fail(error, "unknown version " + std::to_string(file.U32At(versionAt)) +
                               AtOffset(versionAt) + " (this host reads version " +
                               std::to_string(kVersion) + ")");
    }
    return true;
}

bool Check(ChunkSource& source, bool list, Structure& structure, std::string* error) {
    const block_layout::ByteView head = source.Head();
    // The magic is looked at first, so that another kind of file is told as such.
    if (!CheckHead(head.Data(), head.Size(), error)) {
        // With the magic right, CheckHead can only have refused the version. CheckChunks will not
        // run then, so the header is listed from the head bytes here.
        if (list && head.Holds(0, kHeadSize) &&
            std::memcmp(head.Data(), kHeaderTag, block_layout::kTagSize) == 0) {
            structure.listing.push_back(
                {kHeaderTag, block_layout::kHeaderSize, head.U32At(block_layout::kTagSize), {}});
            structure.version = head.U32At(block_layout::kHeaderSize);
        }
        return false;
    }
    if (source.Size() < kHeadSize) {
        return Fail(error, "truncated file: it ends" + AtOffset(source.Size()) + ", inside its " +
                               std::to_string(kHeadSize) + "-byte header");
    }
    return CheckChunks(source, list, structure, error);
}

bool Read(const std::uint8_t* data, std::size_t size, bool list, Structure& structure,
          std::string* error) {
    // The source lives only for this call. The listing outlasts it because it holds copied tags,
    // offsets and sizes, not views of the data.
    MemoryChunks source(data, size);
    return Check(source, list, structure, error);
}

bool ChannelPass::Start(std::string* error) {
    // Clearing the state lets one object make several passes. With last_ at kEnd, Next answers
    // false if the restart fails.
    seen_ = 0;
    foreign_ = false;
    last_ = ChunkSource::Step::kEnd;
    if (!source_.Restart(error)) {
        return false;
    }
    block_layout::PieceHead header;
    block_layout::SplitFault fault;
    // Takes the header chunk off the source so that Next begins at the first channel; its contents
    // were checked before and are not looked at again.
    last_ = source_.Next(&header, &fault);
    if (last_ == ChunkSource::Step::kChunk) {
        return true;
    }
    fault_ = fault.message;
    // A file without its header now is one that changed; Whole says so.
    return true;
}

bool ChannelPass::Next(ChannelChunk* chunk) {
    // Once the pass has ended or met a foreign chunk, further calls keep answering false and leave
    // the source alone.
    if (last_ != ChunkSource::Step::kChunk || foreign_) {
        return false;
    }
    block_layout::PieceHead head;
    block_layout::SplitFault fault;
    last_ = source_.Next(&head, &fault);
    if (last_ != ChunkSource::Step::kChunk) {
        fault_ = fault.message;
        return false;
    }
    // With a count of 2, a third channel chunk is foreign and not counted. seen_ then stays at 2,
    // so foreign_ is what tells Whole about it.
    if (!head.HasTag(kChannelTag) || seen_ == count_) {
        foreign_ = true;
        return false;
    }
    ++seen_;
    chunk->payload = head.payload;
    return true;
}

bool ChannelPass::Whole(std::string* error, bool* unreadable) const {
    *unreadable = last_ == ChunkSource::Step::kUnreadable;
    if (*unreadable) {
        return Fail(error, fault_);
    }
    // All three are needed: with a count of 3, a file that now ends after 2 chunks also stops at
    // kEnd. Damage counts as a change too, since Check had found the file whole.
    if (last_ == ChunkSource::Step::kEnd && !foreign_ && seen_ == count_) {
        return true;
    }
    return Fail(error, "the file changed while it was read; it is still being written");
}

bool FindBlock(const ChannelChunk& chunk, const char* tag, TaggedPiece* block) {
    block_layout::PieceReader blocks(chunk.payload, "block", "its chunk");
    block_layout::PieceHead head;
    // No fault is asked for, so a damaged chunk would look like one without the tag; hence the
    // need for checked blocks. The first match wins when a tag occurs twice.
    while (blocks.Next(&head, nullptr)) {
        if (head.HasTag(tag)) {
            *block = {std::string(head.tag, block_layout::kTagSize), head.fileOffset, head.size,
                      head.payload};
            return true;
        }
    }
    return false;
}

}  // namespace refhost::scene_structure
