// The reference host's way to the host library's WindowsDevice (Windows
// build only): made on the heap and read back into a vector, with errors as
// strings, as qorhost's preview and the device tests take them.
#pragma once

#if defined(_WIN32)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/platform/export.h"
#include "hostlib/windows_device.h"

namespace refhost {

// An open hostlib::WindowsDevice (see Open there); null, with *error (may be
// null) saying which step failed and why, when none can be had.
QOR_HOST_API std::unique_ptr<hostlib::WindowsDevice> CreateWindowsDevice(int width, int height,
                                                                         std::string* error);

// device.ReadBackBuffer into *pixels, sized to the back buffer; *pixels is
// left as it was when that fails (then *error, may be null, says why).
QOR_HOST_API bool ReadBackBuffer(const hostlib::WindowsDevice& device,
                                 std::vector<std::uint32_t>* pixels, std::string* error);

}  // namespace refhost

#endif
