// The reference host's scene file: every channel a host holds, in chunks.
//
// A file is a run of chunks, each a 4-byte ASCII tag, a 32-bit little-endian
// payload size and the payload: first the header chunk "QSCN" (version and
// channel count), then one "CHAN" chunk per channel holding that channel's
// blocks, in the same encoding: the base data ("TYPE", "NAME", "LINK") and
// then the channel's own. docs/scene-format.md describes every byte.
//
// Every error text names the file offset, the tag and what was wrong; no
// input, however damaged, is read out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/platform/export.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_head.h"

namespace refhost {

// Encodes every channel host holds, in host.Channels() order; a channel's
// position there is its scene index, which links name. False, with *error
// (may be null) set and bytes left as they were, when a channel fails to save.
QOR_HOST_API bool EncodeScene(Host& host, std::vector<std::uint8_t>& bytes, std::string* error);

// Encodes the scene as EncodeScene does, a window at a time (kSceneWriteWindow)
// into a uniquely named temporary file beside path,
// flushes it and renames it over path, so a failed or concurrent save leaves
// a whole earlier or a whole new file and nothing else. A symbolic link at
// path is kept and the file it leads to replaced; a target that is not a
// regular file (a folder, a FIFO, a device) is refused and left alone; an
// existing file keeps its permission bits. False, with *error (may be null)
// naming path and the reason, when anything fails.
QOR_HOST_API bool SaveScene(Host& host, const std::string& path, std::string* error);

// A scene of channels that saved themselves elsewhere (in another host, such
// as qorhost's bridge to a module of another C++ ABI): channels holds, in
// scene order, each channel's blocks as its SaveChannel wrote them, with the
// others' scene indices in its links. Written as SaveScene writes, under the
// same limit; the same errors.
QOR_HOST_API bool SaveSavedChannels(const std::vector<std::vector<std::uint8_t>>& channels,
                                    const std::string& path, std::string* error);

// SaveScene writes the scene through a window of this many bytes and the
// blocks of one channel, never the whole file; it refuses a scene whose file
// would hold more than kMaxSceneFileSize bytes, writing none of it past the
// limit and removing what it wrote, so that every file a save makes is one
// a load takes.
inline constexpr std::size_t kSceneWriteWindow = std::size_t{64} << 10;

// Reads the scene file at path into bytes. Only a regular file is read: a
// FIFO, a device or a folder is refused before any read, a file larger than
// kMaxSceneFileSize before anything is allocated for it, and one with a
// wrong magic or version before more than its first 16 bytes are read.
// False, with *error (may be null) naming path and the reason, and bytes
// left as they were, on any of these or a failed open or read.
QOR_HOST_API bool ReadSceneFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                                std::string* error);

// Creates the scene's channels in host (by registered type; the graphics
// channel's chunk maps to host's own graphics channel), loads each, then
// links inputs. On success the scene's channels replace every channel host
// held but its graphics channel, and follow it in host.Channels() in the
// file's order. All or nothing: on any error host is left as it was and
// *error (may be null) names the offset, the tag and what was wrong. data is
// borrowed for the call. Channels are created with host made current.
QOR_HOST_API bool DecodeScene(Host& host, const std::uint8_t* data, std::size_t size,
                              std::string* error);

// Reads the file at path and decodes it as DecodeScene does; errors name path.
//
// Running out of memory anywhere in a load or a save is a failure like any
// other: the load is undone, the save leaves its target as it was, and
// *error says that the host library ran out of memory. Where not even that
// text can be allocated, a shorter one is written into what *error already
// holds, which a caller may reserve beforehand.
QOR_HOST_API bool LoadScene(Host& host, const std::string& path, std::string* error);

// The structure of a scene file, for listing it (qorhost dump).
struct SceneBlock {
    std::string tag;
    std::size_t offset;  // of the payload
    std::uint32_t size;
};
struct SceneChunk {
    std::string tag;
    std::size_t offset;  // of the payload
    std::uint32_t size;
    std::vector<SceneBlock> blocks;  // empty for the header chunk
};

// Lists every chunk of the file in order, the header first, with the blocks
// of each channel chunk. Checks the structure only (magic, version, sizes,
// channel count), not what the blocks hold. False, with *error (may be null)
// set, on the first fault; *version (may be null) and chunks then hold what
// was read before it.
QOR_HOST_API bool ListScene(const std::uint8_t* data, std::size_t size, std::uint32_t* version,
                            std::vector<SceneChunk>& chunks, std::string* error);

// One piece of a scene file as WalkScene meets it.
struct ScenePiece {
    bool block;          // false: a chunk of the file; true: a block of the channel chunk before
    std::string tag;     // the four bytes as they stand
    std::size_t offset;  // of the payload
    std::uint32_t size;  // of the payload
    const std::uint8_t* payload;  // its bytes, borrowed for the visit
};

// Checks the structure as ListScene does and, only when it is whole, hands
// every piece in file order to visit: each chunk, and after a channel chunk
// its blocks. Unlike ListScene it keeps none of them, so that listing a file
// of any size takes little more room than checking it. visit answers false
// to stop early (WalkScene then still answers true). False, with *error
// (may be null) set and nothing visited, on the first fault; *version (may
// be null) is set when the header was read.
QOR_HOST_API bool WalkScene(const std::uint8_t* data, std::size_t size, std::uint32_t* version,
                            const std::function<bool(const ScenePiece&)>& visit,
                            std::string* error);

// WalkScene over the file at path, read a window at a time rather than
// whole: the structure is checked in one pass over the file and visited in
// a second, so that a file of any size is walked in room by its largest
// chunk. *fileSize (may be null) is set once the file is open. False, with
// *error (may be null) set, when the file cannot be read as ReadSceneFile
// words it, or on a fault of its structure, named as "<path>: <fault>";
// also when the file changes between the passes, and then after visiting
// what was read before.
QOR_HOST_API bool WalkSceneFile(const std::string& path, std::uint32_t* version,
                                std::size_t* fileSize,
                                const std::function<bool(const ScenePiece&)>& visit,
                                std::string* error);

}  // namespace refhost
