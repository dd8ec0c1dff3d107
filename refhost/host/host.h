// refhost::Host: the reference host. It owns its channels, creates input
// channels from the slot declarations of the channels it holds, counts frames,
// collects debug messages and keeps the call journal.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/channel_host.h"
#include "host/channel_type.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"
#include "hostlib/graphics_channel.h"
#include "hostlib/host_object.h"
#include "hostlib/recording_device.h"
#include "refhost/host/recorded_journal.h"

#if defined(_WIN32)
#include "refhost/host/real_device.h"
#endif

namespace refhost {

struct HostOptions {
    // Without one, GetChannelByGuid answers null for the graphics type.
    bool graphicsChannel = true;
    // Without one, the graphics channel answers null for its device. With
    // one, the graphics channel's device is a RecordingDevice; in the Windows
    // build that passes every call on to a real device that the host creates
    // (when one can be had: see Host::RealDevice).
    bool device = true;
};

// Makes a host current for the channels constructed within its lifetime,
// and gives the previous current host back.
class ScopedCurrentHost {
public:
    explicit ScopedCurrentHost(HostObject* host) : previous_(HostObject::Current()) {
        HostObject::MakeCurrent(host);
    }
    ScopedCurrentHost(const ScopedCurrentHost&) = delete;
    ScopedCurrentHost& operator=(const ScopedCurrentHost&) = delete;
    ~ScopedCurrentHost() { HostObject::MakeCurrent(previous_); }

private:
    HostObject* previous_;
};

class QOR_HOST_API Host : public HostObject {
public:
    // Makes itself the current host; channels constructed from now on attach to it.
    explicit Host(HostOptions options = HostOptions());
    // Deletes every channel it still owns, newest first, through the virtual
    // destructor. A module whose channels it holds must still be loaded.
    ~Host() override;

    void ReceiveDebugMessage(const char* text) override;
    // In the order the host holds its channels.
    Qor_Channel* FindChannel(const GUID& type, int index) override;

    // Starts the next frame: every channel's CheckRenderCount answers true
    // once more. The count wraps from 2^32 - 1 to 0 on every platform.
    void BeginFrame() { frameNumber_ = (frameNumber_ + 1) & kFrameMask; }
    // Makes frame (modulo 2^32) the current frame, as if the host had
    // counted up to it: for showing what a long-running host meets.
    void StartFramesAt(unsigned long frame) { frameNumber_ = frame & kFrameMask; }

    RecordedJournal& Calls() { return journalStorage_; }
    const std::vector<std::string>& Messages() const { return messages_; }
    // Messages that could not be kept for want of memory.
    std::size_t LostMessages() const { return lostMessages_; }
    // Each message is also written to out (borrowed; null: none).
    void EchoMessages(std::FILE* out) { messageEcho_ = out; }

    // ---- Channels ----

    using Factory = std::function<Qor_Channel*()>;
    // Lets the host create channels of type.typeGuid (for input slots and
    // scene files). factory answers a new channel or null; a later
    // registration of the same type replaces the earlier one.
    void RegisterType(const ChannelType& type, Factory factory);
    // The registered type record for typeGuid, or null.
    const ChannelType* FindType(const GUID& typeGuid) const;

    // Takes ownership of channel (may be null: then null is answered) and
    // gives it type as its type record.
    Qor_Channel* Adopt(Qor_Channel* channel, const ChannelType& type);
    // Creates and adopts a channel of a registered type, constructed with this
    // host current whichever host is current otherwise. Null, with *error
    // (may be null) naming the type, when the type is unknown or its factory
    // answers null.
    Qor_Channel* Create(const GUID& typeGuid, std::string* error);
    // Creates an input for every declared slot of channel that is empty,
    // names it after the slot's display name and links it. False, with
    // *error set, when a declared type cannot be created; the slots done so
    // far stay linked.
    bool CreateInputs(Qor_Channel& channel, std::string* error);
    // Makes room for count more channels, so that adopting them takes no
    // further room for the host's own lists.
    void ReserveChannels(std::size_t count);
    // Unlinks channel from every slot and deletes it. A channel the host
    // does not own is left alone.
    void Delete(Qor_Channel* channel);
    // Unlinks every one of channels from every slot and deletes them, in
    // the order given. Channels the host does not own, null and repeats are
    // left alone. Takes one pass over the host's channels, however many go.
    void Delete(const std::vector<Qor_Channel*>& channels);
    // Deletes every channel but the graphics channel, newest first.
    void DeleteAllButGraphics();
    // Deletes the channels from position first of Channels() on, newest
    // first, after emptying their slots. Takes no memory and cannot fail,
    // so that it can undo what a failed load made while a failure unwinds.
    // The caller vouches that no channel before first links one of them.
    void DeleteFrom(std::size_t first) noexcept;
    // Deletes the channels before position first of Channels() but the
    // graphics channel, newest first, after emptying their slots and every
    // slot of the graphics channel that links one of them. Takes no memory
    // and cannot fail. The caller vouches that no channel from first on
    // links one of them.
    void DeleteBefore(std::size_t first) noexcept;

    const std::vector<Qor_Channel*>& Channels() const { return channelOrder_; }
    // The host's graphics channel, or null when it was made without one.
    hostlib::DeviceGraphicsChannel* Graphics() const { return graphics_; }
    // The device the graphics channel was given at construction, or null.
    IDirect3DDevice8* HostDevice() const { return device_; }
    // The device that records what the graphics channel's device receives,
    // or null when the host was made without a device.
    hostlib::RecordingDevice* Recorder() const { return recorder_.get(); }
#if defined(_WIN32)
    // The real device behind the recorder, or null when the host was made
    // without a device or none could be created; then DeviceError() says why.
    hostlib::WindowsDevice* RealDevice() const { return realDevice_.get(); }
    const std::string& DeviceError() const { return deviceError_; }
    // The size of the real device's back buffer.
    static constexpr int kDeviceWidth = 64;
    static constexpr int kDeviceHeight = 64;
#endif

private:
    static constexpr unsigned long kFrameMask = 0xFFFFFFFFul;

    struct RegisteredType {
        ChannelType type;
        Factory factory;
    };

    RecordedJournal journalStorage_;
    std::vector<std::string> messages_;
    std::size_t lostMessages_;
    std::FILE* messageEcho_;
    std::vector<RegisteredType> types_;
    // The place in types_ of the type Create made last, looked at first: a
    // scene's channels come mostly in runs of one type.
    std::size_t lastCreated_ = 0;
    // Every channel the host owns, in the order it took them: one list, one
    // pointer a channel, since a scene may hold millions.
    std::vector<Qor_Channel*> channelOrder_;
#if defined(_WIN32)
    // Declared before the recorder, so that it outlives the recorder's use of it.
    std::unique_ptr<hostlib::WindowsDevice> realDevice_;
    std::string deviceError_;
#endif
    std::unique_ptr<hostlib::RecordingDevice> recorder_;
    IDirect3DDevice8* device_;
    hostlib::DeviceGraphicsChannel* graphics_;
};

}  // namespace refhost
