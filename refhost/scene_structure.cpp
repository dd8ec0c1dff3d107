#include "refhost/scene_structure.h"

#include <cstring>

namespace refhost::scene_structure {

namespace {

using block_layout::AtOffset;
using block_layout::QuotedTag;
using block_layout::TaggedPiece;

std::vector<SceneBlock> ListBlocks(const std::vector<TaggedPiece>& blocks) {
    std::vector<SceneBlock> listed;
    listed.reserve(blocks.size());
    for (const TaggedPiece& block : blocks) {
        listed.push_back({block.tag, block.payload.FileOffset(), block.size});
    }
    return listed;
}

bool ReadHeader(const TaggedPiece& header, Structure& structure, std::string* error) {
    structure.listing.push_back({header.tag, header.payload.FileOffset(), header.size, {}});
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

bool Read(const std::uint8_t* data, std::size_t size, Structure& structure, std::string* error) {
    const block_layout::ByteView file(data, data != nullptr ? size : 0, 0);
    // The magic is looked at first, so that another kind of file is told as such.
    if (!CheckHead(data, size, error)) {
        if (file.Holds(0, kHeadSize) &&
            std::memcmp(file.Data(), kHeaderTag, block_layout::kTagSize) == 0) {
            structure.listing.push_back(
                {kHeaderTag, block_layout::kHeaderSize, file.U32At(block_layout::kTagSize), {}});
            structure.version = file.U32At(block_layout::kHeaderSize);
        }
        return false;
    }
    if (file.Size() < block_layout::kHeaderSize + kHeaderSize) {
        return Fail(error, "truncated file: it ends" + AtOffset(file.Size()) + ", inside its " +
                               std::to_string(block_layout::kHeaderSize + kHeaderSize) +
                               "-byte header");
    }

    std::vector<TaggedPiece> chunks;
    block_layout::SplitFault fault;
    const bool whole = block_layout::SplitPieces(file, "chunk", "the file", chunks, &fault);
    if (chunks.empty()) {
        return Fail(error, "truncated file: " + fault.message);
    }
    if (!ReadHeader(chunks.front(), structure, error)) {
        return false;
    }
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        const TaggedPiece& chunk = chunks[i];
        if (chunk.tag != kChannelTag) {
            return Fail(error, "unknown chunk " + QuotedTag(chunk.tag) +
                                   AtOffset(chunk.fileOffset) + " (a channel chunk is " +
                                   QuotedTag(kChannelTag) + ")");
        }
        ChannelChunk channel{chunk, {}};
        block_layout::SplitFault blockFault;
        const bool blocksWhole = block_layout::SplitPieces(chunk.payload, "block", "its chunk",
                                                           channel.blocks, &blockFault);
        structure.listing.push_back(
            {chunk.tag, chunk.payload.FileOffset(), chunk.size, ListBlocks(channel.blocks)});
        if (!blocksWhole) {
            return Fail(error,
                        "channel chunk" + AtOffset(chunk.fileOffset) + ": " + blockFault.message);
        }
        structure.channels.push_back(std::move(channel));
    }
    if (!whole) {
        return Fail(error, "truncated file: " + fault.message);
    }
    if (structure.channels.size() != structure.announcedChannels) {
        return Fail(error, "truncated file: the header" +
                               AtOffset(chunks.front().payload.FileOffset()) + " announces " +
                               std::to_string(structure.announcedChannels) +
                               " channels, but the file holds " +
                               std::to_string(structure.channels.size()) + " and ends" +
                               AtOffset(file.Size()));
    }
    return true;
}

const block_layout::TaggedPiece* FindBlock(const ChannelChunk& chunk, const char* tag) {
    for (const TaggedPiece& block : chunk.blocks) {
        if (block.tag == tag) {
            return &block;
        }
    }
    return nullptr;
}

}  // namespace refhost::scene_structure
