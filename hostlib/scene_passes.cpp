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

bool RunScenePasses(SceneLoadSteps& steps) {
    const auto make = [&steps](const ChannelBlocks& chunk, std::size_t index) {
        return steps.Make(index, chunk);
    };
    const auto check = [&steps](const ChannelBlocks& chunk, std::size_t index) {
        TextLine misfit;
        const bool fit = AllBlocksFit(chunk.data, chunk.size, chunk.fileOffset,
                                      WidthsOrBase(steps.At(index).TypeRecord().typeGuid), &misfit);
        return steps.Check(index, chunk, fit ? nullptr : &misfit);
    };
    const auto load = [&steps](const ChannelBlocks& chunk, std::size_t index) {
        Qor_Channel& channel = steps.At(index);
        // Checked in the pass before; the loader refuses a block of another
        // width by itself, should the bytes have changed since.
        BlockLoader loader(chunk.data, chunk.size, WidthsOrBase(channel.TypeRecord().typeGuid),
                           chunk.fileOffset, steps.JournalHost());
        const bool loaded = channel.LoadChannel(loader, nullptr);
        return steps.Loaded(index, chunk, loader, loaded);
    };
    return EachChunk(steps, make) && EachChunk(steps, check) && EachChunk(steps, load);
}

}  // namespace hostlib
