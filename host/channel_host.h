// The host object that every channel reaches through DllInterface::host.
#pragma once

#include "host/platform/export.h"
#include "host/platform/guid.h"

class ChannelHost;
class Qor_Channel;
class CallJournal;  // the host's record of the calls it receives

// Shows a text to whoever runs the host.
class QOR_HOST_API ShowDebugMessage {
public:
    explicit ShowDebugMessage(ChannelHost* owner);
    // text: NUL-terminated; null is ignored.
    void operator()(const char* text);

private:
    ChannelHost* owner_;
};

class QOR_HOST_API ChannelHost {
public:
    ChannelHost();
    ChannelHost(const ChannelHost&) = delete;
    ChannelHost& operator=(const ChannelHost&) = delete;
    virtual ~ChannelHost();

    // The index-th channel of type `type` that the host holds, or null; borrowed.
    virtual Qor_Channel* GetChannelByGuid(GUID type, int index) = 0;

    ShowDebugMessage debugMessage;

    // ---- Host library side. ----

    // Where debugMessage delivers its text.
    virtual void ReceiveDebugMessage(const char* text) = 0;

    // Null when the host keeps no journal.
    CallJournal* Journal() const { return journal_; }
    // Counts the host's frames; CheckRenderCount compares with it.
    unsigned long FrameNumber() const { return frameNumber_; }

    // The host that channels constructed now attach to; null when none.
    static ChannelHost* Current();
    static void MakeCurrent(ChannelHost* host);

protected:
    CallJournal* journal_;
    unsigned long frameNumber_;
};
