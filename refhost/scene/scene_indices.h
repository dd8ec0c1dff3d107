// refhost::SceneIndices: the index each channel of a scene is saved under,
// its place in the list being saved, for the saver's ChannelIndex.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/qor_channel.h"
#include "hostlib/block_saver.h"

namespace refhost {

// Four bytes a channel: the places in the list, sorted by the channel's
// address, found by halving. A save holds it for the whole scene, so it is
// kept to what one number a channel takes. The room is taken when it is
// made, outside every channel's save; the places are sorted, which takes
// none, the first time a channel asks for an index, so that a scene whose
// channels link no inputs never sorts them.
class SceneIndices : public hostlib::ChannelIndices {
public:
    // channels: the scene's channels in the order they are saved; borrowed
    // for the object's lifetime and not changed meanwhile.
    explicit SceneIndices(const std::vector<Qor_Channel*>& channels)
        : channels_(channels), places_(channels.size()) {}

    std::int32_t IndexOf(const Qor_Channel* channel) const override {
        if (!sorted_) {
            Sort();
        }
        const auto found =
            std::lower_bound(places_.begin(), places_.end(), channel,
                             [this](std::uint32_t place, const Qor_Channel* c) {
                                 return std::less<const Qor_Channel*>()(channels_[place], c);
                             });
        return found != places_.end() && channels_[*found] == channel
                   ? static_cast<std::int32_t>(*found)
                   : -1;
    }

private:
    void Sort() const {
        for (std::size_t index = 0; index < places_.size(); ++index) {
            places_[index] = static_cast<std::uint32_t>(index);
        }
        const std::vector<Qor_Channel*>& channels = channels_;
        std::sort(places_.begin(), places_.end(), [&channels](std::uint32_t a, std::uint32_t b) {
            return std::less<const Qor_Channel*>()(channels[a], channels[b]);
        });
        sorted_ = true;
    }

    const std::vector<Qor_Channel*>& channels_;
    // Sorted on the first IndexOf, which is const to its callers.
    mutable std::vector<std::uint32_t> places_;
    mutable bool sorted_ = false;
};

}  // namespace refhost
