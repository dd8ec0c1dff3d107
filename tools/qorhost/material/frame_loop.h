// Evaluating a material channel frame after frame and reporting what reached
// the device, as render and load do.
#pragma once

#include <cstdio>

#include "host/qor_channel.h"
#include "refhost/host.h"

namespace qorhost {

// Calls material's CallChannel once in each of frames frames of host, the
// first in the host's current frame, and prints to out each frame's device
// report (unless quiet), then one summary line: how many frames were
// evaluated and how long they took.
void RenderFrames(refhost::Host& host, Qor_Channel& material, long frames, bool quiet,
                  std::FILE* out);

}  // namespace qorhost
