// The reference host's own bookkeeping that channels rely on.

#include <gtest/gtest.h>

#include <string>

#include "host/guids.h"
#include "refhost/host.h"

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

}  // namespace
