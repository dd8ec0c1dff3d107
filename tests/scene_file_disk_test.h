// What the tests of scene files on disk share (scene_file_disk_test.cpp) and
// what each system's half gives them (scene_file_disk_test_posix.cpp,
// scene_file_disk_test_windows.cpp): the files and locks only one system
// has, and the messages only one system gives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "refhost/scene/scene_file.h"
#include "tests/support/material_world.h"
#include "tests/support/scratch_directory.h"

namespace scene_file_disk {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Makes path look untouched for two hours, longer than any save lasts.
inline void Age(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
}

// A folder of its own for each test, removed with everything in it. The
// scratch folder's name is unique to this run, so the same test running in
// another build at the same time never shares it.
class SceneFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(dx8_test::ScratchDirectory());
        world.host.Calls().Stop();
        std::string error;
        ASSERT_TRUE(refhost::EncodeScene(world.host, scene, &error)) << error;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
    MaterialWorld world;
    Bytes scene;
};

// A path that is no regular file, what the messages call it, and what it is.
struct NotRegular {
    std::string path;
    const char* kind;
    fs::file_type type;
};

// Makes in folder (or finds) the files other than a directory that this
// system has and that a read must refuse at once (a FIFO, a character
// device: a read of either would block or never end), and adds them to
// cases.
void AddSpecialFilesToRead(const fs::path& folder, std::vector<NotRegular>& cases);

// Makes in folder the files other than a directory that this system has and
// that a save must refuse as its target, and adds them to cases.
void AddSpecialTargets(const fs::path& folder, std::vector<NotRegular>& cases);

// A target a save refuses, and the whole of its message.
struct RefusedTarget {
    std::string path;
    std::string message;
};

// Makes the existing file at path one this user may not write, and adds the
// save's refusal of it to cases; where this user may write any file (root
// under POSIX) it adds none.
void WriteProtect(const std::string& path, std::vector<RefusedTarget>& cases);
// Undoes WriteProtect, so that the folder can be removed.
void LiftWriteProtection(const std::string& path);

// Files held locked as a live save holds its temporary, until it goes.
class LiveSaveLocks {
public:
    // False where a test cannot lock a file as a save does: a save under
    // Windows locks its temporary in its own way.
    static const bool kPossible;

    LiveSaveLocks() = default;
    LiveSaveLocks(const LiveSaveLocks&) = delete;
    LiveSaveLocks& operator=(const LiveSaveLocks&) = delete;
    ~LiveSaveLocks();

    // Locks file where kPossible; a test failure when it cannot.
    void Hold(const fs::path& file);

private:
    std::vector<int> held_;
};

// True where a file a save replaces is there to be opened at every moment
// (a rename replaces it in one step). Windows refuses an open while it
// replaces a file, which is no torn read.
extern const bool kAReplacedFileIsAlwaysThere;

// What a reader that reads a scene over and over does between its reads:
// Windows replaces no file while it is open, so a save waits for the reader
// (briefly), and a reader that never paused would hold every save off.
void PauseBetweenReads();

}  // namespace scene_file_disk
