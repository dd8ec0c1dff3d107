// The one table of the blocks each channel type of the host stores and how
// wide each is. QorFileLoader::CopyTagDataToPointer carries no size, so a
// host must know the width of every block before a channel asks for it:
// both host libraries' loaders hand a channel only a block that fits its
// type's entry here. Free of the C++ standard library.
#pragma once

#include <cstdint>

#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "hostlib/text_line.h"

namespace hostlib {

// One block a channel type stores: its size is fixed (smallest == widest)
// or may be anything up to widest (the base data's name and links). The
// destination a channel hands over for it holds widest bytes.
struct BlockWidth {
    char tag[5];  // four characters and a NUL
    std::uint32_t smallest;
    std::uint32_t widest;

    bool Fits(std::uint32_t size) const { return size >= smallest && size <= widest; }
};

// The base data every channel has: "TYPE" (a GUID), "NAME" (1 to 80 bytes,
// the name and its NUL) and "LINK" (4 bytes for each of at most
// Qor_Channel::kMaxChildSlots slots), in that order.
constexpr int kBaseBlockCount = 3;
QOR_HOST_API const BlockWidth* BaseBlocks();

// A channel type's blocks: the base data, then `ownCount` blocks of its own.
struct BlockWidthTable {
    const BlockWidth* own;
    int ownCount;

    // The entry for the four bytes at tag (a NUL after them is not needed),
    // or null when the type stores no such block or tag is null.
    QOR_HOST_API const BlockWidth* Find(const char* tag) const;
    // Why the block with the four bytes at tag, at offset and holding size
    // bytes, cannot be taken, added to line: its tag, offset and size, and
    // the width expected. Nothing is added when the type stores such a
    // block at that width; the answer is then false.
    QOR_HOST_API bool AddRefusal(TextLine& line, const char* tag, std::uint64_t offset,
                                 std::uint32_t size) const;
};

// The table of a channel type the host makes or loads: "DX8 Material", the
// host's own "Value" and "Value Vector" and its graphics channel. Null for
// any other type: the host cannot tell how wide such a type's own blocks are.
QOR_HOST_API const BlockWidthTable* KnownBlockWidths(const GUID& type);

// The base data alone: what a chunk of a type the host does not know may hold.
QOR_HOST_API const BlockWidthTable& BaseOnlyBlockWidths();

}  // namespace hostlib
