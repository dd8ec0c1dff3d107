// The reference host's own bookkeeping that channels rely on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/guids.h"
#include "refhost/host/host.h"

namespace {

TEST(ReferenceHost, CreatesChannelsAttachedToItselfWhicheverHostIsCurrent) {
    refhost::Host first;
    refhost::Host second;  // now the current host
    std::string error;
    Qor_Channel* input = first.Create(kValueChannelGuid, &error);
    ASSERT_NE(input, nullptr) << error;
    EXPECT_EQ(input->host, &first);
    EXPECT_EQ(HostObject::Current(), &second);
}

TEST(ReferenceHost, CheckRenderCountAnswersTrueOncePerFrame) {
    struct Probe : Qor_Channel {
        using Qor_Channel::CheckRenderCount;
    };
    refhost::Host host;
    Probe probe;
    EXPECT_TRUE(probe.CheckRenderCount());
    EXPECT_FALSE(probe.CheckRenderCount());
    host.BeginFrame();
    EXPECT_TRUE(probe.CheckRenderCount());
    EXPECT_FALSE(probe.CheckRenderCount());
}

// The frame count wraps at 2^32 on every platform, and the wrap changes
// nothing: a channel made in any frame, the one after 2^32 - 1 included,
// answers true once in it, and a stamp is the frame it was set in.
TEST(ReferenceHost, FramesCountAcrossTheWrapAsAnyOthers) {
    struct Probe : Qor_Channel {
        using Qor_Channel::CheckRenderCount;
    };
    refhost::Host host;
    host.StartFramesAt(0xFFFFFFFEul);
    Probe before;  // made in frame 2^32 - 2, asked in every frame
    std::vector<unsigned long> frames;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(host.FrameNumber());
        frames.push_back(host.FrameNumber());
        Probe made;  // made in this frame
        EXPECT_TRUE(made.CheckRenderCount());
        EXPECT_FALSE(made.CheckRenderCount());
        EXPECT_TRUE(before.CheckRenderCount());
        EXPECT_FALSE(before.CheckRenderCount());
        made.SetTimeStamp();
        EXPECT_EQ(made.GetTimeStamp(), host.FrameNumber());
        host.BeginFrame();
    }
    EXPECT_EQ(frames, (std::vector<unsigned long>{0xFFFFFFFEul, 0xFFFFFFFFul, 0, 1}));
    // A channel made before the wrap and first asked after it.
    host.StartFramesAt(0xFFFFFFFFul);
    Probe late;
    host.BeginFrame();
    EXPECT_TRUE(late.CheckRenderCount());
    EXPECT_FALSE(late.CheckRenderCount());
}

}  // namespace
