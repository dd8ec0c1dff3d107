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

// A load in progress: the channels it made so far, undone unless committed.
class PendingLoad {
public:
    // count: how many channels the load may create.
    PendingLoad(Host& host, std::size_t count) : host_(host) {
        created_.reserve(count);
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
        host_.Delete(std::vector<Qor_Channel*>(created_.rbegin(), created_.rend()));
        if (graphicsBefore_.has_value() && host_.Graphics() != nullptr) {
            static_cast<Qor_Channel&>(*host_.Graphics()) = *graphicsBefore_;
        }
    }

    void Created(Qor_Channel* channel) { created_.push_back(channel); }

    // Keeps the new channels and deletes the ones the host held before but
    // its graphics channel, newest first.
    void Commit(const std::vector<Qor_Channel*>& before) {
        committed_ = true;
        std::vector<Qor_Channel*> replaced;
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            if (*it != host_.Graphics()) {
                replaced.push_back(*it);
            }
        }
        host_.Delete(replaced);
    }

private:
    Host& host_;
    std::vector<Qor_Channel*> created_;
    std::optional<Qor_Channel> graphicsBefore_;
    bool committed_ = false;
};

// The channel a chunk stands for: the host's graphics channel or a new one,
// and in *widths the widths of its type's blocks (null: none known). Null,
// with *error set, when its type cannot be had.
Qor_Channel* ChannelFor(Host& host, const ChannelChunk& chunk, bool& graphicsTaken,
                        PendingLoad& pending, const hostlib::BlockWidthTable** widths,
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
    *widths = hostlib::KnownBlockWidths(type);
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
    Qor_Channel* channel = host.Create(type, &why);
    if (channel == nullptr) {
        Fail(error, where() + why + " in block \"TYPE\"" + AtOffset(typeBlock.fileOffset));
        return nullptr;
    }
    pending.Created(channel);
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

// The widths of each channel's blocks, once every block of every chunk is
// known to be one its channel's type stores, at its width: the copy a channel
// asks for carries no size, so this is checked before any channel loads. A
// type the host knows no widths for may carry the base data alone.
// widths holds each channel's known widths or null, and on success every
// null is replaced by the base data's.
bool CheckWidths(const std::vector<Qor_Channel*>& channels, const std::vector<ChannelChunk>& chunks,
                 std::vector<const hostlib::BlockWidthTable*>& widths, std::string* error) {
    const hostlib::BlockWidthTable& baseOnly = hostlib::BaseOnlyBlockWidths();
    for (std::size_t index = 0; index < channels.size(); ++index) {
        const hostlib::BlockWidthTable* known = widths[index];
        const hostlib::BlockWidthTable& checked = known != nullptr ? *known : baseOnly;
        TextLine why;
        block_layout::PieceReader blocks(chunks[index].payload, "block", "its chunk");
        block_layout::PieceHead block;
        while (why.Length() == 0 && blocks.Next(&block, nullptr)) {
            checked.AddRefusal(why, block.tag, block.fileOffset, block.size);
        }
        if (why.Length() > 0) {
            const GUID& type = channels[index]->TypeRecord().typeGuid;
            return Fail(error,
                        Described(*channels[index], index) + " in the chunk" +
                            AtOffset(chunks[index].FileOffset()) + ": " + why.Text() +
                            (known != nullptr ? ""
                                              : " (the host knows no blocks of type " +
                                                    GuidText(type) + " beyond the base data)"));
        }
        widths[index] = &checked;
    }
    return true;
}

// Why the link a channel read for slot cannot be made; empty when it can.
std::string LinkFault(const std::vector<Qor_Channel*>& channels, const ChannelChunk& chunk,
                      std::size_t index, int slot) {
    const Qor_Channel& channel = *channels[index];
    const std::int32_t target = channel.LoadedLink(slot);
    if (target == -1) {
        return std::string();
    }
    const bool exists = target >= 0 && static_cast<std::size_t>(target) < channels.size();
    const ChildCreation* declaration = channel.ChildDeclaration(slot);
    const Qor_Channel* input = exists ? channels[static_cast<std::size_t>(target)] : nullptr;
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
               ", which does not exist (the scene holds " + std::to_string(channels.size()) +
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
bool LinkInputs(const std::vector<Qor_Channel*>& channels, const ChannelChunk& chunk,
                std::size_t index, std::string* error) {
    Qor_Channel& channel = *channels[index];
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        std::string fault = LinkFault(channels, chunk, index, slot);
        if (!fault.empty()) {
            return Fail(error, fault);
        }
        const std::int32_t target = channel.LoadedLink(slot);
        channel.LinkChild(slot,
                          target == -1 ? nullptr : channels[static_cast<std::size_t>(target)]);
    }
    return true;
}

}  // namespace

bool EncodeScene(Host& host, std::vector<std::uint8_t>& bytes, std::string* error) {
    const std::vector<Qor_Channel*>& channels = host.Channels();
    const SceneIndices indices(channels);

    std::vector<std::uint8_t> header;
    block_layout::AppendU32(header, scene_structure::kVersion);
    block_layout::AppendU32(header, static_cast<std::uint32_t>(channels.size()));
    std::vector<std::uint8_t> encoded;
    AppendChunk(encoded, scene_structure::kHeaderTag, header.data(), header.size());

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

bool DecodeWholeScene(Host& host, const std::uint8_t* data, std::size_t size, std::string* error) {
    scene_structure::Structure structure;
    if (!scene_structure::Read(data, size, false, structure, error)) {
        return false;
    }

    const std::vector<Qor_Channel*> before = host.Channels();
    const std::size_t count = structure.channels.size();
    host.ReserveChannels(count);
    PendingLoad pending(host, count);
    std::vector<Qor_Channel*> channels;
    channels.reserve(count);
    std::vector<const hostlib::BlockWidthTable*> widths;
    widths.reserve(count);
    bool graphicsTaken = false;
    for (const ChannelChunk& chunk : structure.channels) {
        const hostlib::BlockWidthTable* known = nullptr;
        Qor_Channel* channel = ChannelFor(host, chunk, graphicsTaken, pending, &known, error);
        if (channel == nullptr) {
            return false;
        }
        channels.push_back(channel);
        widths.push_back(known);
    }
    if (!CheckWidths(channels, structure.channels, widths, error)) {
        return false;
    }
    // One pass that loads each channel and links its inputs: all were made
    // before, so every link can be checked against its target's type.
    for (std::size_t index = 0; index < channels.size(); ++index) {
        if (!LoadChannel(host, *channels[index], structure.channels[index], *widths[index], index,
                         error) ||
            !LinkInputs(channels, structure.channels[index], index, error)) {
            return false;
        }
    }
    pending.Commit(before);
    return true;
}

}  // namespace

bool DecodeScene(Host& host, const std::uint8_t* data, std::size_t size, std::string* error) {
    // Room runs out in the host, not in a channel: the load is undone as
    // any failed load is, and told as what it is rather than as a crash.
    try {
        return DecodeWholeScene(host, data, size, error);
    } catch (const std::bad_alloc&) {
        return Fail(error,
                    "not enough memory to load a scene of " + std::to_string(size) + " bytes");
    }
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
