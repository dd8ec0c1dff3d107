// The host's deletion of many channels at once, as a scene load uses it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refhost/host/host.h"

namespace {

using Names = std::vector<std::string>;

// Notes its name in ended when it is deleted.
class NotingChannel : public Qor_Channel {
public:
    NotingChannel(const char* name, Names& ended) : name_(name), ended_(ended) {
        // Two child slots, so that the test below can link children 0 and 1 of one channel.
        SetChildCreationCount(2);
    }
    // A copy would note the same name a second time when it ended.
    NotingChannel(const NotingChannel&) = delete;
    NotingChannel& operator=(const NotingChannel&) = delete;
    ~NotingChannel() override { ended_.push_back(name_); }

private:
    std::string name_;
    // Held by reference: the vector must outlive the channel, so each test declares ended before
    // the host.
    Names& ended_;
};

TEST(HostDelete, ManyAtOnceUnlinksThemEverywhereAndEndsThemInTheOrderGiven) {
    Names ended;
    refhost::Host host;
    Qor_Channel* first = host.Adopt(new NotingChannel("first", ended), ChannelType());
    Qor_Channel* second = host.Adopt(new NotingChannel("second", ended), ChannelType());
    Qor_Channel* third = host.Adopt(new NotingChannel("third", ended), ChannelType());
    first->LinkChild(0, second);
    third->LinkChild(0, first);
    third->LinkChild(1, second);
    NotingChannel foreign("foreign", ended);  // not the host's

    // The newer channel comes first, so the order given differs from the order of adoption. The
    // null, the second mention of second and the foreign channel must be passed over; foreign
    // lives on the stack, and deleting it would be undefined.
    host.Delete(std::vector<Qor_Channel*>{second, first, nullptr, second, &foreign});

    // Read while foreign is still alive, since its own end adds a name too.
    EXPECT_EQ(ended, (Names{"second", "first"}));
    EXPECT_EQ(third->LinkedChild(0), nullptr);
    EXPECT_EQ(third->LinkedChild(1), nullptr);
    EXPECT_EQ(host.Channels(), (std::vector<Qor_Channel*>{host.Graphics(), third}));
}

TEST(HostDelete, AllButGraphicsEndsTheNewestFirst) {
    Names ended;
    refhost::Host host;
    for (const char* name : {"first", "second", "third"}) {
        host.Adopt(new NotingChannel(name, ended), ChannelType());
    }
    host.DeleteAllButGraphics();
    EXPECT_EQ(ended, (Names{"third", "second", "first"}));
    EXPECT_EQ(host.Channels(), (std::vector<Qor_Channel*>{host.Graphics()}));
}

}  // namespace
