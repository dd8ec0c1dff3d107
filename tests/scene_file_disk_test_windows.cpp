// Scene files on disk as only Windows has them: links that need a privilege,
// a file that another program holds open, the read-only attribute, and the
// system's own words for a failure.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/scene_file_disk_test.h"
#include "tests/support/file_bytes.h"

namespace scene_file_disk {

void AddSpecialFilesToRead(const fs::path&, std::vector<NotRegular>&) {}

void AddSpecialTargets(const fs::path&, std::vector<NotRegular>&) {}

void WriteProtect(const std::string& path, std::vector<RefusedTarget>& cases) {
    ASSERT_NE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    cases.push_back({path, "cannot write " + path +
                               ": it is read-only; it was left as it was (clear its read-only "
                               "attribute to save over it)"});
}

void LiftWriteProtection(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The lock a save holds under Windows is its own business.
const bool LiveSaveLocks::kPossible = false;

void LiveSaveLocks::Hold(const fs::path&) {}

LiveSaveLocks::~LiveSaveLocks() = default;

// Windows refuses an open while the file is being replaced.
const bool kAReplacedFileIsAlwaysThere = false;

void PauseBetweenReads() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

namespace {

using dx8_test::FileBytes;
using dx8_test::NamesIn;
using dx8_test::WriteBytes;

using SceneFileReading = SceneFolder;
using SceneFileSaving = SceneFolder;

TEST_F(SceneFileReading, AFileThatCannotBeOpenedGivesTheReason) {
    const std::string missing = Path("missing.qsc");
    refhost::Host host;
    std::string error;
    EXPECT_FALSE(refhost::LoadScene(host, missing, &error));
    // The system's own words for ERROR_FILE_NOT_FOUND, and its code.
    const std::string prefix = "cannot open " + missing + ": ";
    EXPECT_EQ(error.compare(0, prefix.size(), prefix), 0) << error;
    EXPECT_GT(error.size(), prefix.size() + 4) << error;
    EXPECT_EQ(error.substr(error.size() - 4), " [2]") << error;
}

// No link is planted where a temporary might go, as the POSIX half does:
// symbolic links need a privilege here, and the temporary's unique name alone
// keeps a save from meeting one. As on POSIX systems, a save through a link
// writes the file it leads to and keeps the link; a user without the
// privilege skips this.
TEST_F(SceneFileSaving, ASymbolicLinkIsKeptAndTheFileItLeadsToReplaced) {
    const std::string real = Path("real.qsc");
    const std::string link = Path("link.qsc");
    ASSERT_TRUE(WriteBytes(real, {'o', 'l', 'd'}));
    const DWORD made = CreateSymbolicLinkA(link.c_str(), real.c_str(), 0);
    const DWORD attributes = GetFileAttributesA(link.c_str());
    if (made == 0 || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        GTEST_SKIP() << "this system makes no symbolic links for this user";
    }
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, link, &error)) << error;
    EXPECT_NE(GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(FileBytes(real), scene);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"link.qsc", "real.qsc"}));
}

// A reader opens a scene so that a save may replace it. Where the system
// replaces no file that is open all the same, the save says that another
// program has it open, and leaves it as it was.
TEST_F(SceneFileSaving, AFileAnotherProgramHoldsOpenIsReplacedOrTheSaveSaysSo) {
    const std::string path = Path("busy.qsc");
    const Bytes earlier = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteBytes(path, earlier));
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::string error;
    const bool saved = refhost::SaveScene(world.host, path, &error);
    CloseHandle(reader);
    if (saved) {
        EXPECT_EQ(FileBytes(path), scene);
    } else {
        EXPECT_EQ(error, "cannot replace " + path +
                             ": another program has it open, and Windows replaces no file that "
                             "is open (access denied [5]); it was left as it was (close it "
                             "there and save again)");
        EXPECT_EQ(FileBytes(path), earlier);
    }
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"busy.qsc"}));
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    EXPECT_EQ(FileBytes(path), scene);
}

}  // namespace

}  // namespace scene_file_disk
