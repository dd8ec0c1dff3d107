// The passes of a scene load, shared by both host libraries' scene readers:
// every channel is made and its chunk's blocks checked against the widths of
// its type, then each channel loads from its blocks and its inputs are
// linked (all were made before, so every link can be checked against its
// target's type). The copy a channel asks for carries no size, so no channel
// loads before every chunk is known to fit. A pass ends at the first fault;
// a chunk whose channel cannot be made is told before any misfit. Free of
// the C++ standard library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_widths.h"

class ChannelHost;
class Qor_Channel;

namespace hostlib {

// One channel chunk's blocks, as a pass meets them: borrowed until the next.
struct ChannelBlocks {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t fileOffset;  // of the first block
};

// What a host does at each step of the passes; each step answers false, with
// the host's own account of why kept by the host, to end the load.
class QOR_HOST_API SceneLoadSteps {
public:
    SceneLoadSteps(const SceneLoadSteps&) = delete;
    SceneLoadSteps& operator=(const SceneLoadSteps&) = delete;
    virtual ~SceneLoadSteps() = default;

    // A pass over the channel chunks in scene order: Start, Next until it
    // answers false (*index: the chunk's scene index), then Whole, which
    // says whether the pass met every chunk.
    virtual bool Start() = 0;
    virtual bool Next(ChannelBlocks* chunk, std::size_t* index) = 0;
    virtual bool Whole() = 0;

    // Makes the channel of chunk index (or gives it one the host holds)
    // and answers it; null ends the load.
    virtual Qor_Channel* Make(std::size_t index, const ChannelBlocks& chunk) = 0;
    // The channel Make gave chunk index.
    virtual Qor_Channel& At(std::size_t index) = 0;
    // Told, once every channel is made, of the first chunk in scene order
    // holding a block that does not fit its channel's widths: blocksOffset
    // is where its blocks start in the file, why AllBlocksFit's account.
    virtual bool Misfit(std::size_t index, std::size_t blocksOffset, const TextLine& why) = 0;
    // After the LoadChannel of channel, Make's for chunk index, answered
    // loaded: looks at what its loader recorded and links its inputs.
    virtual bool Loaded(std::size_t index, Qor_Channel& channel, const ChannelBlocks& chunk,
                        const BlockLoader& loader, bool loaded) = 0;
    // Whose journal records the loaders' calls; may be null. Asked once,
    // before the passes.
    virtual ChannelHost* JournalHost() = 0;

protected:
    SceneLoadSteps() = default;
};

// The widths of the blocks a channel of type stores: the base data's alone
// for a type the host knows no widths for.
QOR_HOST_API const BlockWidthTable& WidthsOrBase(const GUID& type);

// Runs the passes. False as soon as a step answers false.
QOR_HOST_API bool RunScenePasses(SceneLoadSteps& steps);

}  // namespace hostlib
