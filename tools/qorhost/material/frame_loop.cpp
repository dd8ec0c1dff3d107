#include "tools/qorhost/material/frame_loop.h"

#include <chrono>

#include "tools/qorhost/material/device_report.h"

namespace qorhost {

void RenderFrames(refhost::Host& host, Qor_Channel& material, long frames, bool quiet,
                  std::FILE* out) {
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 1; frame <= frames; ++frame) {
        if (frame > 1) {
            host.BeginFrame();
        }
        material.CallChannel();
        // The trace and the report go to the same stream; keep them in order.
        static_cast<void>(std::fflush(out));
        if (!quiet) {
            PrintFrameReport(out, frame, ReadDevice(host));
        }
        // A long run keeps no more of the journal than one frame's lines.
        host.Calls().Clear();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    static_cast<void>(std::fprintf(out, "%ld frame%s evaluated in %.3f s\n", frames,
                                   frames == 1 ? "" : "s", seconds));
}

}  // namespace qorhost
