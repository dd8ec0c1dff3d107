// hostlib::RecordingDevice: the device behind a host's graphics channel,
// which records the materials it receives in the host's journal. Natively a
// stand-in for the only device operation the module calls; in a Windows
// build a whole IDirect3DDevice8 in front of a real device. Both have the
// same host-side API (MaterialCount, LastMaterial).
#pragma once

#if defined(_WIN32)
#include "hostlib/recording_device_windows.h"
#else
#include "hostlib/recording_device_posix.h"
#endif
