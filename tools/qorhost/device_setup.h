// The device a command renders with, given to the host's graphics channel.
#pragma once

#include <memory>
#include <string>

#include "refhost/host.h"

namespace qorhost {

// Holds the device for as long as the host draws with it. Natively the host
// brings its own recording device and this holds nothing; in the Windows
// build it holds a real windowed Direct3D 8 device.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // The device handed to the graphics channel; borrowed.
    virtual IDirect3DDevice8* Device() const = 0;
};

// Gives host's graphics channel a device of width x height pixels (the size
// only matters where the device is real). Null, with *error set, when no
// device can be made. The result must outlive every use of the device by
// host's channels, and is released before the host (channels do not touch
// the device when they are deleted).
std::unique_ptr<RenderDevice> AttachRenderDevice(refhost::Host& host, std::string* error,
                                                 int width = 64, int height = 64);

}  // namespace qorhost
