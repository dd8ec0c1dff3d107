#include "tools/qorhost/material/frame_loop.h"

#include "tools/qorhost/material/device_report.h"

namespace qorhost {

void RenderFrames(refhost::Host& host, Qor_Channel& material, long frames, std::FILE* out) {
    for (long frame = 1; frame <= frames; ++frame) {
        if (frame > 1) {
            host.BeginFrame();
        }
        material.CallChannel();
        // The trace and the report go to the same stream; keep them in order.
        static_cast<void>(std::fflush(out));
        PrintFrameReport(out, frame, ReadDevice(host));
        // A long run keeps no more of the journal than one frame's lines.
        host.Calls().Clear();
    }
}

}  // namespace qorhost
