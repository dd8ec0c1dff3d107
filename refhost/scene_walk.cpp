// Walking a scene file's pieces one at a time, for listing a file of any size.

#include <string>

#include "refhost/block_layout.h"
#include "refhost/scene_file.h"
#include "refhost/scene_structure.h"

namespace refhost {

// Checks the whole file first, then walks the same bytes again and hands visit the header, then
// each channel chunk followed by its blocks. A faulty file therefore never reaches visit, and the
// second walk asks for no fault. When visit answers false the walk stops early, which still counts
// as success.
bool WalkScene(const std::uint8_t* data, std::size_t size, std::uint32_t* version,
               const std::function<bool(const ScenePiece&)>& visit, std::string* error) {
    scene_structure::Structure structure;
    const bool whole = scene_structure::Read(data, size, false, structure, error);
    // Set on failure too: 0 when the head was refused, the real version when the fault lies behind
    // it.
    if (version != nullptr) {
        *version = structure.version;
    }
    if (!whole) {
        return false;
    }
    const block_layout::ByteView file(data, data != nullptr ? size : 0, 0);
    block_layout::PieceReader chunks(file, "chunk", "the file");
    block_layout::PieceHead chunk;
    bool header = true;
    while (chunks.Next(&chunk, nullptr)) {
        if (!visit({false, std::string(chunk.tag, block_layout::kTagSize),
                    chunk.payload.FileOffset(), chunk.size})) {
            return true;
        }
        // The header's payload is two numbers, not blocks, so it must not reach the block reader.
        if (header) {
            header = false;
            continue;
        }
        block_layout::PieceReader blocks(chunk.payload, "block", "its chunk");
        block_layout::PieceHead block;
        while (blocks.Next(&block, nullptr)) {
            if (!visit({true, std::string(block.tag, block_layout::kTagSize),
                        block.payload.FileOffset(), block.size})) {
                return true;
            }
        }
    }
    return true;
}

}  // namespace refhost
