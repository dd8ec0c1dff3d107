// Writing a host's channels into a scene file and creating them again from one.

#include "refhost/scene_file.h"

#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "refhost/block_layout.h"
#include "refhost/channel_indices.h"
#include "refhost/scene_chunks.h"
#include "refhost/scene_structure.h"

namespace refhost {

namespace {

using block_layout::AtOffset;
using block_layout::QuotedTag;
using block_layout::TaggedPiece;
using scene_structure::ChannelChunk;
using scene_structure::Fail;

// The chunk is sized once and copied into place. Range-inserting the tag
// into a vector that may be empty made GCC 12 at -O3 follow the insert's
// reallocating path with a 4-byte buffer and warn of an overflow there
// (-Wstringop-overflow), though none can happen.
void AppendChunk(std::vector<std::uint8_t>& bytes, const char* tag, const std::uint8_t* payload,
                 std::size_t size) {
    const std::size_t at = bytes.size();
    const std::size_t header = block_layout::kTagSize + sizeof(std::uint32_t);
    bytes.resize(at + header + size);
    std::memcpy(bytes.data() + at, tag, block_layout::kTagSize);
    block_layout::StoreU32(bytes, at + block_layout::kTagSize, static_cast<std::uint32_t>(size));
    if (size > 0) {
        std::memcpy(bytes.data() + at + header, payload, size);
    }
}

std::string Described(const Qor_Channel& channel, std::size_t index) {
    return "channel " + std::to_string(index) + " (\"" + channel.ChannelName() + "\")";
}

// A load in progress: the channels it made so far, which follow the ones
// the host held before in host.Channels(), undone unless committed.
class PendingLoad {
public:
    explicit PendingLoad(Host& host) : host_(host), firstNew_(host.Channels().size()) {
        if (Qor_Channel* graphics = host.Graphics()) {
            // Loading may rename the graphics channel; a failed load gives
            // back its base data as it was.
            graphicsBefore_.emplace(*graphics);
        }
    }
    PendingLoad(const PendingLoad&) = delete;
    PendingLoad& operator=(const PendingLoad&) = delete;
    ~PendingLoad() {
        if (committed_) {
            return;
        }
        const std::vector<Qor_Channel*>& order = host_.Channels();
        host_.Delete(std::vector<Qor_Channel*>(
            order.rbegin(), order.rend() - static_cast<std::ptrdiff_t>(firstNew_)));
        if (graphicsBefore_.has_value() && host_.Graphics() != nullptr) {
            static_cast<Qor_Channel&>(*host_.Graphics()) = *graphicsBefore_;
        }
    }

    // Where the channels made by this load start in host.Channels().
    std::size_t FirstNew() const { return firstNew_; }

    // Keeps the new channels and deletes the ones the host held before but
    // its graphics channel, newest first.
    void Commit() {
        committed_ = true;
        const std::vector<Qor_Channel*>& order = host_.Channels();
        std::vector<Qor_Channel*> replaced;
        for (std::size_t index = firstNew_; index-- > 0;) {
            if (order[index] != host_.Graphics()) {
                replaced.push_back(order[index]);
            }
        }
        host_.Delete(replaced);
    }

private:
    Host& host_;
    std::size_t firstNew_;
    std::optional<Qor_Channel> graphicsBefore_;
    bool committed_ = false;
};

// The scene's channels by scene index, without a list of their own: the
// channels a load makes follow the host's earlier ones in its list, in the
// file's order, and only the graphics channel's chunk stands for a channel
// the host held before.
class SceneChannels {
public:
    SceneChannels(const Host& host, std::size_t firstNew, std::size_t count)
        : host_(host), firstNew_(firstNew), count_(count) {}

    std::size_t Count() const { return count_; }
    Qor_Channel* At(std::size_t index) const {
        if (index == graphicsIndex_) {
            return host_.Graphics();
        }
        return host_.Channels()[firstNew_ + index - (graphicsIndex_ < index ? 1 : 0)];
    }
    void GraphicsAt(std::size_t index) { graphicsIndex_ = index; }

private:
    const Host& host_;
    std::size_t firstNew_;
    std::size_t count_;
    std::size_t graphicsIndex_ = static_cast<std::size_t>(-1);
};

// The channel a chunk stands for: the host's graphics channel or a new one,
// and in *widths the widths of its type's blocks (null: none known). Null,
// with *error set, when its type cannot be had.
Qor_Channel* ChannelFor(Host& host, const ChannelChunk& chunk, bool& graphicsTaken,
                        std::string* error) {
    auto where = [&chunk] { return "channel chunk" + AtOffset(chunk.FileOffset()) + ": "; };
    TaggedPiece typeBlock;
    if (!scene_structure::FindBlock(chunk, "TYPE", &typeBlock)) {
        Fail(error, where() + "no \"TYPE\" block");
        return nullptr;
    }
    if (typeBlock.size != sizeof(GUID)) {
        Fail(error, where() + "block \"TYPE\"" + AtOffset(typeBlock.fileOffset) + " holds " +
                        std::to_string(typeBlock.size) + " bytes where " +
                        std::to_string(sizeof(GUID)) + " were expected");
        return nullptr;
    }
    GUID type;
    std::memcpy(&type, typeBlock.payload.Data(), sizeof type);
    if (SameGuid(type, kGraphicsChannelGuid)) {
        if (host.Graphics() == nullptr || graphicsTaken) {
            Fail(error, where() + "a graphics channel, but the host has " +
                            (graphicsTaken ? "only one" : "none"));
            return nullptr;
        }
        graphicsTaken = true;
        return host.Graphics();
    }
    std::string why;
    const std::size_t held = host.Channels().size();
    Qor_Channel* channel = host.Create(type, &why);
    if (channel == nullptr) {
        Fail(error, where() + why + " in block \"TYPE\"" + AtOffset(typeBlock.fileOffset));
        return nullptr;
    }
    // The scene's channels are found by their place in the host's list.
    if (host.Channels().size() != held + 1 || host.Channels().back() != channel) {
        Fail(error, where() + "creating its channel changed the host's other channels");
        return nullptr;
    }
    return channel;
}

// What in the base data kept a channel from loading, by the rules of
// Qor_Channel::LoadChannel, which answers only false.
std::string BaseFault(const Qor_Channel& channel, const ChannelChunk& chunk) {
    TaggedPiece nameBlock;
    const TaggedPiece* name = &nameBlock;
    if (!scene_structure::FindBlock(chunk, "NAME", &nameBlock)) {
        return "it has no \"NAME\" block";
    }
    constexpr std::uint32_t kLongestName = 80;  // 79 characters and the NUL
    if (name->size == 0 || name->size > kLongestName ||
        name->payload.Data()[name->size - 1] != '\0') {
        return "block \"NAME\"" + AtOffset(name->fileOffset) + " holds " +
               std::to_string(name->size) +
               " bytes, which are not a name of at most 79 characters closed by a NUL";
    }
    TaggedPiece linkBlock;
    const TaggedPiece* link = &linkBlock;
    if (!scene_structure::FindBlock(chunk, "LINK", &linkBlock)) {
        return "it has no \"LINK\" block";
    }
    const std::size_t widest = 4 * static_cast<std::size_t>(channel.ChildCreationCount());
    if (link->size % 4 != 0 || link->size > widest) {
        return "block \"LINK\"" + AtOffset(link->fileOffset) + " holds " +
               std::to_string(link->size) + " bytes where at most " + std::to_string(widest) +
               " (4 for each declared slot) were expected";
    }
    return "its LoadChannel answered false";
}

bool LoadChannel(Host& host, Qor_Channel& channel, const ChannelChunk& chunk,
                 const hostlib::BlockWidthTable& widths, std::size_t index, std::string* error) {
    hostlib::BlockLoader loader(chunk.payload.Data(), chunk.payload.Size(), widths,
                                chunk.payload.FileOffset(), &host);
    const bool loaded = channel.LoadChannel(loader, nullptr);
    if (loader.Intact() && loaded) {
        return true;
    }
    const std::string where =
        Described(channel, index) + " in the chunk" + AtOffset(chunk.FileOffset());
    if (!loader.Intact()) {
        std::string text = where + ": ";
        for (std::size_t i = 0; i < loader.ErrorCount(); ++i) {
            text += (i > 0 ? "; " : "") + std::string(loader.ErrorAt(i).message.Text());
        }
        if (loader.UncountedErrors() > 0) {
            text += "; and " + block_layout::CountText(loader.UncountedErrors()) + " more faults";
        }
        return Fail(error, text);
    }
    return Fail(error, where + " did not load: " + BaseFault(channel, chunk));
}

// The widths of the blocks a channel's type stores: the base data's alone
// for a type the host knows no widths for.
const hostlib::BlockWidthTable& WidthsOf(const Qor_Channel& channel) {
    const hostlib::BlockWidthTable* known =
        hostlib::KnownBlockWidths(channel.TypeRecord().typeGuid);
    return known != nullptr ? *known : hostlib::BaseOnlyBlockWidths();
}

// The widths of a channel's blocks, once every block of its chunk is known
// to be one its channel's type stores, at its width: the copy a channel asks
// for carries no size, so this is checked before any channel loads. A type
// the host knows no widths for may carry the base data alone. Null, with
// *error set, when a block does not fit.
const hostlib::BlockWidthTable* CheckWidths(const Qor_Channel& channel, const ChannelChunk& chunk,
                                            std::size_t index, std::string* error) {
    const hostlib::BlockWidthTable* known =
        hostlib::KnownBlockWidths(channel.TypeRecord().typeGuid);
    const hostlib::BlockWidthTable& checked = WidthsOf(channel);
    TextLine why;
    block_layout::PieceReader blocks(chunk.payload, "block", "its chunk");
    block_layout::PieceHead block;
    while (why.Length() == 0 && blocks.Next(&block, nullptr)) {
        checked.AddRefusal(why, block.tag, block.fileOffset, block.size);
    }
    if (why.Length() > 0) {
        const GUID& type = channel.TypeRecord().typeGuid;
        Fail(error, Described(channel, index) + " in the chunk" + AtOffset(chunk.FileOffset()) +
                        ": " + why.Text() +
                        (known != nullptr ? ""
                                          : " (the host knows no blocks of type " + GuidText(type) +
                                                " beyond the base data)"));
        return nullptr;
    }
    return &checked;
}

// Why the link a channel read for slot cannot be made; empty when it can.
std::string LinkFault(const SceneChannels& channels, const ChannelChunk& chunk, std::size_t index,
                      int slot) {
    const Qor_Channel& channel = *channels.At(index);
    const std::int32_t target = channel.LoadedLink(slot);
    if (target == -1) {
        return std::string();
    }
    const bool exists = target >= 0 && static_cast<std::size_t>(target) < channels.Count();
    const ChildCreation* declaration = channel.ChildDeclaration(slot);
    const Qor_Channel* input = exists ? channels.At(static_cast<std::size_t>(target)) : nullptr;
    // A channel relies on its host to link only inputs of the declared type.
    if (exists && declaration != nullptr &&
        SameGuid(declaration->childType.typeGuid, input->TypeRecord().typeGuid)) {
        return std::string();
    }
    TaggedPiece linkBlock;
    const bool found = scene_structure::FindBlock(chunk, "LINK", &linkBlock);
    const std::string where = Described(channel, index) + ": block \"LINK\"" +
                              AtOffset(found ? linkBlock.fileOffset : 0) + " links slot " +
                              std::to_string(slot);
    if (!exists) {
        return where + " to channel " + std::to_string(target) +
               ", which does not exist (the scene holds " + std::to_string(channels.Count()) +
               " channels)";
    }
    if (declaration == nullptr) {
        return where + ", which the channel does not declare";
    }
    return where + " (declared for " + GuidText(declaration->childType.typeGuid) + ") to channel " +
           std::to_string(target) + " of type " + GuidText(input->TypeRecord().typeGuid);
}

// Checks every link a loaded channel read and makes it. A load that fails
// later deletes the channels it made, links and all, and gives the graphics
// channel back its base data, so a link made early is never left behind.
bool LinkInputs(const SceneChannels& channels, const ChannelChunk& chunk, std::size_t index,
                std::string* error) {
    Qor_Channel& channel = *channels.At(index);
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        std::string fault = LinkFault(channels, chunk, index, slot);
        if (!fault.empty()) {
            return Fail(error, fault);
        }
        const std::int32_t target = channel.LoadedLink(slot);
        channel.LinkChild(slot,
                          target == -1 ? nullptr : channels.At(static_cast<std::size_t>(target)));
    }
    return true;
}

}  // namespace

namespace {

// The header chunk of a scene of count channels.
void AppendSceneHeader(std::vector<std::uint8_t>& encoded, std::size_t count) {
    std::vector<std::uint8_t> header;
    block_layout::AppendU32(header, scene_structure::kVersion);
    block_layout::AppendU32(header, static_cast<std::uint32_t>(count));
    AppendChunk(encoded, scene_structure::kHeaderTag, header.data(), header.size());
}

}  // namespace

void EncodeSavedChannels(const std::vector<std::vector<std::uint8_t>>& channels,
                         std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> encoded;
    AppendSceneHeader(encoded, channels.size());
    for (const std::vector<std::uint8_t>& channel : channels) {
        AppendChunk(encoded, scene_structure::kChannelTag, channel.data(), channel.size());
    }
    bytes.swap(encoded);
}

bool EncodeScene(Host& host, std::vector<std::uint8_t>& bytes, std::string* error) {
    const std::vector<Qor_Channel*>& channels = host.Channels();
    const SceneIndices indices(channels);

    std::vector<std::uint8_t> encoded;
    AppendSceneHeader(encoded, channels.size());

    hostlib::BlockSaver saver(&host);
    saver.UseChannelIndices(&indices);
    for (std::size_t index = 0; index < channels.size(); ++index) {
        Qor_Channel& channel = *channels[index];
        saver.Restart();
        const bool saved = channel.SaveChannel(saver);
        if (!saver.Intact()) {
            return Fail(error, Described(channel, index) + " did not save: " + saver.Error());
        }
        if (!saved) {
            return Fail(error, Described(channel, index) +
                                   " did not save: its SaveChannel "
                                   "answered false");
        }
        if (!saver.BetweenBlocks()) {
            return Fail(error, Described(channel, index) +
                                   " did not save: it left its last block short of its size");
        }
        if (saver.Size() > std::numeric_limits<std::uint32_t>::max()) {
            return Fail(error, Described(channel, index) + " did not save: its " +
                                   std::to_string(saver.Size()) + " bytes do not fit in a chunk");
        }
        AppendChunk(encoded, scene_structure::kChannelTag, saver.Bytes(), saver.Size());
    }
    bytes.swap(encoded);
    return true;
}

namespace {

// Why a load failed: a fault of the scene, or the file's own (it could not
// be read), whose text names the file already.
struct DecodeFault {
    std::string text;
    bool unreadable = false;
};

// One pass over the channel chunks: visit(chunk, index) for each, false
// to stop. False when the pass could not start, a visit failed, or the
// chunks did not come whole; fault says which.
template <typename Visit>
bool EachChunk(scene_structure::ChannelPass& pass, DecodeFault* fault, Visit visit) {
    if (!pass.Start(&fault->text)) {
        fault->unreadable = true;
        return false;
    }
    ChannelChunk chunk;
    while (pass.Next(&chunk)) {
        if (!visit(chunk, pass.Index())) {
            return false;
        }
    }
    return pass.Whole(&fault->text, &fault->unreadable);
}

// The passes of a load, each over the file once more, so that no more than
// one chunk of it need be held: the structure is checked whole, then every
// channel is made, every chunk's widths checked, and last each channel
// loaded and its inputs linked (all were made before, so every link can be
// checked against its target's type).
bool DecodeChunks(Host& host, ChunkSource& source, DecodeFault* fault) {
    scene_structure::Structure structure;
    if (!scene_structure::Check(source, false, structure, &fault->text)) {
        fault->unreadable = structure.unreadable;
        return false;
    }
    const std::size_t count = structure.channelCount;
    host.ReserveChannels(count);
    PendingLoad pending(host);
    SceneChannels channels(host, pending.FirstNew(), count);
    scene_structure::ChannelPass pass(source, count);

    bool graphicsTaken = false;
    const auto make = [&](const ChannelChunk& chunk, std::size_t index) {
        const bool graphicsBefore = graphicsTaken;
        if (ChannelFor(host, chunk, graphicsTaken, &fault->text) == nullptr) {
            return false;
        }
        if (graphicsTaken && !graphicsBefore) {
            channels.GraphicsAt(index);
        }
        return true;
    };
    const auto checkWidths = [&](const ChannelChunk& chunk, std::size_t index) {
        return CheckWidths(*channels.At(index), chunk, index, &fault->text) != nullptr;
    };
    const auto load = [&](const ChannelChunk& chunk, std::size_t index) {
        Qor_Channel& channel = *channels.At(index);
        // Checked in the pass before; the loader refuses a block of another
        // width by itself, should the file have changed since.
        return LoadChannel(host, channel, chunk, WidthsOf(channel), index, &fault->text) &&
               LinkInputs(channels, chunk, index, &fault->text);
    };
    if (!EachChunk(pass, fault, make) || !EachChunk(pass, fault, checkWidths) ||
        !EachChunk(pass, fault, load)) {
        return false;
    }
    pending.Commit();
    return true;
}

// Room runs out in the host, not in a channel: the load is undone as any
// failed load is, and told as what it is rather than as a crash.
bool DecodeGuarded(Host& host, ChunkSource& source, DecodeFault* fault) {
    try {
        return DecodeChunks(host, source, fault);
    } catch (const std::bad_alloc&) {
        fault->text =
            "not enough memory to load a scene of " + std::to_string(source.Size()) + " bytes";
        fault->unreadable = false;
        return false;
    }
}

}  // namespace

bool DecodeScene(Host& host, const std::uint8_t* data, std::size_t size, std::string* error) {
    MemoryChunks source(data, size);
    DecodeFault fault;
    return DecodeGuarded(host, source, &fault) || Fail(error, fault.text);
}

bool LoadScene(Host& host, const std::string& path, std::string* error) {
    FileChunks source;
    if (!source.Open(path, error)) {
        return false;
    }
    DecodeFault fault;
    return DecodeGuarded(host, source, &fault) ||
           Fail(error, fault.unreadable ? fault.text : path + ": " + fault.text);
}

bool ListScene(const std::uint8_t* data, std::size_t size, std::uint32_t* version,
               std::vector<SceneChunk>& chunks, std::string* error) {
    scene_structure::Structure structure;
    const bool whole = scene_structure::Read(data, size, true, structure, error);
    if (version != nullptr) {
        *version = structure.version;
    }
    chunks = std::move(structure.listing);
    return whole;
}

}  // namespace refhost
