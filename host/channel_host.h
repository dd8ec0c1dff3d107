// The host object that every channel reaches through DllInterface::host.
//
// A channel type calls exactly two things on it: GetChannelByGuid, the first
// entry of its table of virtual operations, and debugMessage, the member that
// follows the table pointer. Everything else about the host object belongs
// to the host library (hostlib/host_object.h), whose HostObject is the only
// class that derives from ChannelHost.
#pragma once

#include "host/platform/export.h"
#include "host/platform/guid.h"

class ChannelHost;
class HostObject;
class Qor_Channel;

// Shows a text to whoever runs the host.
class QOR_HOST_API ShowDebugMessage {
public:
    // Called by channels. text: NUL-terminated; null is ignored.
    void operator()(const char* text);

private:
    // Made only as ChannelHost::debugMessage, for the host object it belongs to.
    friend class ChannelHost;
    explicit ShowDebugMessage(HostObject* owner);

    HostObject* owner_;
};

class QOR_HOST_API ChannelHost {
public:
    // The index-th channel of type `type` that the host holds, or null;
    // borrowed. Called by channels, during construction.
    virtual Qor_Channel* GetChannelByGuid(GUID type, int index) = 0;

    ShowDebugMessage debugMessage;

    ChannelHost(const ChannelHost&) = delete;
    ChannelHost& operator=(const ChannelHost&) = delete;

protected:
    // Host objects are the host library's and are never deleted through
    // this class.
    ~ChannelHost() = default;

private:
    friend class HostObject;
    explicit ChannelHost(HostObject* self);
};
