#include "hostlib/block_widths.h"

#include <cstring>

#include "host/guids.h"
#include "host/qor_channel.h"
#include "hostlib/block_text.h"
#include "hostlib/record_pool.h"
#include "plugin/module_guids.h"

namespace hostlib {

namespace {

constexpr std::uint32_t kGuidSize = 16;
constexpr std::uint32_t kWidestLinks = 4 * Qor_Channel::kMaxChildSlots;

constexpr BlockWidth kBase[kBaseBlockCount] = {
    {"TYPE", kGuidSize, kGuidSize},
    {"NAME", 1, record_pool::kLongestName + 1},  // the name and its NUL
    {"LINK", 0, kWidestLinks}};

constexpr BlockWidth kMaterial[] = {{"MATV", 68, 68}, {"MATF", 4, 4}, {"MADA", 4, 4}};
constexpr BlockWidth kValue[] = {{"VALU", 4, 4}};
constexpr BlockWidth kVector[] = {{"VECT", 12, 12}};

template <int N>
constexpr BlockWidthTable TableOf(const BlockWidth (&own)[N]) {
    return {own, N};
}

constexpr BlockWidthTable kMaterialTable = TableOf(kMaterial);
constexpr BlockWidthTable kValueTable = TableOf(kValue);
constexpr BlockWidthTable kVectorTable = TableOf(kVector);
constexpr BlockWidthTable kBaseOnlyTable = {nullptr, 0};

struct KnownType {
    const GUID* type;
    const BlockWidthTable* table;
};

constexpr KnownType kKnown[] = {{&kMaterialChannelGuid, &kMaterialTable},
                                {&kValueChannelGuid, &kValueTable},
                                {&kValueVectorChannelGuid, &kVectorTable},
                                {&kGraphicsChannelGuid, &kBaseOnlyTable}};

const BlockWidth* FindIn(const BlockWidth* entries, int count, const char* tag) {
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(entries[i].tag, tag, 4) == 0) {
            return &entries[i];
        }
    }
    return nullptr;
}

}  // namespace

const BlockWidth* BaseBlocks() { return kBase; }

const BlockWidth* BlockWidthTable::Find(const char* tag) const {
    if (tag == nullptr) {
        return nullptr;
    }
    const BlockWidth* base = FindIn(kBase, kBaseBlockCount, tag);
    return base != nullptr ? base : FindIn(own, ownCount, tag);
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
    if (width->smallest != width->widest) {
        line.Add("at most ");
    }
    line.AddUnsigned(width->widest).Add(" were expected");
    return true;
}

const BlockWidthTable& BaseOnlyBlockWidths() { return kBaseOnlyTable; }

const BlockWidthTable* KnownBlockWidths(const GUID& type) {
    for (const KnownType& known : kKnown) {
        if (SameGuid(*known.type, type)) {
            return known.table;
        }
    }
    return nullptr;
}

}  // namespace hostlib
