// Evaluating a material channel frame after frame and reporting what reached
// the device, as render and load do.
#pragma once

#include <cstdio>
#include <functional>

#include "host/qor_channel.h"
#include "refhost/host/host.h"
#include "tools/qorhost/material/device_report.h"

namespace qorhost {

// What one frame does, wherever the channel lives.
struct FrameSteps {
    // Starts the host's next frame (before every frame but the first).
    std::function<void()> beginFrame;
    // The channel's CallChannel.
    std::function<void()> evaluate;
    // What reached the device in this frame.
    std::function<DeviceReport()> report;
    // After the frame's report: lets go of the frame's journal.
    std::function<void()> endFrame;
};

// Runs frames frames of steps, the first in the host's current frame, and
// prints to out each frame's device report (unless quiet), then one summary
// line: how many frames were evaluated and how long they took.
void RenderFrames(const FrameSteps& steps, long frames, bool quiet, std::FILE* out);

// The same for material, a channel of host.
void RenderFrames(refhost::Host& host, Qor_Channel& material, long frames, bool quiet,
                  std::FILE* out);

}  // namespace qorhost
