// Whether a test that needs a real Direct3D 8 device may skip when none can
// be had. On a machine without a display skipping is right; where the run
// provides one (the Windows test preset sets DX8_DEVICE_TESTS_MUST_RUN, and
// its scripts start a private X display), no device is a broken setup, and
// the test fails instead of passing as skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace test_support {

constexpr const char* kDeviceTestsMustRun = "DX8_DEVICE_TESTS_MUST_RUN";

// True when the variable is set to anything but empty or "0".
inline bool DeviceTestsMustRun() {
    const char* value = std::getenv(kDeviceTestsMustRun);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace test_support

// Ends the current test for want of a device: skipped, or failed where the
// run requires the device tests to run. `why` says what was missing.
#define DX8_SKIP_WITHOUT_DEVICE(why)                                                  \
    do {                                                                              \
        const std::string dx8_missing_device = (why);                                 \
        if (test_support::DeviceTestsMustRun()) {                                     \
            FAIL() << dx8_missing_device << " (" << test_support::kDeviceTestsMustRun \
                   << " is set: this run must not skip the device tests)";            \
        }                                                                             \
        GTEST_SKIP() << dx8_missing_device;                                           \
    } while (false)
