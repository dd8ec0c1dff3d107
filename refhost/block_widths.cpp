/*
 * Builds lists of block tags with their allowed size ranges out of the host library's tables, and
 * judges blocks against them. Lookups compare a tag's four bytes as one integer, scanning from the
 * front, so the first entry of a tag is the one that counts. Check and Refusal apply the same
 * test, one to a whole list of blocks and the other to put a single misfit into words.
 */
#include "refhost/block_widths.h"

#include <algorithm>
#include <cstring>

#include "host/guids.h"
#include "host/qor_channel.h"
#include "hostlib/block_widths.h"

namespace refhost {

namespace {

// The four bytes of a tag as one number; false when tag is not four long.
bool TagKey(const char* tag, std::size_t length, std::uint32_t& key) {
    if (length != block_layout::kTagSize) {
        return false;
    }
    // The number depends on the machine's byte order, so it serves only for comparing keys within
    // one process. memcpy also spares tag any alignment requirement.
    std::memcpy(&key, tag, sizeof key);
    return true;
}

}  // namespace

BlockWidth::BlockWidth(const char* tag, std::uint32_t smallest, std::uint32_t widest)
    : tag(tag), key(0), smallest(smallest), widest(widest) {
    // A tag that is not four characters long leaves key at 0. The member has to be named through
    // this, because the parameter hides it.
    TagKey(this->tag.data(), this->tag.size(), key);
}

std::string BlockWidth::Text() const {
    return smallest == widest ? std::to_string(widest) : "at most " + std::to_string(widest);
}

BlockWidths BlockWidths::Base() {
    BlockWidths base;
    const hostlib::BlockWidth* blocks = hostlib::BaseBlocks();
    for (int i = 0; i < hostlib::kBaseBlockCount; ++i) {
        base.widths_.emplace_back(blocks[i].tag, blocks[i].smallest, blocks[i].widest);
    }
    return base;
}

// Adding an entry can move the vector's storage, so pointers that Find returned earlier must not
// be used afterwards. A tag already in the list keeps its earlier entry's width, since Find stops
// at the first match.
BlockWidths& BlockWidths::Fixed(const char* tag, std::uint32_t width) {
    widths_.push_back({tag, width, width});
    return *this;
}

const BlockWidth* BlockWidths::Find(const std::string& tag) const {
    std::uint32_t key = 0;
    if (!TagKey(tag.data(), tag.size(), key)) {
        return nullptr;
    }
    for (const BlockWidth& width : widths_) {
        if (width.key == key) {
            return &width;
        }
    }
    return nullptr;
}

// Reads exactly four bytes whatever they hold, so tag must point to at least that many. A string
// literal selects this overload, not the std::string one.
const BlockWidth* BlockWidths::Find(const char* tag) const {
    std::uint32_t key = 0;
    TagKey(tag, block_layout::kTagSize, key);
    for (const BlockWidth& width : widths_) {
        if (width.key == key) {
            return &width;
        }
    }
    return nullptr;
}

std::string BlockWidths::Refusal(const std::string& tag, std::size_t offset,
                                 std::uint32_t size) const {
    const BlockWidth* width = Find(tag);
    if (width != nullptr && width->Fits(size)) {
        return "";
    }
    const std::string named =
        "block " + block_layout::QuotedTag(tag) + block_layout::AtOffset(offset);
    if (width == nullptr) {
        return named + " (" + std::to_string(size) +
               " bytes) is not one that its channel type stores";
    }
    return named + " holds " + std::to_string(size) + " bytes where " + width->Text() +
           " were expected";
}

bool BlockWidths::Check(const std::vector<block_layout::TaggedPiece>& blocks,
                        std::string* error) const {
    const auto misfit =
        std::find_if(blocks.begin(), blocks.end(), [this](const block_layout::TaggedPiece& block) {
            const BlockWidth* width = Find(block.tag);
            return width == nullptr || !width->Fits(block.size);
        });
    if (misfit == blocks.end()) {
        return true;
    }
    // The predicate above is the reverse of Refusal's accepting test, so the text for a misfit is
    // never empty.
    if (error != nullptr) {
        *error = Refusal(misfit->tag, misfit->fileOffset, misfit->size);
    }
    return false;
}

BlockWidths BlockWidths::Of(const hostlib::BlockWidthTable& table) {
    BlockWidths widths = Base();
    for (int i = 0; i < table.ownCount; ++i) {
        widths.widths_.emplace_back(table.own[i].tag, table.own[i].smallest, table.own[i].widest);
    }
    return widths;
}

const BlockWidths* KnownBlockWidths(const GUID& type) {
    // The host library's one table, as this library's messages read it.
    const GUID* const types[] = {&kMaterialChannelGuid, &kValueChannelGuid,
                                 &kValueVectorChannelGuid, &kGraphicsChannelGuid};
    // Built once, on the first call, and not changed afterwards, so the returned pointers stay
    // valid for later callers. Entry i belongs to types[i]; the loop below depends on both keeping
    // the same order.
    static const std::vector<BlockWidths> known = [&types] {
        std::vector<BlockWidths> all;
        for (const GUID* known : types) {
            all.push_back(BlockWidths::Of(*hostlib::KnownBlockWidths(*known)));
        }
        return all;
    }();
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (SameGuid(*types[i], type)) {
            return &known[i];
        }
    }
    return nullptr;
}

}  // namespace refhost
