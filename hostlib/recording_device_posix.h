// The native build's recording device: the stand-in Direct3D 8 device behind
// a host's graphics channel, which records every material it is given.
// Included through hostlib/recording_device.h.
#pragma once

#include "host/channel_host.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"

namespace hostlib {

class QOR_HOST_API RecordingDevice : public IDirect3DDevice8 {
public:
    // host: whose journal records "SetMaterial"; borrowed, may be null.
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

}  // namespace hostlib
