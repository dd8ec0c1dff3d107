// The channel that holds the host's Direct3D 8 device.
#pragma once

#include <cstdint>

#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"

class QOR_HOST_API GraphicsChannel : public Qor_Channel {
public:
    // The device to draw with now, or null when there is none; owned by the
    // graphics channel. Two requests in a row answer the same device.
    virtual IDirect3DDevice8* GetDevice() = 0;
    // Sets a render state of the device; ignored while there is no device.
    virtual void SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
};
