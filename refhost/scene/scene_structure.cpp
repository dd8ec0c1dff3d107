/*
 * Checks the structure of a scene and then hands out its channel chunks. Check judges the head,
 * the header chunk, the chunks after it with their blocks, and last the channel count, filling one
 * Structure as it goes, so that after a fault it still holds what was read before. ChannelPass
 * goes over a chunk source for the channels' payloads: Start first, then Next until it answers
 * false, then Whole, which tells a complete pass from a source that failed or changed meanwhile.
 */
#include "refhost/scene/scene_structure.h"

#include <cstring>

#include "hostlib/block_text.h"

namespace refhost::scene_structure {

namespace {

using block_layout::AtOffset;
using block_layout::QuotedTag;
using hostlib::kBlockHeaderSize;
using hostlib::kTagSize;
using hostlib::Piece;

// Built by length, so a damaged tag with a zero byte in it still keeps all four bytes.
std::string TagOf(const Piece& piece) { return std::string(piece.tag, kTagSize); }

// The header is listed before it is judged and the version stored before it is compared, so a
// caller can show both for a header that is refused.
bool ReadHeader(const Piece& header, bool list, Structure& structure, std::string* error) {
    if (list) {
        structure.listing.push_back({TagOf(header), header.PayloadOffset(), header.size, {}});
    }
    // This must come before the two reads below, which take payload bytes 0 to 7 without a check
    // of their own.
    if (header.size != kHeaderSize) {
        return Fail(error, "header " + QuotedTag(TagOf(header)) + AtOffset(header.fileOffset) +
                               " holds " + std::to_string(header.size) + " bytes where " +
                               std::to_string(kHeaderSize) + " were expected");
    }
    structure.version = hostlib::ReadU32(header.payload);
    if (structure.version != kVersion) {
        return Fail(error, "unknown version " + std::to_string(structure.version) +
                               AtOffset(header.PayloadOffset()) + " (this host reads version " +
                               std::to_string(kVersion) + ")");
    }
    structure.announcedChannels = hostlib::ReadU32(header.payload + 4);
    return true;
}

// The header's channel count against the channel chunks the file holds.
bool CheckCount(std::uint32_t announced, std::size_t held, std::size_t fileSize,
                std::string* error) {
    const std::string header = "the header" + AtOffset(kBlockHeaderSize) + " announces " +
                               std::to_string(announced) + " channels";
    // With 3 announced, 2 held is reported as a truncated file and 4 held as more chunks than
    // announced; only 3 passes.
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
bool CheckBlocks(const Piece& chunk, std::vector<SceneBlock>* listed, std::string* error) {
    // Starting the reader at the chunk's payload offset makes the block offsets it gives count
    // from the start of the file, not of the chunk.
    hostlib::PieceReader blocks(chunk.payload, chunk.size, chunk.PayloadOffset());
    if (listed == nullptr) {
        blocks.SkipToEnd();
    } else {
        Piece block;
        while (blocks.Next(&block)) {
            listed->push_back({TagOf(block), block.PayloadOffset(), block.size});
        }
    }
    if (blocks.Damaged()) {
        TextLine why;
        hostlib::AddDamage(why, "block", "its chunk", blocks);
        return Fail(error, "channel chunk" + AtOffset(chunk.fileOffset) + ": " + why.Text());
    }
    return true;
}

// Checks the header, every chunk and its blocks, and the channel count,
// and counts the channel chunks into structure.channelCount.
bool CheckChunks(ChunkSource& source, bool list, Structure& structure, std::string* error) {
    std::string why;
    // unreadable marks a source that could not be read, here and in the loop's last step, apart
    // from a file whose structure is wrong.
    if (!source.Restart(&why)) {
        structure.unreadable = true;
        return Fail(error, why);
    }
    Piece chunk;
    block_layout::SplitFault fault;
    bool first = true;
    ChunkSource::Step step;
    while ((step = source.Next(&chunk, &fault)) == ChunkSource::Step::kChunk) {
        if (first) {
            first = false;
            if (!ReadHeader(chunk, list, structure, error)) {
                return false;
            }
            continue;
        }
        if (!chunk.HasTag(kChannelTag)) {
            return Fail(error, "unknown chunk " + QuotedTag(TagOf(chunk)) +
                                   AtOffset(chunk.fileOffset) + " (a channel chunk is " +
                                   QuotedTag(kChannelTag) + ")");
        }
        std::vector<SceneBlock> listed;
        const bool whole = CheckBlocks(chunk, list ? &listed : nullptr, error);
        // Listed before whole is tested, so a damaged chunk still appears with the blocks that
        // came before the damage.
        if (list) {
            structure.listing.push_back(
                {TagOf(chunk), chunk.PayloadOffset(), chunk.size, std::move(listed)});
        }
        if (!whole) {
            return false;
        }
        // Reached only by a channel chunk whose blocks are whole; the header took the continue
        // above and is not counted.
        ++structure.channelCount;
    }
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

std::string OutOfRoomLoading(const std::string& what) {
    return "the host library (refhost) ran out of memory while loading " + what +
           "; the load was undone and the host's scene left as it was";
}

std::string OutOfRoomSaving(const std::string& what) {
    return "the host library (refhost) ran out of memory while saving " + what +
           "; the file was left as it was and no temporary kept";
}

bool Check(ChunkSource& source, bool list, Structure& structure, std::string* error) {
    const block_layout::ByteView head = source.Head();
    // The magic is looked at first, so that another kind of file is told as such.
    if (!scene_head::CheckHead(head.Data(), head.Size(), error)) {
        // With the right magic, CheckHead can only have refused the version. The header is listed
        // and its version kept here because CheckChunks, which would do so, is not reached.
        if (list && head.Holds(0, kHeadSize) &&
            std::memcmp(head.Data(), kHeaderTag, kTagSize) == 0) {
            structure.listing.push_back({kHeaderTag, kBlockHeaderSize, head.U32At(kTagSize), {}});
            structure.version = head.U32At(kBlockHeaderSize);
        }
        return false;
    }
    // An empty file or a 10-byte one with the right magic passes CheckHead and is refused here,
    // before any chunk is asked for.
    if (source.Size() < kHeadSize) {
        return Fail(error, "truncated file: it ends" + AtOffset(source.Size()) + ", inside its " +
                               std::to_string(kHeadSize) + "-byte header");
    }
    return CheckChunks(source, list, structure, error);
}

bool Read(const std::uint8_t* data, std::size_t size, bool list, Structure& structure,
          std::string* error) {
    MemoryChunks source(data, size);
    return Check(source, list, structure, error);
}

// Resets the pass and steps over the header chunk, so that the first Next gives the first channel.
// False means only that the restart failed; a header that cannot be had leaves last_ at something
// other than kChunk, which makes Next answer false at once.
bool ChannelPass::Start(std::string* error) {
    seen_ = 0;
    foreign_ = false;
    last_ = ChunkSource::Step::kEnd;
    if (!source_.Restart(error)) {
        return false;
    }
    Piece header;
    block_layout::SplitFault fault;
    last_ = source_.Next(&header, &fault);
    if (last_ == ChunkSource::Step::kChunk) {
        return true;
    }
    fault_ = fault.message;
    // A file without its header now is one that changed; Whole says so.
    return true;
}

// Once it has answered false it keeps doing so until Start, since last_ and foreign_ stay as they
// are.
bool ChannelPass::Next(ChannelChunk* chunk) {
    if (last_ != ChunkSource::Step::kChunk || foreign_) {
        return false;
    }
    Piece head;
    last_ = source_.Next(&head, nullptr);
    if (last_ != ChunkSource::Step::kChunk) {
        KeepFault();
        return false;
    }
    // A chunk that is no channel, or one beyond the expected count, ends the pass: with count_ at
    // 2, the third channel chunk sets foreign_ and is not handed out.
    if (!head.HasTag(kChannelTag) || seen_ == count_) {
        foreign_ = true;
        return false;
    }
    ++seen_;
    chunk->payload = block_layout::PayloadOf(head);
    return true;
}

void ChannelPass::KeepFault() {
    // A source answers the same until restarted: asked again, it says why.
    Piece head;
    block_layout::SplitFault fault;
    source_.Next(&head, &fault);
    fault_ = fault.message;
}

// To be asked after Next has answered false: while last_ is still kChunk the pass counts as
// incomplete. A read failure gives its own reason; damage, a foreign chunk or too few channels are
// all reported as a changed file.
bool ChannelPass::Whole(std::string* error, bool* unreadable) const {
    *unreadable = last_ == ChunkSource::Step::kUnreadable;
    if (*unreadable) {
        return Fail(error, fault_);
    }
    if (last_ == ChunkSource::Step::kEnd && !foreign_ && seen_ == count_) {
        return true;
    }
    return Fail(error, "the file changed while it was read; it is still being written");
}

// Scans from the chunk's first block each time, and the first block with the tag wins. Without a
// match, *block must not be used, as the scan has written to it on the way.
bool FindBlock(const ChannelChunk& chunk, const char* tag, Piece* block) {
    hostlib::PieceReader blocks = block_layout::ReaderOf(chunk.payload);
    while (blocks.Next(block)) {
        if (block->HasTag(tag)) {
            return true;
        }
    }
    return false;
}

}  // namespace refhost::scene_structure
