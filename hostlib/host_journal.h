// The journal of a host while it records: what every part of the host
// library asks before it records a call. Apart from the journal itself
// (call_journal.h), which knows nothing of the host object that keeps it,
// so that the host object and the journal do not include each other.
#pragma once

#include "host/channel_host.h"
#include "hostlib/call_journal.h"
#include "hostlib/host_object.h"

// The journal of host when it is recording, else null.
inline CallJournal* RecordingJournal(const ChannelHost* host) {
    CallJournal* journal = host != nullptr ? HostObject::Of(host)->Journal() : nullptr;
    return journal != nullptr && journal->IsRecording() ? journal : nullptr;
}
