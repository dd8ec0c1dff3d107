// A mutator that knows the shape of a scene file: chunks, and blocks inside
// channel chunks. Where libFuzzer's own mutations flip bytes, this repeats,
// reorders, resizes and removes whole pieces, so that inputs such as a chunk
// of a hundred thousand copies of one block are reached within an input's
// size limit. An input it cannot split is left to libFuzzer's mutations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "plugin/module_guids.h"

namespace fuzz_mutator {

using Bytes = std::vector<std::uint8_t>;

struct Piece {
    std::uint8_t tag[4];
    Bytes payload;
    std::vector<Piece> blocks;  // a channel chunk's blocks, when they split cleanly
    bool split = false;
};

inline void AppendU32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Splits size bytes into pieces; false when they do not split exactly.
inline bool Split(const std::uint8_t* data, std::size_t size, std::vector<Piece>& pieces) {
    std::size_t at = 0;
    while (at < size) {
        if (size - at < 8 || hostlib::ReadU32(data + at + 4) > size - at - 8) {
            return false;
        }
        Piece piece;
        std::memcpy(piece.tag, data + at, 4);
        const std::uint32_t length = hostlib::ReadU32(data + at + 4);
        piece.payload.assign(data + at + 8, data + at + 8 + length);
        pieces.push_back(std::move(piece));
        at += 8 + length;
    }
    return true;
}

inline void Join(const std::vector<Piece>& pieces, Bytes& out) {
    for (const Piece& piece : pieces) {
        Bytes payload;
        if (piece.split) {
            Join(piece.blocks, payload);
        }
        const Bytes& body = piece.split ? payload : piece.payload;
        out.insert(out.end(), piece.tag, piece.tag + 4);
        AppendU32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
}

// One structural mutation of pieces[first...]: repeat a piece many times,
// swap two, grow or cut one, remove one, or give one another's tag (or,
// with tags, one of those). False when there is no piece to mutate.
inline bool MutatePieces(std::vector<Piece>& pieces, std::size_t first, std::size_t maxSize,
                         std::mt19937& random, const std::vector<const char*>& tags = {}) {
    auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    // Copies up to about a quarter of the room, in powers of two, so that
    // both a few and very many repeats are tried.
    auto copies = [&](std::size_t pieceSize) {
        const std::size_t most = maxSize / 4 / (pieceSize + 8) + 1;
        const std::size_t wanted = std::size_t{1} << pick(18);
        return wanted < most ? wanted : most;
    };
    if (pieces.size() <= first) {
        return false;
    }
    const std::size_t at = first + pick(pieces.size() - first);
    Piece& chosen = pieces[at];
    switch (pick(5)) {
        case 0: {  // repeat
            const Piece copy = chosen;
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at),
                          copies(copy.payload.size()), copy);
            break;
        }
        case 1: {  // reorder
            const std::size_t other = first + pick(pieces.size() - first);
            std::swap(pieces[at], pieces[other]);
            break;
        }
        case 2: {  // resize: grow with zeros or cut
            const std::size_t by = std::size_t{1} << pick(8);
            if (pick(2) == 0 || chosen.payload.size() < by) {
                chosen.payload.resize(chosen.payload.size() + by);
            } else {
                chosen.payload.resize(chosen.payload.size() - by);
            }
            chosen.split = false;
            break;
        }
        case 3:  // remove
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default: {  // retag with another piece's tag or a known one
            if (!tags.empty() && pick(2) == 0) {
                std::memcpy(chosen.tag, tags[pick(tags.size())], 4);
            } else {
                const Piece& other = pieces[first + pick(pieces.size() - first)];
                std::memcpy(chosen.tag, other.tag, 4);
            }
            break;
        }
    }
    return true;
}

// Mutates data (size bytes, room for maxSize) in place and answers the new
// size, or 0 when the input is not a scene it can split.
inline std::size_t Mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                          unsigned int seed) {
    std::vector<Piece> chunks;
    if (!Split(data, size, chunks) || chunks.empty()) {
        return 0;
    }
    std::vector<Piece*> splitChunks;
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        Piece& chunk = chunks[i];
        chunk.split = Split(chunk.payload.data(), chunk.payload.size(), chunk.blocks);
        if (chunk.split && !chunk.blocks.empty()) {
            splitChunks.push_back(&chunk);
        } else {
            chunk.blocks.clear();
            chunk.split = false;
        }
    }
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    std::vector<Piece>* pieces = &chunks;
    std::size_t first = 1;  // the header chunk stays first
    if (!splitChunks.empty() && (pick(3) != 0 || chunks.size() < 2)) {
        pieces = &splitChunks[pick(splitChunks.size())]->blocks;
        first = 0;
    }
    if (!MutatePieces(*pieces, first, maxSize, random)) {
        return 0;
    }
    Bytes out;
    Join(chunks, out);
    if (out.size() > maxSize) {
        return 0;
    }
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

// The blocks a material channel stores, as the host describes them: the
// base data's, then its own.
inline std::vector<const hostlib::BlockWidth*> MaterialBlocks() {
    const hostlib::BlockWidthTable& own = *hostlib::KnownBlockWidths(kMaterialChannelGuid);
    std::vector<const hostlib::BlockWidth*> blocks;
    blocks.reserve(static_cast<std::size_t>(hostlib::kBaseBlockCount) +
                   static_cast<std::size_t>(own.ownCount));
    for (int i = 0; i < hostlib::kBaseBlockCount; ++i) {
        blocks.push_back(&hostlib::BaseBlocks()[i]);
    }
    for (int i = 0; i < own.ownCount; ++i) {
        blocks.push_back(&own.own[i]);
    }
    return blocks;
}

inline std::vector<const char*> TagsOf(const std::vector<const hostlib::BlockWidth*>& blocks) {
    std::vector<const char*> tags;
    tags.reserve(blocks.size());
    for (const hostlib::BlockWidth* block : blocks) {
        tags.push_back(block->tag);
    }
    return tags;
}

// Mutates one channel's blocks (size bytes at data, room for maxSize) in
// place, as Mutate mutates a chunk's, and answers the new size; 0 when they
// do not split into blocks. A block given another tag may take one that
// channels store, and a block resized may take its tag's width, so that
// whole blocks of the right width are reached as well as damaged ones.
inline std::size_t MutateBlocks(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                unsigned int seed) {
    std::vector<Piece> blocks;
    if (!Split(data, size, blocks)) {
        return 0;
    }
    std::mt19937 random(seed);
    static const std::vector<const hostlib::BlockWidth*> kKnown = MaterialBlocks();
    static const std::vector<const char*> kTags = TagsOf(kKnown);
    if (!blocks.empty() &&
        std::uniform_int_distribution<int>(0, 3)(random) == 0) {  // a block at its tag's width
        Piece& chosen =
            blocks[std::uniform_int_distribution<std::size_t>(0, blocks.size() - 1)(random)];
        for (const hostlib::BlockWidth* known : kKnown) {
            if (std::memcmp(chosen.tag, known->tag, hostlib::kTagSize) == 0) {
                chosen.payload.resize(known->widest);
            }
        }
    } else if (blocks.empty() || !MutatePieces(blocks, 0, maxSize, random, kTags)) {
        Piece added;  // an empty input grows a block of a known tag
        std::memcpy(added.tag,
                    kTags[std::uniform_int_distribution<std::size_t>(0, kTags.size() - 1)(random)],
                    4);
        blocks.push_back(added);
    }
    Bytes out;
    Join(blocks, out);
    if (out.size() > maxSize) {
        return 0;
    }
    if (!out.empty()) {
        std::memcpy(data, out.data(), out.size());
    }
    return out.size();
}

}  // namespace fuzz_mutator
