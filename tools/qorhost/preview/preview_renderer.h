// Pictures of materials through a real Direct3D 8 device: the one picture of
// preview and every cell of sheet. Only the Windows build has a device to
// draw with (preview_renderer_windows.cpp); elsewhere Open says so
// (preview_renderer_posix.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/qorhost/material/device_report.h"
#include "tools/qorhost/material/material_inputs.h"
#include "tools/qorhost/preview/preview_material.h"
#include "tools/qorhost/preview/preview_scene.h"

namespace qorhost {

// What a picture showed: what the material channel gave the device, and
// the values its inputs held (whatever their source: the module's own,
// the user's, a scene file's).
struct RenderedMaterial {
    DeviceReport reached;
    MaterialInputs inputs;
};

// Owns an opened material module and one device with a square back buffer;
// draws one picture after another on that device, each of a scene of its own.
class PreviewRenderer {
public:
    // Opens the module at modulePath as OpenMaterialModule does and a device
    // of size x size pixels. Null, with *error one line saying which of the
    // two failed and why; in a build without Direct3D 8, null with *error
    // saying that a preview needs the Windows build, before anything is
    // opened.
    static std::unique_ptr<PreviewRenderer> Open(const std::string& modulePath, int size,
                                                 std::string* error);

    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;
    virtual ~PreviewRenderer() = default;

    // The width and height of every picture, in pixels.
    virtual int Size() const = 0;

    // Sets up source's material in a new host whose graphics channel holds
    // this device, draws the preview of it in scene (preview_scene.h,
    // preview_states.h) and reads the back buffer into *pixels: Size() *
    // Size() colours 0xAARRGGBB, rows top to bottom. The host and its
    // channels are gone when this returns. False, with *error one line, when
    // the material cannot be set up or the device fails; *pixels is then
    // left as it was. rendered (may be null) receives what the material
    // channel gave the device and what its inputs held.
    virtual bool Render(const MaterialSource& source, const PreviewScene& scene,
                        std::vector<std::uint32_t>* pixels, std::string* error,
                        RenderedMaterial* rendered) = 0;

protected:
    PreviewRenderer() = default;
};

}  // namespace qorhost
