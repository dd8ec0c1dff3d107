#include "refhost/block_widths.h"

#include <algorithm>
#include <cstring>

#include "host/guids.h"
#include "host/qor_channel.h"

namespace refhost {

namespace {

constexpr std::uint32_t kGuidSize = 16;
constexpr std::uint32_t kLongestName = 80;  // 79 characters and the NUL
constexpr std::uint32_t kWidestLinks = 4 * Qor_Channel::kMaxChildSlots;

// The four bytes of a tag as one number; false when tag is not four long.
bool TagKey(const char* tag, std::size_t length, std::uint32_t& key) {
    if (length != block_layout::kTagSize) {
        return false;
    }
    std::memcpy(&key, tag, sizeof key);
    return true;
}

}  // namespace

BlockWidth::BlockWidth(const char* tag, std::uint32_t smallest, std::uint32_t widest)
    : tag(tag), key(0), smallest(smallest), widest(widest) {
    TagKey(this->tag.data(), this->tag.size(), key);
}

std::string BlockWidth::Text() const {
    return smallest == widest ? std::to_string(widest) : "at most " + std::to_string(widest);
}

BlockWidths BlockWidths::Base() {
    BlockWidths base;
    base.widths_ = {
        {"TYPE", kGuidSize, kGuidSize}, {"NAME", 1, kLongestName}, {"LINK", 0, kWidestLinks}};
    return base;
}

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
    if (error != nullptr) {
        *error = Refusal(misfit->tag, misfit->fileOffset, misfit->size);
    }
    return false;
}

const BlockWidths* KnownBlockWidths(const GUID& type) {
    static const BlockWidths material =
        BlockWidths::Base().Fixed("MATV", 68).Fixed("MATF", 4).Fixed("MADA", 4);
    static const BlockWidths value = BlockWidths::Base().Fixed("VALU", 4);
    static const BlockWidths vector = BlockWidths::Base().Fixed("VECT", 12);
    static const BlockWidths graphics = BlockWidths::Base();
    struct Known {
        const GUID& type;
        const BlockWidths& widths;
    };
    const Known known[] = {{kMaterialChannelGuid, material},
                           {kValueChannelGuid, value},
                           {kValueVectorChannelGuid, vector},
                           {kGraphicsChannelGuid, graphics}};
    for (const Known& entry : known) {
        if (SameGuid(entry.type, type)) {
            return &entry.widths;
        }
    }
    return nullptr;
}

}  // namespace refhost
