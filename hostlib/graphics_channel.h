// The host's graphics channel: it hands out a device it does not own (or
// none), passes render states on to that device where the platform's device
// has them, and remembers the last value of every render state set through
// it, so that a host can read what a channel asked for without a device.
#pragma once

#include <cstdint>

#include "host/graphics_channel.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"

namespace hostlib {

class QOR_HOST_API DeviceGraphicsChannel : public GraphicsChannel {
public:
    static constexpr std::uint32_t kRenderStateCount = 256;

    // Requires a current host. Its type record is GraphicsChannelType() and
    // its name "Graphics". device: borrowed, may be null.
    explicit DeviceGraphicsChannel(IDirect3DDevice8* device);

    IDirect3DDevice8* GetDevice() override;
    // Remembers the value and passes it on to the device, when there is one
    // and it has render states (the native stand-in's does not).
    void SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;

    // Host side, not journaled.
    void UseDevice(IDirect3DDevice8* device) { device_ = device; }
    IDirect3DDevice8* Device() const { return device_; }
    // How often state was set, and its last value (0 when never set or past
    // kRenderStateCount).
    unsigned SetCount(std::uint32_t state) const;
    std::uint32_t LastValue(std::uint32_t state) const;
    void ForgetRenderStates();

private:
    IDirect3DDevice8* device_;
    std::uint32_t lastValues_[kRenderStateCount];
    unsigned setCounts_[kRenderStateCount];
};

// Hands a render state to device (not null). The one call whose platforms
// differ: graphics_channel_posix.cpp and graphics_channel_windows.cpp.
void PassRenderState(IDirect3DDevice8* device, D3DRENDERSTATETYPE state, std::uint32_t value);

}  // namespace hostlib
