// The POSIX half of the preview renderer: this build has no Direct3D 8
// device, so there is nothing to draw with.

#include "tools/qorhost/preview/preview_renderer.h"

namespace qorhost {

std::unique_ptr<PreviewRenderer> PreviewRenderer::Open(const std::string& /*modulePath*/,
                                                       int /*size*/, std::string* error) {
    *error =
        "a preview needs the Windows build, which draws through Wine's Direct3D 8: in the "
        "source tree, scripts/qorhost-windows.sh with the same arguments runs it under Wine";
    return nullptr;
}

}  // namespace qorhost
