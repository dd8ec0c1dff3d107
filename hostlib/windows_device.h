// A real Direct3D 8 device on a hidden window (Windows builds only): the
// device behind a host's graphics channel, and the one a preview renders
// with. Under Wine it is Wine's own Direct3D 8, which needs an X display.
// Both host libraries open their devices through this one set-up.
#pragma once

#if defined(_WIN32)

#include <windows.h>

#include <cstdint>

#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "hostlib/text_line.h"

namespace hostlib {

// Owns a hidden window, the Direct3D 8 object and one windowed device on
// that window between a successful Open and Close (or destruction), and
// releases all three, the device first.
class QOR_HOST_API WindowsDevice {
public:
    WindowsDevice();
    WindowsDevice(const WindowsDevice&) = delete;
    WindowsDevice& operator=(const WindowsDevice&) = delete;
    ~WindowsDevice();

    // Creates a windowed hardware device with a back buffer of width x height
    // pixels (in the display's format, which must be 32-bit) and a 24-bit
    // depth buffer, on a new window that is never shown. The device keeps
    // the caller's floating-point settings (D3DCREATE_FPU_PRESERVE), so
    // opening one changes no arithmetic of the program. False, holding
    // nothing, with *error (may be null) saying which step failed and why,
    // when the size is not positive or no device can be had (under Wine for
    // instance without an X display). What was held before is closed first.
    bool Open(int width, int height, TextLine* error);
    void Close();

    // The device, holding the one reference this object owns, or null while
    // nothing is open. A caller that keeps it longer takes its own (AddRef).
    IDirect3DDevice8* Device() const { return device_; }
    HWND Window() const { return window_; }
    // The back buffer's size in pixels, as asked of Open; 0 while closed.
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Copies the back buffer into pixels, which holds Width() * Height()
    // colours: rows top to bottom, each 0xAARRGGBB (alpha 0xFF where the
    // buffer has none). Call it between frames (outside BeginScene/EndScene).
    // False, with *error (may be null) naming the step and its HRESULT, when
    // the device cannot hand the pixels over; pixels may then be part written.
    bool ReadBackBuffer(std::uint32_t* pixels, TextLine* error) const;

private:
    HWND window_;
    IDirect3D8* direct3d_;
    IDirect3DDevice8* device_;
    D3DFORMAT format_;
    int width_;
    int height_;
};

}  // namespace hostlib

#endif
