// The one description of the blocks each channel type of the host stores:
// their tags, how wide each is, and what its bytes hold, field by field.
// QorFileLoader::CopyTagDataToPointer carries no size, so a host must know
// the width of every block before a channel asks for it: both host
// libraries' loaders hand a channel only a block that fits its type's entry
// here. qorhost's dump and validate read the fields from it. Free of the
// C++ standard library.
#pragma once

#include <cstdint>

#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "hostlib/text_line.h"

namespace hostlib {

// The longest name a channel keeps, in characters; a "NAME" block holds it
// and its NUL.
inline constexpr unsigned kLongestName = 79;

// The bytes of one float or 32-bit integer of a block, little-endian.
inline constexpr std::uint32_t kFieldSize = 4;

// The seventeen floats of a D3DMATERIAL8, by name, in their order in memory:
// the fields of a "MATV" block.
inline constexpr int kMaterialFloatCount = 17;
inline constexpr const char* kMaterialFieldNames[kMaterialFloatCount] = {
    "Diffuse.r",  "Diffuse.g",  "Diffuse.b",  "Diffuse.a",  "Ambient.r",  "Ambient.g",
    "Ambient.b",  "Ambient.a",  "Specular.r", "Specular.g", "Specular.b", "Specular.a",
    "Emissive.r", "Emissive.g", "Emissive.b", "Emissive.a", "Power"};

// What a block's bytes hold.
enum class BlockKind : std::uint8_t {
    kUndescribed,  // bytes only: the block of a table that gives its width alone
    kFloats,       // one IEEE float for each field, in order, kFieldSize bytes each
    kGuid,         // one GUID, as it lies in memory
    kText,         // one text and its NUL
    kInt32s,       // signed 32-bit integers, kFieldSize bytes each, as many as it holds
};

// One block a channel type stores: its size is fixed (smallest == widest)
// or may be anything up to widest (the base data's name and links). The
// destination a channel hands over for it holds widest bytes.
struct BlockWidth {
    char tag[5];  // four characters and a NUL
    std::uint32_t smallest;
    std::uint32_t widest;
    BlockKind kind = BlockKind::kUndescribed;
    // The names of its fields: one for each float of a kFloats block, in
    // order; one naming the whole for the other kinds; none undescribed.
    const char* const* fields = nullptr;
    int fieldCount = 0;

    bool Fits(std::uint32_t size) const { return size >= smallest && size <= widest; }
};

// The base data every channel has: "TYPE" (a GUID), "NAME" (1 to
// kLongestName + 1 bytes, the name and its NUL) and "LINK" (one 32-bit
// integer for each of at most Qor_Channel::kMaxChildSlots slots), in that
// order.
constexpr int kBaseBlockCount = 3;
QOR_HOST_API const BlockWidth* BaseBlocks();

// The four bytes of a tag as one number, as a lookup compares them.
inline std::uint32_t TagKeyOf(const char* tag) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3])) << 24);
}

// The entry of count entries whose tag has key, or null.
inline const BlockWidth* FindByKey(const BlockWidth* entries, int count, std::uint32_t key) {
    for (int i = 0; i < count; ++i) {
        if (TagKeyOf(entries[i].tag) == key) {
            return &entries[i];
        }
    }
    return nullptr;
}

// A channel type's blocks: the base data, then `ownCount` blocks of its own.
struct BlockWidthTable {
    const BlockWidth* own;
    int ownCount;

    // Find for a tag's key, with base BaseBlocks(): what a walk over many
    // blocks asks, fetching the base entries once.
    const BlockWidth* FindKey(const BlockWidth* base, std::uint32_t key) const {
        const BlockWidth* found = FindByKey(base, kBaseBlockCount, key);
        return found != nullptr ? found : FindByKey(own, ownCount, key);
    }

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

// The entry for the four bytes at tag in any type the host knows, for a
// reader that does not follow the chunk's type: no two known types store a
// block of the same tag. Null when none stores it, or tag is null.
QOR_HOST_API const BlockWidth* FindKnownBlock(const char* tag);

}  // namespace hostlib
