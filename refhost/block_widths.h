// refhost::BlockWidths: the blocks a channel type stores and how wide each
// is. The loader's CopyTagDataToPointer carries no size, so the host must know
// the width of every block before a channel asks for it: the scene reader
// checks each channel chunk against its type's widths before any channel
// loads, and BlockLoader copies only blocks that fit the widths it was given.
// Internal to the host library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "refhost/block_layout.h"

namespace hostlib {
struct BlockWidthTable;
}  // namespace hostlib

namespace refhost {

// One block a channel type stores: its size is fixed (smallest == widest) or
// may be anything up to widest (the base data's name and links). The
// destination a channel hands over for it holds widest bytes.
struct QOR_HOST_API BlockWidth {
    BlockWidth(const char* tag, std::uint32_t smallest, std::uint32_t widest);

    std::string tag;    // four characters
    std::uint32_t key;  // the same four bytes, which lookups compare
    std::uint32_t smallest;
    std::uint32_t widest;

    bool Fits(std::uint32_t size) const { return size >= smallest && size <= widest; }
    // How a message states the width: "68", or "at most 80".
    std::string Text() const;
};

class QOR_HOST_API BlockWidths {
public:
    // The base data every channel has: "TYPE" (a GUID), "NAME" (1 to 80
    // bytes, the name and its NUL) and "LINK" (4 bytes for each of at most
    // Qor_Channel::kMaxChildSlots slots).
    static BlockWidths Base();

    // The base blocks and those of table (the host library's one table).
    static BlockWidths Of(const hostlib::BlockWidthTable& table);

    // The base blocks and one more of a fixed width.
    BlockWidths& Fixed(const char* tag, std::uint32_t width);

    // The entry for tag, or null when the type stores no such block.
    const BlockWidth* Find(const std::string& tag) const;
    // The same for the four bytes at tag (not NUL-terminated), with no string made.
    const BlockWidth* Find(const char* tag) const;

    // Why the block with tag at offset, holding size bytes, cannot be taken
    // (naming its tag, offset and size and the width expected); empty when
    // it is one the type stores, at its width.
    std::string Refusal(const std::string& tag, std::size_t offset, std::uint32_t size) const;

    // True when every one of blocks is one the type stores, at its width.
    // Otherwise false, with *error (may be null) naming the first block that
    // is not: its tag, its offset, its size and the width expected.
    bool Check(const std::vector<block_layout::TaggedPiece>& blocks, std::string* error) const;

private:
    BlockWidths() = default;
    std::vector<BlockWidth> widths_;
};

// The widths of a channel type the host makes or loads (hostlib's
// KnownBlockWidths): "DX8 Material", its own "Value" and "Value Vector" and
// its graphics channel. Null for any other
// type: the host cannot tell how wide such a type's own blocks are, so a
// chunk of such a type may hold the base data alone.
QOR_HOST_API const BlockWidths* KnownBlockWidths(const GUID& type);

}  // namespace refhost
