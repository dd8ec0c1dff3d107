// Files' bytes and a folder's names, read and written plainly, for tests
// that look at what a save left on disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace dx8_test {

// The bytes of the file at path; none when it cannot be opened.
inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.string().c_str(), "rb")) {
        int byte;
        while ((byte = std::fgetc(file)) != EOF) {
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        static_cast<void>(std::fclose(file));
    }
    return bytes;
}

// Writes bytes as the whole of the file at path; false when any step failed.
inline bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The names in folder, sorted, so that a test sees every file a save left.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dx8_test
