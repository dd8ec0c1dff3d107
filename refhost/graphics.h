// The device behind the reference host's graphics channel
// (hostlib::DeviceGraphicsChannel), which records the materials it
// receives: natively a stand-in, in the Windows build a recorder in front of
// a real device (refhost/windows_recording_device.h), with the same
// host-side API.
#pragma once

#include "host/channel_host.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "hostlib/graphics_channel.h"

#if defined(_WIN32)
#include "refhost/windows_recording_device.h"
#endif

namespace refhost {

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
