// The channel that holds the Direct3D 8 device.
#pragma once

#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"

class QOR_HOST_API GraphicsChannel : public Qor_Channel {
public:
    // The device, or null.
    virtual IDirect3DDevice8* GetDevice() = 0;
    virtual void SetRenderState(D3DRENDERSTATETYPE state, unsigned int value) = 0;
};
