#include "hostlib/scene_passes.h"

#include "host/qor_channel.h"

namespace hostlib {

namespace {

// One pass: visit(chunk, index) for each channel chunk, false to stop.
template <typename Visit>
bool EachChunk(SceneLoadSteps& steps, Visit visit) {
    if (!steps.Start()) {
        return false;
    }
    ChannelBlocks chunk = {nullptr, 0, 0};
    std::size_t index = 0;
    while (steps.Next(&chunk, &index)) {
        if (!visit(chunk, index)) {
            return false;
        }
    }
    return steps.Whole();
}

}  // namespace

const BlockWidthTable& WidthsOrBase(const GUID& type) {
    const BlockWidthTable* known = KnownBlockWidths(type);
    return known != nullptr ? *known : BaseOnlyBlockWidths();
}

namespace {

// WidthsOrBase with the last type it was asked for remembered: a scene's
// channels are mostly of one type.
class TypeWidths {
public:
    const BlockWidthTable& Of(const GUID& type) {
        if (widths_ == nullptr || !SameGuid(type, type_)) {
            type_ = type;
            widths_ = &WidthsOrBase(type);
        }
        return *widths_;
    }

private:
    GUID type_ = {};
    const BlockWidthTable* widths_ = nullptr;
};

}  // namespace

bool RunScenePasses(SceneLoadSteps& steps) {
    // The first misfit is kept until every channel is made, so that the
    // widths take no pass over the file of their own.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t misfitIndex = kNone;
    std::size_t misfitOffset = 0;
    TextLine misfit;
    // One memo of the layout that fit last, for every walk of both passes.
    FitMemo fits;
    TypeWidths widths;
    const auto make = [&](const ChannelBlocks& chunk, std::size_t index) {
        const Qor_Channel* channel = steps.Make(index, chunk);
        if (channel == nullptr) {
            return false;
        }
        if (misfitIndex == kNone &&
            !AllBlocksFit(chunk.data, chunk.size, chunk.fileOffset,
                          widths.Of(channel->TypeRecord().typeGuid), &misfit, &fits)) {
            misfitIndex = index;
            misfitOffset = chunk.fileOffset;
        }
        return true;
    };
    ChannelHost* const journalHost = steps.JournalHost();
    const auto load = [&steps, &fits, &widths, journalHost](const ChannelBlocks& chunk,
                                                            std::size_t index) {
        Qor_Channel& channel = steps.At(index);
        // Checked as it was made; the loader refuses a block of another
        // width by itself, should the bytes have changed since.
        BlockLoader loader(chunk.data, chunk.size, widths.Of(channel.TypeRecord().typeGuid),
                           chunk.fileOffset, journalHost, &fits);
        const bool loaded = channel.LoadChannel(loader, nullptr);
        return steps.Loaded(index, channel, chunk, loader, loaded);
    };
    if (!EachChunk(steps, make)) {
        return false;
    }
    if (misfitIndex != kNone) {
        return steps.Misfit(misfitIndex, misfitOffset, misfit);
    }
    return EachChunk(steps, load);
}

}  // namespace hostlib
