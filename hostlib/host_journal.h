// The journal of a host while it records, from what a channel or a device
// holds of it: what every part of the host library asks before it records
// a call. Apart from the journal (call_journal.h), which knows nothing of
// the host object that keeps it, and from the host object (host_object.h),
// which asks its own member, so that no two of the three include each other.
#pragma once

#include "host/channel_host.h"
#include "hostlib/call_journal.h"
#include "hostlib/host_object.h"

// The journal of host when it is recording, else null.
inline CallJournal* RecordingJournal(const ChannelHost* host) {
    return host != nullptr ? HostObject::Of(host)->RecordingJournal() : nullptr;
}
