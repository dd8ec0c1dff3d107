// The host's graphics channel and the device that records what it receives:
// natively a stand-in, in the Windows build a recorder in front of a real
// device (refhost/windows_recording_device.h), with the same host-side API.
#pragma once

#include <cstdint>

#include "host/channel_host.h"
#include "host/channel_type.h"
#include "host/graphics_channel.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"

#if defined(_WIN32)
#include "refhost/windows_recording_device.h"
#endif

namespace refhost {

QOR_HOST_API ChannelType GraphicsChannelType();

// Holds a device it does not own (or none) and remembers the last value of
// every render state set through it.
class QOR_HOST_API DeviceGraphicsChannel : public GraphicsChannel {
public:
    static constexpr std::uint32_t kRenderStateCount = 256;

    // Requires a current host. device: borrowed, may be null.
    explicit DeviceGraphicsChannel(IDirect3DDevice8* device);

    IDirect3DDevice8* GetDevice() override;
    // Passes the value on to the device (in the Windows build) and remembers it.
    void SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;

    // Host side, not journaled.
    void UseDevice(IDirect3DDevice8* device) { device_ = device; }
    IDirect3DDevice8* Device() const { return device_; }
    // How often state was set, and its last value (0 when never set).
    unsigned SetCount(std::uint32_t state) const;
    std::uint32_t LastValue(std::uint32_t state) const;
    void ForgetRenderStates();

private:
    IDirect3DDevice8* device_;
    std::uint32_t lastValues_[kRenderStateCount];
    unsigned setCounts_[kRenderStateCount];
};

#if !defined(_WIN32)
// The native build's device: records every material it is given.
class QOR_HOST_API RecordingDevice : public IDirect3DDevice8 {
public:
    // host: whose journal records the calls; borrowed, may be null.
    explicit RecordingDevice(ChannelHost* host);
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;
    virtual ~RecordingDevice();

    HRESULT SetMaterial(const D3DMATERIAL8* material) override;

    unsigned MaterialCount() const { return materialCount_; }
    // The last material set; all zero before the first.
    const D3DMATERIAL8& LastMaterial() const { return lastMaterial_; }

private:
    ChannelHost* host_;
    unsigned materialCount_;
    D3DMATERIAL8 lastMaterial_;
};
#endif

}  // namespace refhost
