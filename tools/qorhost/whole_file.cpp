/*
 * Reads a file in blocks of 64 KiB, in binary mode so that no line end is translated, and appends
 * them to the caller's vector.
 */
#include "tools/qorhost/whole_file.h"

#include <cstdio>

namespace qorhost {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = path + ": cannot be opened";
        return false;
    }
    std::uint8_t buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + got);
    }
    // A return of 0 from fread means end or error alike; ferror tells them apart and must be asked
    // before fclose.
    const bool failed = std::ferror(file) != 0;
    static_cast<void>(std::fclose(file));
    if (failed) {
        *error = path + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace qorhost
