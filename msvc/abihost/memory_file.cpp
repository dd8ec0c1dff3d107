// The saver and the loader of the MSVC-ABI host library, over memory.

#include <cstring>

#include "host/guids.h"
#include "hostlib/block_widths.h"
#include "msvc/abihost/abi_host.h"

namespace abihost {

namespace {

constexpr unsigned long kHeaderSize = 8;  // tag, then size

// Tags in the buffer are four bytes with no closing NUL, so a string comparison would run on into
// the size.
bool SameTag(const void* a, const char* b) { return std::memcmp(a, b, 4) == 0; }

// Reads the low byte first, one byte at a time, so at needs no alignment. The bytes 10 01 00 00 in
// hexadecimal give 0x110, which is 272.
unsigned long ReadSize(const std::uint8_t* at) {
    return static_cast<unsigned long>(at[0]) | static_cast<unsigned long>(at[1]) << 8 |
           static_cast<unsigned long>(at[2]) << 16 | static_cast<unsigned long>(at[3]) << 24;
}

// A damaged tag may hold any byte, so those outside printable ASCII become '?'. The fifth char
// stays zero and closes the text.
TextLine& AddTag(TextLine& line, const std::uint8_t* tag) {
    char text[5] = {};
    for (int i = 0; i < 4; ++i) {
        text[i] = tag[i] >= 0x20 && tag[i] < 0x7F ? static_cast<char>(tag[i]) : '?';
    }
    return line.Add(text);
}

}  // namespace

BlockSaver::BlockSaver()
    : QorFileSaver(static_cast<BlockSink&>(*this)), bytes_{}, size_(0), intact_(true) {}

bool BlockSaver::Append(const void* data, unsigned long size) {
    // size_ never exceeds kCapacity, so the subtraction cannot wrap, while size_ + size could.
    // Once intact_ is false every later append fails too, so a stream with a gap is never
    // continued.
    if (!intact_ || size > kCapacity - size_) {
        intact_ = false;
        return false;
    }
    std::memcpy(bytes_ + size_, data, size);
    size_ += size;
    return true;
}

int BlockSaver::WriteTag(const char* tag) {
    if (tag == nullptr || std::strlen(tag) != 4) {
        intact_ = false;
        return 0;
    }
    return Append(tag, 4) ? 1 : 0;
}

// Writes the low byte first, the order ReadSize expects: 272 becomes 10 01 00 00 in hexadecimal.
int BlockSaver::WriteBlockSize(unsigned long size) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
        static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    return Append(bytes, sizeof bytes) ? 1 : 0;
}

int BlockSaver::WriteData(const void* data, unsigned long size) {
    return data != nullptr && Append(data, size) ? 1 : 0;
}

// This saver keeps no list of channels, so each one is answered as having no index.
std::int32_t BlockSaver::ChannelIndex(const Qor_Channel* /*channel*/) const { return -1; }

BlockLoader::BlockLoader(const std::uint8_t* bytes, unsigned long size)
    : QorFileLoader(static_cast<BlockSource&>(*this)),
      bytes_(bytes),
      size_(size),
      type_(GUID_NULL),
      found_(nullptr),
      foundSize_(0) {}

// The answer depends on type_, which Prepare sets from the channel; until then it is GUID_NULL.
const hostlib::BlockWidth* BlockLoader::WidthOf(const char* tag) const {
    // A type the host does not know stores the base data alone.
    static constexpr hostlib::BlockWidthTable kBaseOnly = {nullptr, 0};
    const hostlib::BlockWidthTable* table = hostlib::KnownBlockWidths(type_);
    return (table != nullptr ? table : &kBaseOnly)->Find(tag);
}

// Walks every block before the channel reads any, so damage near the end is found before
// LoadChannel has changed anything. It also clears the last error and find. A tag with no known
// width is stepped over, not refused.
bool BlockLoader::Prepare(const Qor_Channel& channel) {
    error_ = TextLine();
    found_ = nullptr;
    foundSize_ = 0;
    type_ = channel.TypeRecord().typeGuid;
    for (unsigned long offset = 0; offset < size_;) {
        if (size_ - offset < kHeaderSize) {
            error_.Add("block header at offset ").AddInt(static_cast<std::int32_t>(offset));
            error_.Add(" cut short: ")
                .AddInt(static_cast<std::int32_t>(size_ - offset))
                .Add(" bytes");
            return false;
        }
        const std::uint8_t* tag = bytes_ + offset;
        const unsigned long size = ReadSize(tag + 4);
        // The header check above leaves at least 8 bytes, so the subtraction cannot wrap. With 20
        // bytes in all and a header at offset 0, a size of 12 fits and 13 is refused.
        if (size > size_ - offset - kHeaderSize) {
            AddTag(error_.Add("block "), tag)
                .Add(" at offset ")
                .AddInt(static_cast<std::int32_t>(offset));
            error_.Add(": size ").AddInt(static_cast<std::int32_t>(size)).Add(" runs past the end");
            return false;
        }
        const hostlib::BlockWidth* width = WidthOf(reinterpret_cast<const char*>(tag));
        if (width != nullptr && !width->Fits(static_cast<std::uint32_t>(size))) {
            AddTag(error_.Add("block "), tag)
                .Add(" at offset ")
                .AddInt(static_cast<std::int32_t>(offset));
            error_.Add(": size ").AddInt(static_cast<std::int32_t>(size)).Add(", expected width ");
            error_.AddInt(static_cast<std::int32_t>(width->widest));
            return false;
        }
        offset += kHeaderSize + size;
    }
    return true;
}

bool BlockLoader::Load(Qor_Channel& channel, Qor_ChannelGroup* group) {
    if (!Prepare(channel)) {
        return false;
    }
    if (!channel.LoadChannel(*this, group)) {
        error_.Add("the channel's LoadChannel answered false");
        return false;
    }
    return true;
}

// Each search starts again at the first block, so a channel may ask for tags in any order, and the
// first fitting block of a tag wins. The previous find is dropped even when this search fails.
bool BlockLoader::FindTag(const char* tag) {
    found_ = nullptr;
    foundSize_ = 0;
    // Only blocks the loader knows the width of are handed out.
    const hostlib::BlockWidth* width =
        tag != nullptr && std::strlen(tag) == 4 ? WidthOf(tag) : nullptr;
    if (width == nullptr) {
        return false;
    }
    for (unsigned long offset = 0; offset + kHeaderSize <= size_;) {
        const unsigned long size = ReadSize(bytes_ + offset + 4);
        if (size > size_ - offset - kHeaderSize) {
            return false;
        }
        // Load refuses a block of another width; this holds the copy to the
        // width even when the loader is used without Load.
        if (SameTag(bytes_ + offset, tag) && width->Fits(static_cast<std::uint32_t>(size))) {
            found_ = bytes_ + offset + kHeaderSize;
            foundSize_ = size;
            return true;
        }
        offset += kHeaderSize + size;
    }
    return false;
}

// The destination needs room for FoundBlockSize() bytes, and that size must be asked for first:
// the copy uses up the find, after which the size is 0 and a second copy does nothing.
void BlockLoader::CopyFound(void* destination) {
    if (found_ == nullptr || destination == nullptr) {
        return;
    }
    std::memcpy(destination, found_, foundSize_);
    found_ = nullptr;
}

unsigned long BlockLoader::FoundBlockSize() const { return found_ != nullptr ? foundSize_ : 0; }

}  // namespace abihost
