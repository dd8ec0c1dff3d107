// abihost: the host library of the MSVC-ABI build, and the host-side objects
// its check program builds a world from.
//
// Why it exists beside refhost: refhost is written with the C++ standard
// library (strings, containers, files, formatting) and the MSVC-ABI build has
// none, yet the module of that build must be linked against, and driven by, a
// host library built in the same ABI, or nothing about that ABI is tested. So
// this library is the host library core (hostlib/: the channel base, the
// host object and its message, the two input channel types, the graphics
// channel, the device set-up and recorder, the block saver and loader over
// memory) and the little the check program needs beside it, declared here.
// Scene files, qorhost and the behaviour suites stay with refhost and the
// GNU builds.
#pragma once

#include <cstdint>

#include "host/channel_host.h"
#include "host/channel_type.h"
#include "host/file_io.h"
#include "host/graphics_channel.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"
#include "host/value_channels.h"
#include "hostlib/dependency_list.h"
#include "hostlib/graphics_channel.h"
#include "hostlib/host_object.h"
#include "hostlib/text_line.h"
#include "hostlib/value_inputs.h"
#include "msvc/abihost/fixed_journal.h"

namespace abihost {

// A host with one journal, at most one graphics channel, and a count of the
// messages shown through debugMessage. Made current by its constructor, so
// that channels constructed while it lives attach to it.
class QOR_HOST_API CheckHost : public HostObject {
public:
    CheckHost();
    ~CheckHost() override;

    // Answers the graphics channel for kGraphicsChannelGuid and index 0, else null.
    Qor_Channel* FindChannel(const GUID& type, int index) override;
    void ReceiveDebugMessage(const char* text) override;

    // graphics: borrowed, may be null (the host then has none).
    void UseGraphics(Qor_Channel* graphics) { graphics_ = graphics; }
    int MessageCount() const { return messageCount_; }
    // The last message shown, or "" when none was.
    const char* LastMessage() const { return lastMessage_.Text(); }
    FixedJournal& Calls() { return calls_; }
    // Starts the host's next frame (see Qor_Channel::CheckRenderCount).
    void NextFrame() { ++frameNumber_; }

private:
    FixedJournal calls_;
    Qor_Channel* graphics_;
    int messageCount_;
    TextLine lastMessage_;
};

}  // namespace abihost
