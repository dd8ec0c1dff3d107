// A real Direct3D 8 device on a hidden window (Windows build only): the device
// behind the reference host's graphics channel, and the one a preview renders
// with. Under Wine it is Wine's own Direct3D 8, which needs an X display.
#pragma once

#if defined(_WIN32)

#include <d3d8.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/platform/export.h"

namespace refhost {

// Owns a hidden window, the Direct3D 8 object and one windowed device on that
// window, and releases all three when destroyed, the device first. Made only
// by CreateWindowsDevice.
class QOR_HOST_API WindowsDevice {
public:
    WindowsDevice(const WindowsDevice&) = delete;
    WindowsDevice& operator=(const WindowsDevice&) = delete;
    ~WindowsDevice();

    // The device, holding the one reference this object owns; valid for the
    // object's lifetime. A caller that keeps it longer takes its own (AddRef).
    IDirect3DDevice8* Device() const { return device_; }
    HWND Window() const { return window_; }
    // The back buffer's size in pixels, as asked of CreateWindowsDevice.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Copies the back buffer into *pixels: Width() * Height() colours, rows
    // top to bottom, each 0xAARRGGBB (alpha 0xFF where the buffer has none).
    // Call it between frames (outside BeginScene/EndScene). False, with
    // *error (may be null) naming the step and its HRESULT, when the device
    // cannot hand the pixels over; *pixels is then left as it was.
    bool ReadBackBuffer(std::vector<std::uint32_t>* pixels, std::string* error) const;

private:
    friend QOR_HOST_API std::unique_ptr<WindowsDevice> CreateWindowsDevice(int, int, std::string*);
    WindowsDevice(HWND window, IDirect3D8* direct3d, IDirect3DDevice8* device, D3DFORMAT format,
                  int width, int height);

    HWND window_;
    IDirect3D8* direct3d_;
    IDirect3DDevice8* device_;
    D3DFORMAT format_;
    int width_;
    int height_;
};

// Creates a windowed hardware device with a back buffer of width x height
// pixels (in the display's format, which must be 32-bit) and a 24-bit depth
// buffer, on a new window that is never shown. The device keeps the caller's
// floating-point settings (D3DCREATE_FPU_PRESERVE), so creating one changes no
// arithmetic of the program. Null, with *error (may be null) saying which
// step failed and why, when the size is not positive, or when no device can
// be had (under Wine for instance without an X display).
QOR_HOST_API std::unique_ptr<WindowsDevice> CreateWindowsDevice(int width, int height,
                                                                std::string* error);

}  // namespace refhost

#endif
