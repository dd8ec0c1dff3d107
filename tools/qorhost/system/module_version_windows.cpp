/*
 * Loads a file's version resource into memory, finds its fixed block and formats the four numbers
 * there; a step that fails gives an empty text, which the printed line turns into words.
 */
#include <windows.h>

#include <vector>

#include "tools/qorhost/system/module_version.h"

namespace qorhost {

std::string ModuleFileVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        return std::string();
    }
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) {
        return std::string();
    }
    void* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block "\\" is the fixed one. The pointer answered leads into data, so it is good
    // only while data lives.
    if (!VerQueryValueA(data.data(), "\\", &fixed, &fixedSize) ||
        fixedSize < sizeof(VS_FIXEDFILEINFO)) {
        return std::string();
    }
    const VS_FIXEDFILEINFO* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    // Each 32-bit field packs two numbers, the higher in its upper half: 0x00020005 reads as
    // "2.5".
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionLS));
}

std::string ModuleVersionLine(const std::string& path) {
    const std::string version = ModuleFileVersion(path);
    return version.empty() ? "none (the file carries no version resource)" : version;
}

}  // namespace qorhost
