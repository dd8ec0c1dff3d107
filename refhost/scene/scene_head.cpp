/*
 * Judges a file by its opening bytes alone: first the magic, then the version. What the bytes do
 * not yet show is not held against them, so a prefix too short for either passes.
 */
#include "refhost/scene/scene_head.h"

#include <cstring>

#include "refhost/scene/block_layout.h"

namespace refhost::scene_head {

using block_layout::AtOffset;
using block_layout::Fail;
using block_layout::QuotedTag;
using hostlib::kBlockHeaderSize;
using hostlib::kTagSize;

bool CheckHead(const std::uint8_t* data, std::size_t size, std::string* error) {
    // Null data counts as empty whatever size says, so neither check reads through it.
    const block_layout::ByteView file(data, data != nullptr ? size : 0, 0);
    if (file.Size() >= kTagSize && std::memcmp(file.Data(), kHeaderTag, kTagSize) != 0) {
        const std::string found(reinterpret_cast<const char*>(file.Data()), kTagSize);
        return Fail(error, "not a scene file (wrong magic): offset 0 holds " + QuotedTag(found) +
                               " where " + QuotedTag(kHeaderTag) + " was expected");
    }
    // A header of another size is Read's to report, with the rest of the structure.
    const std::size_t versionAt = kBlockHeaderSize;
    // The payload size sits at offset 4 and the version at 8, but all 16 header bytes must be
    // there before the version is judged.
    if (file.Holds(0, kHeadSize) && file.U32At(kTagSize) == kHeaderSize &&
        file.U32At(versionAt) != kVersion) {
        return Fail(error, "unknown version " + std::to_string(file.U32At(versionAt)) +
                               AtOffset(versionAt) + " (this host reads version " +
                               std::to_string(kVersion) + ")");
    }
    return true;
}

}  // namespace refhost::scene_head
