#include <filesystem>
#include <random>

#include "tools/qorhost/system/temporary_folder.h"

namespace qorhost {

namespace {

// Random names tried before giving up: each fails only when the name is taken.
constexpr int kAttempts = 100;

}  // namespace

bool MakeTemporaryFolder(const std::string& prefix, std::string* path, std::string* error) {
    std::error_code failure;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
    if (failure) {
        *error = "there is no temporary folder: " + failure.message();
        return false;
    }
    std::random_device random;
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) {
            name += kLetters[random() % (sizeof kLetters - 1)];
        }
        const std::filesystem::path folder = temporary / name;
        // create_directory, unlike create_directories, answers false for a
        // name that is already there: the folder is then someone else's.
        if (std::filesystem::create_directory(folder, failure)) {
            *path = folder.string();
            return true;
        }
        if (failure) {
            *error = "cannot make a folder in " + temporary.string() + ": " + failure.message();
            return false;
        }
    }
    *error = "cannot make a folder in " + temporary.string() + ": every name tried was taken";
    return false;
}

}  // namespace qorhost
