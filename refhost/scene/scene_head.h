// What a scene file is at its start and at most: the magic and version its
// header chunk shows, and the sizes a reader holds it to, which every layer
// of the scene reader and its public side (scene_file.h) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hostlib/piece_reader.h"

namespace refhost {

// The largest scene file the host reads, and so the largest SaveScene
// writes: 256 MiB, about 1.4 million material channels. A load from a file holds the channels it
// makes and one window of the file, which a 32-bit host must still find room for.
inline constexpr std::uint64_t kMaxSceneFileSize = std::uint64_t{256} << 20;

// LoadScene and WalkSceneFile read a file through a window of this many
// bytes (or of its largest chunk, when that is larger), not whole.
inline constexpr std::size_t kSceneReadWindow = std::size_t{64} << 10;

namespace scene_head {

inline constexpr char kHeaderTag[] = "QSCN";
inline constexpr char kChannelTag[] = "CHAN";
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kHeaderSize = 8;  // version, channel count

// The header chunk: its tag and size, then version and channel count.
inline constexpr std::size_t kHeadSize = hostlib::kBlockHeaderSize + kHeaderSize;

// Checks what of the magic and the version the first size bytes of a file
// hold (data may be null when size is 0), so that a reader can tell another
// kind of file before it reads the rest. False, with *error (may be null)
// set as the structure check sets it, when either is wrong.
bool CheckHead(const std::uint8_t* data, std::size_t size, std::string* error);

}  // namespace scene_head

}  // namespace refhost
