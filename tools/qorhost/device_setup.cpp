/*
 * Checks that the host has a graphics channel and, outside Windows, wraps the host's own device in
 * a RenderDevice that only passes it on.
 */
#include "tools/qorhost/device_setup.h"

#if defined(_WIN32)
#include "refhost/windows_device.h"
#endif

namespace qorhost {

namespace {

#if !defined(_WIN32)
class HostRecorder : public RenderDevice {
public:
    explicit HostRecorder(IDirect3DDevice8* device) : device_(device) {}
    IDirect3DDevice8* Device() const override { return device_; }

private:
    // Borrowed from the host and not released here, so it must not be used once the host is gone.
    IDirect3DDevice8* device_;
};
#endif

}  // namespace

std::unique_ptr<RenderDevice> AttachRenderDevice(refhost::Host& host, std::string* error,
                                                 int width, int height) {
    if (host.Graphics() == nullptr) {
        *error = "the host has no graphics channel to give a device to";
        return nullptr;
    }
#if defined(_WIN32)
    (void)width;
    (void)height;
    *error = "not yet";
    return nullptr;
#else
    (void)width;
    (void)height;
    return std::make_unique<HostRecorder>(host.HostDevice());
#endif
}

}  // namespace qorhost
