// The journal of the MSVC-ABI host library: one short line for each call the
// host and its channels receive, in order, so that the check program can
// compare sequences with tables. Fixed capacity; lines past it are counted
// but not kept.
#pragma once

#include "host/channel_host.h"
#include "host/platform/export.h"
#include "host/platform/guid.h"
#include "hostlib/host_object.h"
#include "msvc/abihost/text_line.h"

class QOR_HOST_API CallJournal {
public:
    static constexpr int kCapacity = 64;

    CallJournal() : recording_(false), count_(0) {}

    void Start() { recording_ = true; }
    void Stop() { recording_ = false; }
    bool IsRecording() const { return recording_; }
    void Clear() { count_ = 0; }

    void Record(const TextLine& line);
    void Record(const char* text);
    // Lines recorded since the last Clear, kept or not.
    int Count() const { return count_; }
    // index: 0 to Count() - 1; "" for a line past the capacity.
    const char* Line(int index) const;

private:
    bool recording_;
    int count_;
    TextLine lines_[kCapacity];
};

// The journal of host when it is recording, else null.
inline CallJournal* RecordingJournal(const ChannelHost* host) {
    CallJournal* journal = host != nullptr ? HostObject::Of(host)->Journal() : nullptr;
    return journal != nullptr && journal->IsRecording() ? journal : nullptr;
}

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case.
inline TextLine& AddGuid(TextLine& line, const GUID& guid) {
    line.Add("{").AddHex(guid.Data1, 8).Add("-").AddHex(guid.Data2, 4).Add("-");
    line.AddHex(guid.Data3, 4).Add("-");
    for (int i = 0; i < 8; ++i) {
        line.AddHex(guid.Data4[i], 2);
        if (i == 1) {
            line.Add("-");
        }
    }
    return line.Add("}");
}
