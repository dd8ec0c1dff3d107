// The host object every channel reaches through DllInterface::host.
#pragma once

#include "host/platform/export.h"
#include "host/platform/guid.h"

class Qor_Channel;

class QOR_HOST_API ShowDebugMessage {
public:
    // Made by the host.
    ShowDebugMessage();
    // text: NUL-terminated.
    void operator()(const char* text);

private:
    void* target_;
    int kind_;
};

class QOR_HOST_API ChannelHost {
public:
    // A channel of that type, or null.
    virtual Qor_Channel* GetChannelByGuid(GUID type, int index) = 0;

    ShowDebugMessage debugMessage;
};
