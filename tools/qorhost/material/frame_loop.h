// Evaluating a material channel frame after frame and reporting what reached
// the device, as render and load do.
#pragma once

#include <cstdio>

#include "host/qor_channel.h"
#include "refhost/host.h"

namespace qorhost {

// Calls material's CallChannel once in each of frames frames of host, the
// first in the host's current frame, and prints each frame's device report
// to out.
void RenderFrames(refhost::Host& host, Qor_Channel& material, long frames, std::FILE* out);

}  // namespace qorhost
