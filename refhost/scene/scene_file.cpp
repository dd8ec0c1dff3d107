// Writing a host's channels into a scene file and creating them again from one.

#include "refhost/scene/scene_file.h"

#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "hostlib/record_pool.h"
#include "hostlib/scene_passes.h"
#include "refhost/scene/block_layout.h"
#include "refhost/scene/scene_chunks.h"
#include "refhost/scene/scene_indices.h"
#include "refhost/scene/scene_structure.h"

namespace refhost {

namespace {

using block_layout::AtOffset;
using hostlib::Piece;
using scene_structure::ChannelChunk;
using scene_structure::Fail;

std::string Described(const Qor_Channel& channel, std::size_t index) {
    return "channel " + std::to_string(index) + " (\"" + channel.ChannelName() + "\")";
}

// A load in progress: the channels it made so far, which follow the ones
// the host held before in host.Channels(), undone unless committed. Undoing
// and committing take no memory and cannot fail: an undo runs while a
// failure to find room unwinds. Both rely on what a load links: only the
// scene's channels (the new ones and the graphics channel) to each other.
class PendingLoad {
public:
    explicit PendingLoad(Host& host) : host_(host), firstNew_(host.Channels().size()) {
        if (Qor_Channel* graphics = host.Graphics()) {
            // Loading may rename the graphics channel and link its slots; a
            // failed load gives back its base data as it was.
            graphicsBefore_.emplace(*graphics);
        }
    }
    PendingLoad(const PendingLoad&) = delete;
    PendingLoad& operator=(const PendingLoad&) = delete;
    ~PendingLoad() {
        if (committed_) {
            return;
        }
        host_.DeleteFrom(firstNew_);
        if (graphicsBefore_.has_value() && host_.Graphics() != nullptr) {
            static_cast<Qor_Channel&>(*host_.Graphics()) = *graphicsBefore_;
        }
    }

    // Where the channels made by this load start in host.Channels().
    std::size_t FirstNew() const { return firstNew_; }

    // Keeps the new channels and deletes the ones the host held before but
    // its graphics channel, newest first.
    void Commit() noexcept {
        committed_ = true;
        host_.DeleteBefore(firstNew_);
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
    // Whether index stands for the host's graphics channel, which it held before the load.
    bool IsGraphics(std::size_t index) const { return index == graphicsIndex_; }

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
    Piece typeBlock;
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
    std::memcpy(&type, typeBlock.payload, sizeof type);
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

static_assert(BlockSource::kMostLinks == Qor_Channel::kMaxChildSlots,
              "a loader keeps a link for every slot a channel may have");

// What a channel's loader recorded, once the channel's LoadChannel answered
// loaded: false, with *error set, unless the load was whole. The links the
// channel read stay on the loader, which LinkInputs reads them from.
bool LoadedWhole(const Qor_Channel& channel, const ChannelChunk& chunk,
                 const hostlib::BlockLoader& loader, bool loaded, std::size_t index,
                 std::string* error) {
    if (loader.Intact() && loaded) {
        return true;
    }
    if (loader.RanOutOfRoom()) {
        // Undone and told as any other load that ran out of room.
        throw std::bad_alloc();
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
    // The base noted what it refused, if anything: the rest is the channel's own.
    TextLine why;
    return Fail(error, where + " did not load: " + loader.AddBaseFault(why).Text());
}

// Why a block of the chunk at chunkOffset is not one its channel's type
// stores, at its width, as AllBlocksFit told it: a type the host knows no
// widths for may carry the base data alone. Answers false, with *error set.
bool TellMisfit(const Qor_Channel& channel, std::size_t chunkOffset, const TextLine& why,
                std::size_t index, std::string* error) {
    const GUID& type = channel.TypeRecord().typeGuid;
    return Fail(error, Described(channel, index) + " in the chunk" + AtOffset(chunkOffset) + ": " +
                           why.Text() +
                           (hostlib::KnownBlockWidths(type) != nullptr
                                ? ""
                                : " (the host knows no blocks of type " + GuidText(type) +
                                      " beyond the base data)"));
}

// Why the link to target a channel read for slot cannot be made; empty
// when it can.
std::string LinkFault(const SceneChannels& channels, const ChannelChunk& chunk, std::size_t index,
                      std::int32_t target, int slot) {
    const Qor_Channel& channel = *channels.At(index);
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
    Piece linkBlock;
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

// Checks every link the loaded channel at index read, as its loader kept
// them, and makes it. A load that fails later deletes the channels it made,
// links and all, and gives the graphics channel back its base data, so a
// link made early is never left behind.
bool LinkInputs(const SceneChannels& channels, Qor_Channel& channel, const ChannelChunk& chunk,
                std::size_t index, const hostlib::BlockLoader& loader, std::string* error) {
    // A channel this load made has every slot empty: only the graphics
    // channel, which the host held before, can hold a link to clear.
    const bool held = channels.IsGraphics(index);
    const int slotCount = channel.ChildCreationCount();
    for (int slot = 0; slot < slotCount; ++slot) {
        const std::int32_t target = loader.LoadedLink(slot);
        if (target == -1) {
            if (held) {
                channel.LinkChild(slot, nullptr);
            }
            continue;
        }
        std::string fault = LinkFault(channels, chunk, index, target, slot);
        if (!fault.empty()) {
            return Fail(error, fault);
        }
        channel.LinkChild(slot, channels.At(static_cast<std::size_t>(target)));
    }
    return true;
}

}  // namespace

namespace scene_structure {

namespace {

// Puts a scene's chunks into a sink, counting the bytes put, and nothing
// more once the scene would pass its limit: from then on it only counts.
class ChunkWriter {
public:
    ChunkWriter(SceneSink& sink, std::uint64_t limit, std::string* error)
        : sink_(sink), error_(error), limit_(limit) {}

    // The header chunk of a scene of count channels.
    bool Header(std::size_t count) {
        std::vector<std::uint8_t> header;
        block_layout::AppendU32(header, kVersion);
        block_layout::AppendU32(header, static_cast<std::uint32_t>(count));
        return Chunk(kHeaderTag, header.data(), header.size());
    }

    // payload may be null when the chunk does not fit (Fits): it is then
    // counted only.
    bool Chunk(const char* tag, const std::uint8_t* payload, std::size_t count) {
        std::uint8_t head[hostlib::kBlockHeaderSize];
        std::memcpy(head, tag, hostlib::kTagSize);
        hostlib::WriteU32(head + hostlib::kTagSize, static_cast<std::uint32_t>(count));
        if (!Fits(count)) {
            over_ = true;
        }
        return Take(head, sizeof head) && Take(payload, count);
    }

    // Whether a chunk of count bytes still fits under the limit.
    bool Fits(std::size_t count) const {
        return !over_ && hostlib::kBlockHeaderSize + std::uint64_t{count} <= limit_ - put_;
    }
    // True once a chunk did not fit: nothing more is put.
    bool Over() const { return over_; }
    std::uint64_t Put() const { return put_; }

private:
    bool Take(const std::uint8_t* data, std::size_t count) {
        std::string why;
        if (!over_ && !sink_.Put(data, count, &why)) {
            return Fail(error_, why);
        }
        put_ += count;
        return true;
    }

    SceneSink& sink_;
    std::string* error_;
    std::uint64_t limit_;
    std::uint64_t put_ = 0;
    bool over_ = false;
};

// Keeps the journal from recording while it lives, as when a channel is
// saved a second time: a trace shows each channel's save once.
class QuietJournal {
public:
    explicit QuietJournal(RecordedJournal& journal)
        : journal_(journal), recording_(journal.IsRecording()) {
        journal_.Stop();
    }
    QuietJournal(const QuietJournal&) = delete;
    QuietJournal& operator=(const QuietJournal&) = delete;
    ~QuietJournal() {
        if (recording_) {
            journal_.Start();
        }
    }

private:
    RecordedJournal& journal_;
    bool recording_;
};

// Saves channel, the scene's channel index, into saver; false, with *error
// set, when it did not save whole.
bool SaveInto(hostlib::BlockSaver& saver, Qor_Channel& channel, std::size_t index,
              std::string* error) {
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
    return true;
}

}  // namespace

bool EncodeSavedInto(const std::vector<std::vector<std::uint8_t>>& channels, SceneSink& sink,
                     std::uint64_t limit, std::uint64_t* size, std::string* error) {
    ChunkWriter writer(sink, limit, error);
    if (!writer.Header(channels.size())) {
        return false;
    }
    for (const std::vector<std::uint8_t>& channel : channels) {
        if (!writer.Chunk(kChannelTag, channel.data(), channel.size())) {
            return false;
        }
    }
    if (size != nullptr) {
        *size = writer.Put();
    }
    return true;
}

bool EncodeInto(Host& host, const hostlib::ChannelIndices& indices, SceneSink& sink,
                std::uint64_t limit, std::uint64_t* size, std::string* error) {
    const std::vector<Qor_Channel*>& channels = host.Channels();
    ChunkWriter writer(sink, limit, error);
    if (!writer.Header(channels.size())) {
        return false;
    }
    // Under a limit a channel is held whole at first only up to a window: a
    // larger one is sized, then saved again if it fits, so that the channel
    // that takes a scene over its limit takes no room for its bytes.
    const std::size_t held = limit == kNoLimit ? static_cast<std::size_t>(-1) : kSceneWriteWindow;
    hostlib::BlockSaver saver(&host);
    saver.UseChannelIndices(&indices);
    for (std::size_t index = 0; index < channels.size(); ++index) {
        Qor_Channel& channel = *channels[index];
        saver.HoldAtMost(writer.Over() ? 0 : held);
        if (!SaveInto(saver, channel, index, error)) {
            return false;
        }
        if (!saver.Whole() && writer.Fits(saver.Size())) {
            const std::size_t sized = saver.Size();
            saver.HoldAtMost(static_cast<std::size_t>(-1));
            const QuietJournal quiet(host.Calls());
            if (!SaveInto(saver, channel, index, error)) {
                return false;
            }
            if (saver.Size() != sized) {
                return Fail(error, Described(channel, index) + " did not save: it saved " +
                                       std::to_string(sized) + " bytes, then " +
                                       std::to_string(saver.Size()) + " when saved again");
            }
        }
        if (!writer.Chunk(kChannelTag, saver.Whole() ? saver.Bytes() : nullptr, saver.Size())) {
            return false;
        }
    }
    if (size != nullptr) {
        *size = writer.Put();
    }
    return true;
}

}  // namespace scene_structure

namespace {

// Keeps what it is put in a vector.
class BytesSink : public scene_structure::SceneSink {
public:
    bool Put(const std::uint8_t* data, std::size_t size, std::string* /*error*/) override {
        if (size > 0) {
            bytes.insert(bytes.end(), data, data + size);
        }
        return true;
    }

    std::vector<std::uint8_t> bytes;
};

}  // namespace

bool EncodeScene(Host& host, std::vector<std::uint8_t>& bytes, std::string* error) {
    return scene_structure::UnlessOutOfRoom(
        error, scene_structure::kOutOfRoomSaving,
        [&] {
            const SceneIndices indices(host.Channels());
            BytesSink sink;
            if (!scene_structure::EncodeInto(host, indices, sink, scene_structure::kNoLimit,
                                             nullptr, error)) {
                return false;
            }
            bytes.swap(sink.bytes);
            return true;
        },
        [] {
            return std::string(
                "the host library (refhost) ran out of memory while encoding the scene");
        });
}

namespace {

// Why a load failed: a fault of the scene, or the file's own (it could not
// be read), whose text names the file already.
struct DecodeFault {
    std::string text;
    bool unreadable = false;
};

// The steps of the passes hostlib::RunScenePasses makes over a scene file,
// each over the file once more, so that no more than one chunk of it need be
// held.
class SceneReading final : public hostlib::SceneLoadSteps {
public:
    SceneReading(Host& host, scene_structure::ChannelPass& pass, SceneChannels& channels,
                 DecodeFault* fault)
        : host_(host), pass_(pass), channels_(channels), fault_(fault) {}

    bool Start() override {
        if (!pass_.Start(&fault_->text)) {
            fault_->unreadable = true;
            return false;
        }
        return true;
    }
    bool Next(hostlib::ChannelBlocks* chunk, std::size_t* index) override {
        if (!pass_.Next(&chunk_)) {
            return false;
        }
        *chunk = {chunk_.payload.Data(), chunk_.payload.Size(), chunk_.payload.FileOffset()};
        *index = pass_.Index();
        return true;
    }
    bool Whole() override { return pass_.Whole(&fault_->text, &fault_->unreadable); }

    Qor_Channel* Make(std::size_t index, const hostlib::ChannelBlocks& /*chunk*/) override {
        const bool graphicsBefore = graphicsTaken_;
        Qor_Channel* channel = ChannelFor(host_, chunk_, graphicsTaken_, &fault_->text);
        if (channel != nullptr && graphicsTaken_ && !graphicsBefore) {
            channels_.GraphicsAt(index);
        }
        return channel;
    }
    Qor_Channel& At(std::size_t index) override { return *channels_.At(index); }
    bool Misfit(std::size_t index, std::size_t blocksOffset, const TextLine& why) override {
        return TellMisfit(At(index), blocksOffset - hostlib::kBlockHeaderSize, why, index,
                          &fault_->text);
    }
    bool Loaded(std::size_t index, Qor_Channel& channel, const hostlib::ChannelBlocks& /*chunk*/,
                const hostlib::BlockLoader& loader, bool loaded) override {
        // A whole load, as mostly, goes straight to its links.
        const bool whole = (loader.Intact() && loaded) ||
                           LoadedWhole(channel, chunk_, loader, loaded, index, &fault_->text);
        return whole && LinkInputs(channels_, channel, chunk_, index, loader, &fault_->text);
    }
    ChannelHost* JournalHost() override { return &host_; }

private:
    Host& host_;
    scene_structure::ChannelPass& pass_;
    SceneChannels& channels_;
    DecodeFault* fault_;
    ChannelChunk chunk_;  // the one the pass met last
    bool graphicsTaken_ = false;
};

// The structure is checked whole, then the passes make every channel,
// checking its chunk's widths, and load and link each.
bool DecodeChunks(Host& host, ChunkSource& source, DecodeFault* fault) {
    scene_structure::Structure structure;
    if (!scene_structure::Check(source, false, structure, &fault->text)) {
        fault->unreadable = structure.unreadable;
        return false;
    }
    const std::size_t count = structure.channelCount;
    host.ReserveChannels(count);
    // Before the pending load, so that a refused load's names go after its channels.
    hostlib::record_pool::NamesSince names(host.Names());
    PendingLoad pending(host);
    SceneChannels channels(host, pending.FirstNew(), count);
    scene_structure::ChannelPass pass(source, count);
    SceneReading reading(host, pass, channels, fault);
    if (!hostlib::RunScenePasses(reading)) {
        return false;
    }
    pending.Commit();
    names.Keep();
    return true;
}

}  // namespace

// Room runs out in the host, not in a channel: the load is undone as any
// failed load is, and told as what it is rather than as a crash.
bool DecodeScene(Host& host, const std::uint8_t* data, std::size_t size, std::string* error) {
    return scene_structure::UnlessOutOfRoom(
        error, scene_structure::kOutOfRoomLoading,
        [&] {
            MemoryChunks source(data, size);
            DecodeFault fault;
            return DecodeChunks(host, source, &fault) || Fail(error, fault.text);
        },
        [&] { return scene_structure::OutOfRoomLoading(std::to_string(size) + " bytes"); });
}

bool LoadScene(Host& host, const std::string& path, std::string* error) {
    return scene_structure::UnlessOutOfRoom(
        error, scene_structure::kOutOfRoomLoading,
        [&] {
            FileChunks source;
            if (!source.Open(path, error)) {
                return false;
            }
            DecodeFault fault;
            return DecodeChunks(host, source, &fault) ||
                   Fail(error, fault.unreadable ? fault.text : path + ": " + fault.text);
        },
        [&] { return scene_structure::OutOfRoomLoading(path); });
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
