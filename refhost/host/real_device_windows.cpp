/*
 * Opens a device on the heap and copies its back buffer into a vector. Both functions collect the
 * failure text in a local line and hand it on only when the caller gave an error string.
 */
#include "hostlib/text_line.h"
#include "refhost/host/real_device.h"

namespace refhost {

std::unique_ptr<hostlib::WindowsDevice> CreateWindowsDevice(int width, int height,
                                                            std::string* error) {
    auto device = std::make_unique<hostlib::WindowsDevice>();
    TextLine why;
    if (!device->Open(width, height, &why)) {
        if (error != nullptr) {
            *error = why.Text();
        }
        return nullptr;
    }
    return device;
}

bool ReadBackBuffer(const hostlib::WindowsDevice& device, std::vector<std::uint32_t>* pixels,
                    std::string* error) {
    // Filled apart from *pixels and swapped in only on success; the sides are widened before they
    // are multiplied.
    std::vector<std::uint32_t> read(static_cast<std::size_t>(device.Width()) *
                                    static_cast<std::size_t>(device.Height()));
    TextLine why;
    if (!device.ReadBackBuffer(read.data(), &why)) {
        if (error != nullptr) {
            *error = why.Text();
        }
        return false;
    }
    pixels->swap(read);
    return true;
}

}  // namespace refhost
