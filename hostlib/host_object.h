// HostObject: the host library's side of the host object. Every host of
// this library derives from it; ChannelHost, what channels see of it, lets
// no other class derive. It receives what debugMessage shows, keeps the
// journal and the frame count that the channel base reads, and names the
// host that channels constructed now attach to.
#pragma once

#include "host/channel_host.h"
#include "host/platform/export.h"
#include "hostlib/call_journal.h"

namespace hostlib::record_pool {
struct Pool;  // the names of a host's channels (hostlib/record_pool.h)
}  // namespace hostlib::record_pool

class QOR_HOST_API HostObject : public ChannelHost {
public:
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;
    virtual ~HostObject();

    // Journals the request, then answers what FindChannel finds. Every host
    // of this library makes the same journal line here.
    Qor_Channel* GetChannelByGuid(GUID type, int index) final;

    // Where debugMessage delivers its text (never null), after the journal
    // has recorded it.
    virtual void ReceiveDebugMessage(const char* text) = 0;
    // The index-th channel (from 0) of type that the host has; null when none.
    virtual Qor_Channel* FindChannel(const GUID& type, int index) = 0;

    // Null when the host keeps no journal.
    CallJournal* Journal() const { return journal_; }
    // The journal while it is recording, else null: what the host object
    // asks before it records a call (the other parts ask through
    // hostlib/host_journal.h).
    CallJournal* RecordingJournal() const {
        return journal_ != nullptr && journal_->IsRecording() ? journal_ : nullptr;
    }
    // The names of the channels made while this host was current: they go
    // with the host. Null when no storage could be had for the pool; the
    // names then go into the shared pool.
    hostlib::record_pool::Pool* Names() const { return names_; }
    // Counts the host's frames, modulo 2^32 on every platform, so that a
    // channel's stamp and its last frame, which are 32 bits wide, compare
    // with it alike everywhere; CheckRenderCount compares with it.
    unsigned long FrameNumber() const { return frameNumber_; }

    // The host that channels constructed now attach to; null when none.
    static HostObject* Current();
    static void MakeCurrent(HostObject* host);

    // The host object behind what a channel holds; null for null. Sound
    // because HostObject is the only class that may derive from ChannelHost.
    static HostObject* Of(ChannelHost* host) { return static_cast<HostObject*>(host); }
    static const HostObject* Of(const ChannelHost* host) {
        return static_cast<const HostObject*>(host);
    }

protected:
    HostObject();

    CallJournal* journal_;
    unsigned long frameNumber_;

private:
    hostlib::record_pool::Pool* names_;
};
