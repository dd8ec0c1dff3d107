// Pictures of materials through a real Direct3D 8 device (Windows build): the
// one picture of preview and every cell of sheet.
#pragma once

#if defined(_WIN32)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "refhost/module_library.h"
#include "refhost/windows_device.h"
#include "tools/qorhost/material/device_report.h"
#include "tools/qorhost/preview/preview_material.h"

namespace qorhost {

// Owns an opened material module and one device with a square back buffer;
// draws one picture after another on that device, each of a scene of its own.
class PreviewRenderer {
public:
    // Opens the module at modulePath as OpenMaterialModule does and a device
    // of size x size pixels. Null, with *error one line saying which of the
    // two failed and why.
    static std::unique_ptr<PreviewRenderer> Open(const std::string& modulePath, int size,
                                                 std::string* error);

    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    int Size() const { return size_; }

    // Sets up source's material in a new host whose graphics channel holds
    // this device, draws the preview with it (blend: alpha blending of the
    // sphere, see preview_states.h) and reads the back buffer into *pixels:
    // Size() * Size() colours 0xAARRGGBB, rows top to bottom. The host and
    // its channels are gone when this returns. False, with *error one line,
    // when the material cannot be set up or the device fails; *pixels is
    // then left as it was. reached (may be null) receives what the material
    // channel gave the device.
    bool Render(const MaterialSource& source, bool blend, std::vector<std::uint32_t>* pixels,
                std::string* error, DeviceReport* reached = nullptr);

private:
    PreviewRenderer(std::unique_ptr<refhost::ModuleLibrary> module,
                    std::unique_ptr<refhost::WindowsDevice> device, int size);

    // Declared first, so that it is unloaded last.
    std::unique_ptr<refhost::ModuleLibrary> module_;
    std::unique_ptr<refhost::WindowsDevice> device_;
    int size_;
};

}  // namespace qorhost

#endif
