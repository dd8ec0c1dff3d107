/*
 * Holds constant tables of block tags and widths, and answers lookups by channel type, by tag, or
 * by both. KnownBlockWidths picks a type's table by GUID; the table's Find then tries the shared
 * base blocks before the type's own. AddRefusal builds on Find to word why a block does not fit.
 * All tables are compile-time constants, so the returned pointers stay valid and callers free
 * nothing.
 */
#include "hostlib/block_widths.h"

#include <cstring>

#include "host/guids.h"
#include "host/platform/d3d8_types.h"
#include "host/qor_channel.h"
#include "hostlib/block_text.h"
#include "hostlib/record_pool.h"
#include "plugin/module_guids.h"

namespace hostlib {

namespace {

// The "MATV" width is computed from the list of field names, not from the struct; this ties the
// two together at 17 * 4 = 68 bytes.
static_assert(sizeof(D3DMATERIAL8) == kMaterialFloatCount * sizeof(float),
              "a material is seventeen packed floats");

constexpr const char* kGuidField[] = {"guid"};
constexpr const char* kNameField[] = {"name"};
constexpr const char* kLinksField[] = {"links"};
constexpr const char* kTextureFactorField[] = {"textureBlendFactor"};
constexpr const char* kAlphaDiffuseField[] = {"alphaDiffuse"};
constexpr const char* kValueField[] = {"value"};
constexpr const char* kVectorFields[] = {"x", "y", "z"};

constexpr std::uint32_t kWidestLinks = kFieldSize * Qor_Channel::kMaxChildSlots;  // one a slot

// The smallest widths differ on purpose: a name has at least its NUL, so 1 to 80 bytes, while a
// channel without links may store an empty "LINK".
constexpr BlockWidth kBase[kBaseBlockCount] = {
    {"TYPE", sizeof(GUID), sizeof(GUID), BlockKind::kGuid, kGuidField, 1},
    {"NAME", 1, kLongestName + 1, BlockKind::kText, kNameField, 1},
    {"LINK", 0, kWidestLinks, BlockKind::kInt32s, kLinksField, 1}};

// A block of as many floats as it has names, fixed in size.
template <int N>
constexpr BlockWidth Floats(const char (&tag)[5], const char* const (&names)[N]) {
    // The width follows from the number of names, so the two cannot disagree: three names for
    // "VECT" give 12 bytes.
    constexpr std::uint32_t size = static_cast<std::uint32_t>(N) * kFieldSize;
    // The tag is copied character by character because an array member cannot be initialised from
    // an array reference.
    return {{tag[0], tag[1], tag[2], tag[3], '\0'}, size, size, BlockKind::kFloats, names, N};
}

constexpr BlockWidth kMaterial[] = {Floats("MATV", kMaterialFieldNames),
                                    Floats("MATF", kTextureFactorField),
                                    Floats("MADA", kAlphaDiffuseField)};
constexpr BlockWidth kValue[] = {Floats("VALU", kValueField)};
constexpr BlockWidth kVector[] = {Floats("VECT", kVectorFields)};

template <int N>
constexpr BlockWidthTable TableOf(const BlockWidth (&own)[N]) {
    return {own, N};
}

constexpr BlockWidthTable kMaterialTable = TableOf(kMaterial);
constexpr BlockWidthTable kValueTable = TableOf(kValue);
constexpr BlockWidthTable kVectorTable = TableOf(kVector);
// The null pointer is never followed: with a count of 0 the loop in FindByKey does not run.
constexpr BlockWidthTable kBaseOnlyTable = {nullptr, 0};

struct KnownType {
    const GUID* type;
    const BlockWidthTable* table;
};

constexpr KnownType kKnown[] = {{&kMaterialChannelGuid, &kMaterialTable},
                                {&kValueChannelGuid, &kValueTable},
                                {&kValueVectorChannelGuid, &kVectorTable},
                                {&kGraphicsChannelGuid, &kBaseOnlyTable}};

}  // namespace

const BlockWidth* BaseBlocks() { return kBase; }

const BlockWidth* FindKnownBlock(const char* tag) {
    if (tag == nullptr) {
        return nullptr;
    }
    // Reads four bytes whatever they hold, so a shorter text must not be passed.
    const std::uint32_t key = TagKeyOf(tag);
    for (const KnownType& known : kKnown) {
        if (const BlockWidth* own = FindByKey(known.table->own, known.table->ownCount, key)) {
            return own;
        }
    }
    // The base blocks belong to every type, so they are searched once, after all the types' own.
    return FindByKey(kBase, kBaseBlockCount, key);
}

const BlockWidth* BlockWidthTable::Find(const char* tag) const {
    if (tag == nullptr) {
        return nullptr;
    }
    return FindKey(kBase, TagKeyOf(tag));
}

bool BlockWidthTable::AddRefusal(TextLine& line, const char* tag, std::uint64_t offset,
                                 std::uint32_t size) const {
    const BlockWidth* width = Find(tag);
    if (width != nullptr && width->Fits(size)) {
        return false;
    }
    AddAtOffset(AddQuotedTag(line.Add("block "), tag, kTagSize), offset);
    if (width == nullptr) {
        line.Add(" (").AddUnsigned(size).Add(" bytes) is not one that its channel type stores");
        return true;
    }
    line.Add(" holds ").AddUnsigned(size).Add(" bytes where ");
    // A fixed width is stated exactly, a range by its upper end: a "MATF" of 8 bytes reads "holds
    // 8 bytes where 4 were expected", a "NAME" of 90 "at most 80".
    if (width->smallest != width->widest) {
        line.Add("at most ");
    }
    line.AddUnsigned(width->widest).Add(" were expected");
    return true;
}

const BlockWidthTable& BaseOnlyBlockWidths() { return kBaseOnlyTable; }

// Null means an unknown type; the graphics channel type is known and gets a table without blocks
// of its own.
const BlockWidthTable* KnownBlockWidths(const GUID& type) {
    for (const KnownType& known : kKnown) {
        if (SameGuid(*known.type, type)) {
            return known.table;
        }
    }
    return nullptr;
}

}  // namespace hostlib
