#include "refhost/scene_structure.h"

#include <cstring>

namespace refhost::scene_structure {

namespace {

using block_layout::AtOffset;
using block_layout::QuotedTag;
using block_layout::TaggedPiece;

bool ReadHeader(const TaggedPiece& header, bool list, Structure& structure, std::string* error) {
    if (list) {
        structure.listing.push_back({header.tag, header.payload.FileOffset(), header.size, {}});
    }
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
bool CheckCount(std::uint32_t announced, std::size_t held, const block_layout::ByteView& file,
                std::string* error) {
    const std::string header = "the header" + AtOffset(block_layout::kHeaderSize) + " announces " +
                               std::to_string(announced) + " channels";
    if (held < announced) {
        return Fail(error, "truncated file: " + header + ", but the file holds " +
                               std::to_string(held) + " and ends" + AtOffset(file.Size()) +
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
    if (blocks.Damaged()) {
        return Fail(error, "channel chunk" + AtOffset(chunk.fileOffset) + ": " + fault.message);
    }
    return true;
}

// The first pass: checks the header, every chunk and its blocks, and the
// channel count, and counts the channel chunks into *channelCount.
bool CheckChunks(const block_layout::ByteView& file, bool list, Structure& structure,
                 std::size_t* channelCount, std::string* error) {
    block_layout::PieceReader chunks(file, "chunk", "the file");
    TaggedPiece chunk;
    block_layout::SplitFault fault;
    bool first = true;
    while (chunks.Next(&chunk, &fault)) {
        if (first) {
            first = false;
            if (!ReadHeader(chunk, list, structure, error)) {
                return false;
            }
            continue;
        }
        if (chunk.tag != kChannelTag) {
            return Fail(error, "unknown chunk " + QuotedTag(chunk.tag) +
                                   AtOffset(chunk.fileOffset) + " (a channel chunk is " +
                                   QuotedTag(kChannelTag) + ")");
        }
        std::vector<SceneBlock> listed;
        const bool whole = CheckBlocks(chunk, list ? &listed : nullptr, error);
        if (list) {
            structure.listing.push_back(
                {chunk.tag, chunk.payload.FileOffset(), chunk.size, std::move(listed)});
        }
        if (!whole) {
            return false;
        }
        ++*channelCount;
    }
    if (chunks.Damaged()) {
        return Fail(error, "truncated file: " + fault.message);
    }
    return CheckCount(structure.announcedChannels, *channelCount, file, error);
}

// The second pass, over chunks the first found whole: stores each channel chunk.
void StoreChunks(const block_layout::ByteView& file, std::size_t channelCount,
                 Structure& structure) {
    structure.channels.reserve(channelCount);
    block_layout::PieceReader chunks(file, "chunk", "the file");
    block_layout::PieceHead chunk;
    bool first = true;
    while (chunks.Next(&chunk, nullptr)) {
        if (!first) {
            structure.channels.push_back({chunk.payload});
        }
        first = false;
    }
}

}  // namespace

bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what;
    }
    return false;
}

bool CheckHead(const std::uint8_t* data, std::size_t size, std::string* error) {
    const block_layout::ByteView file(data, data != nullptr ? size : 0, 0);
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

bool Read(const std::uint8_t* data, std::size_t size, bool list, Structure& structure,
          std::string* error) {
    const block_layout::ByteView file(data, data != nullptr ? size : 0, 0);
    // The magic is looked at first, so that another kind of file is told as such.
    if (!CheckHead(data, size, error)) {
        if (list && file.Holds(0, kHeadSize) &&
            std::memcmp(file.Data(), kHeaderTag, block_layout::kTagSize) == 0) {
            structure.listing.push_back(
                {kHeaderTag, block_layout::kHeaderSize, file.U32At(block_layout::kTagSize), {}});
            structure.version = file.U32At(block_layout::kHeaderSize);
        }
        return false;
    }
    if (file.Size() < kHeadSize) {
        return Fail(error, "truncated file: it ends" + AtOffset(file.Size()) + ", inside its " +
                               std::to_string(kHeadSize) + "-byte header");
    }

    // Two passes: the first checks every chunk and counts the channel
    // chunks, so that the second stores them in room taken once, by what
    // the file holds rather than by what its header says.
    std::size_t channelCount = 0;
    if (!CheckChunks(file, list, structure, &channelCount, error)) {
        return false;
    }
    StoreChunks(file, channelCount, structure);
    return true;
}

bool FindBlock(const ChannelChunk& chunk, const char* tag, TaggedPiece* block) {
    block_layout::PieceReader blocks(chunk.payload, "block", "its chunk");
    block_layout::PieceHead head;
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
