// Walking a scene file's pieces one at a time, for listing a file of any size.

#include <string>

#include "refhost/scene/block_layout.h"
#include "refhost/scene/scene_chunks.h"
#include "refhost/scene/scene_file.h"
#include "refhost/scene/scene_structure.h"

namespace refhost {

namespace {

using scene_structure::Fail;

// Why a walk stopped: a fault of the structure, or the file's own.
struct WalkFault {
    std::string text;
    // Tells a source that could not be read from a file that was read and found wrong;
    // WalkSceneFile words its error by it.
    bool unreadable = false;
};

// Goes over the source twice. Check reads it whole before visit is called at all, so a file it
// refuses shows no pieces. The second pass shows each chunk and then its blocks, in file order. A
// visit that answers false ends the walk early, which counts as success.
bool Walk(ChunkSource& source, std::uint32_t* version,
          const std::function<bool(const ScenePiece&)>& visit, WalkFault* fault) {
    scene_structure::Structure structure;
    const bool whole = scene_structure::Check(source, false, structure, &fault->text);
    // Set before the outcome is looked at, so the caller gets the version Check left, or 0, even
    // when the file is refused.
    if (version != nullptr) {
        *version = structure.version;
    }
    if (!whole) {
        fault->unreadable = structure.unreadable;
        return false;
    }
    if (!source.Restart(&fault->text)) {
        fault->unreadable = true;
        return false;
    }
    hostlib::Piece chunk;
    block_layout::SplitFault split;
    bool header = true;
    std::size_t chunks = 0;
    // One piece serves the whole walk and is overwritten before each visit, so a visitor must copy
    // what it keeps.
    ScenePiece piece{false, std::string(hostlib::kTagSize, ' '), 0, 0, nullptr};
    const auto show = [&piece, &visit](bool block, const hostlib::Piece& head) {
        piece.block = block;
        piece.tag.assign(head.tag, hostlib::kTagSize);
        piece.offset = head.PayloadOffset();
        piece.size = head.size;
        piece.payload = head.payload;
        return visit(piece);
    };
    ChunkSource::Step step;
    while ((step = source.Next(&chunk, &split)) == ChunkSource::Step::kChunk) {
        ++chunks;
        if (!show(false, chunk)) {
            return true;
        }
        // The header's payload is plain numbers, not blocks, so it is shown but not split.
        if (header) {
            header = false;
            continue;
        }
        // Starting from the chunk's payload offset keeps block offsets counted from the start of
        // the file.
        hostlib::PieceReader blocks(chunk.payload, chunk.size, chunk.PayloadOffset());
        hostlib::Piece block;
        while (blocks.Next(&block)) {
            if (!show(true, block)) {
                return true;
            }
        }
    }
    if (step == ChunkSource::Step::kUnreadable) {
        fault->text = split.message;
        fault->unreadable = true;
        return false;
    }
    // The count catches a file cut or grown exactly between chunks, which splits without damage:
    // with 3 channels Check found, 4 chunks must come, the header included.
    if (step == ChunkSource::Step::kDamaged || chunks != structure.channelCount + 1) {
        fault->text = "the file changed while it was read; it is still being written";
        return false;
    }
    return true;
}

// Running out of room while walking is told as that, not thrown.
constexpr char kOutOfRoomWalking[] = "the host library ran out of memory while reading a scene";

}  // namespace

bool WalkScene(const std::uint8_t* data, std::size_t size, std::uint32_t* version,
               const std::function<bool(const ScenePiece&)>& visit, std::string* error) {
    // UnlessOutOfRoom is noexcept and visit runs inside it: other than running out of room, an
    // exception from visit ends the program.
    return scene_structure::UnlessOutOfRoom(
        error, kOutOfRoomWalking,
        [&] {
            MemoryChunks source(data, size);
            WalkFault fault;
            return Walk(source, version, visit, &fault) || Fail(error, fault.text);
        },
        [&] {
            return "the host library (refhost) ran out of memory while reading a scene of " +
                   std::to_string(size) + " bytes";
        });
}

bool WalkSceneFile(const std::string& path, std::uint32_t* version, std::size_t* fileSize,
                   const std::function<bool(const ScenePiece&)>& visit, std::string* error) {
    return scene_structure::UnlessOutOfRoom(
        error, kOutOfRoomWalking,
        [&] {
            FileChunks source;
            if (!source.Open(path, error)) {
                return false;
            }
            if (fileSize != nullptr) {
                *fileSize = source.Size();
            }
            WalkFault fault;
            // An unreadable file's text goes out as it is; other faults give only what is wrong,
            // so the path is put in front.
            return Walk(source, version, visit, &fault) ||
                   Fail(error, fault.unreadable ? fault.text : path + ": " + fault.text);
        },
        [&] { return "the host library (refhost) ran out of memory while reading " + path; });
}

}  // namespace refhost
