// refhost::SceneIndices: the index each channel of a scene is saved under,
// its place in the list being saved, for the saver's ChannelIndex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/qor_channel.h"
#include "hostlib/block_saver.h"

namespace refhost {

class SceneIndices : public hostlib::ChannelIndices {
public:
    // channels: the scene's channels in the order they are saved.
    explicit SceneIndices(const std::vector<Qor_Channel*>& channels) {
        indices_.reserve(channels.size());
        for (std::size_t index = 0; index < channels.size(); ++index) {
            indices_.emplace(channels[index], static_cast<std::int32_t>(index));
        }
    }

    std::int32_t IndexOf(const Qor_Channel* channel) const override {
        const auto found = indices_.find(channel);
        return found != indices_.end() ? found->second : -1;
    }

private:
    std::unordered_map<const Qor_Channel*, std::int32_t> indices_;
};

}  // namespace refhost
