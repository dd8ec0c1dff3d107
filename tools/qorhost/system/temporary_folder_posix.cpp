/*
 * Builds a name pattern under the system's temporary folder and lets mkdtemp choose the name and
 * make the folder in one step.
 */
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/qorhost/system/temporary_folder.h"

namespace qorhost {

bool MakeTemporaryFolder(const std::string& prefix, std::string* path, std::string* error) {
    std::error_code failure;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
    if (failure) {
        *error = "there is no temporary folder: " + failure.message();
        return false;
    }
    const std::string pattern = (temporary / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen letters over the six X in place, so it needs a writable copy that
    // ends in a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        *error = "cannot make a folder in " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    *path = name.data();
    return true;
}

}  // namespace qorhost
