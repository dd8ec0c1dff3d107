#include "tools/qorhost/material/frame_loop.h"

#include <chrono>

namespace qorhost {

void RenderFrames(const FrameSteps& steps, long frames, bool quiet, std::FILE* out) {
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 1; frame <= frames; ++frame) {
        if (frame > 1) {
            steps.beginFrame();
        }
        steps.evaluate();
        // The trace and the report go to the same stream; keep them in order.
        static_cast<void>(std::fflush(out));
        if (!quiet) {
            PrintFrameReport(out, frame, steps.report());
        }
        steps.endFrame();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    static_cast<void>(std::fprintf(out, "%ld frame%s evaluated in %.3f s\n", frames,
                                   frames == 1 ? "" : "s", seconds));
}

void RenderFrames(refhost::Host& host, Qor_Channel& material, long frames, bool quiet,
                  std::FILE* out) {
    const FrameSteps steps{[&host] { host.BeginFrame(); }, [&material] { material.CallChannel(); },
                           [&host] { return ReadDevice(host); },
                           // A long run keeps no more of the journal than one frame's lines.
                           [&host] { host.Calls().Clear(); }};
    RenderFrames(steps, frames, quiet, out);
}

}  // namespace qorhost
