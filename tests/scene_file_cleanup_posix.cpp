// What a save's cleanup of earlier saves' temporaries may remove: only the
// file it checked, never a live save's temporary (also where locks do
// nothing), and only a few of them each time.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "refhost/files/file_replacement.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/material_world.h"
#include "tests/support/scratch_directory.h"

namespace {

// While true, flock takes no lock and answers success, as on a network
// share mounted without working locks.
std::atomic<bool> locksDoNothing{false};

}  // namespace

// Stands in front of the C library's flock for this program, the host
// library's calls included.
extern "C" int flock(int descriptor, int operation) {
    if (locksDoNothing.load()) {
        return 0;
    }
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return real(descriptor, operation);
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using dx8_test::FileBytes;
using dx8_test::WriteBytes;

// Untouched for two hours, longer than any save lasts.
void Age(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
}

// The names in folder that are a save's temporaries of scene.qsc.
std::vector<std::string> TemporariesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("scene.qsc.tmp-", 0) == 0 &&
            name.size() == sizeof "scene.qsc.tmp-" - 1 + 12) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SceneFileCleanup : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(dx8_test::ScratchDirectory());
        path = (folder / "scene.qsc").string();
        world.host.Calls().Stop();
        std::string error;
        ASSERT_TRUE(refhost::EncodeScene(world.host, scene, &error)) << error;
    }
    void TearDown() override {
        refhost::file_replacement_testing::PauseCleanupAt(nullptr);
        locksDoNothing = false;
    }

    fs::path folder;
    std::string path;
    MaterialWorld world;
    Bytes scene;
};

// What the pause swaps in for the candidate, and what it did.
struct Swap {
    Bytes content;
    bool old = false;
    bool locked = false;
    int descriptor = -1;
    std::string candidate;
    std::string movedTo;
};
Swap* swap = nullptr;

void SwapTheCandidate(const std::string& candidate) {
    if (swap == nullptr || !swap->candidate.empty()) {
        return;
    }
    swap->candidate = candidate;
    swap->movedTo = candidate + ".moved";
    if (std::rename(candidate.c_str(), swap->movedTo.c_str()) != 0 ||
        !WriteBytes(candidate, swap->content)) {
        swap->candidate = "(the swap failed)";
        return;
    }
    if (swap->old) {
        Age(candidate);
    }
    if (swap->locked) {
        swap->descriptor = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
        static_cast<void>(::flock(swap->descriptor, LOCK_EX));
    }
}

// A file swapped in for a stale temporary between the look at its name and
// its removal is checked as itself, and stays when it is not stale: a live
// save's temporary (locked, or written a moment ago where locks do
// nothing) or a file that is no scene. Only the file checked is removed.
TEST_F(SceneFileCleanup, AFileSwappedInBetweenTheCheckAndTheRemovalIsNeverRemoved) {
    const Bytes notes = {'n', 'o', 't', 'e', 's'};
    struct Case {
        const char* what;
        Bytes content;
        bool old;
        bool locked;
        bool locksDoNothing;
        bool removed;
    };
    const Case cases[] = {
        {"a live save's, locked", scene, true, true, false, false},
        {"a live save's where locks do nothing", scene, false, false, true, false},
        {"one that is no scene", notes, true, false, false, false},
        {"another stale temporary", scene, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path stale = folder / "scene.qsc.tmp-0123456789ab";
        ASSERT_TRUE(WriteBytes(stale, scene));
        Age(stale);
        Swap planned;
        planned.content = c.content;
        planned.old = c.old;
        planned.locked = c.locked;
        swap = &planned;
        locksDoNothing = c.locksDoNothing;
        refhost::file_replacement_testing::PauseCleanupAt(SwapTheCandidate);
        std::string error;
        const bool saved = refhost::SaveScene(world.host, path, &error);
        refhost::file_replacement_testing::PauseCleanupAt(nullptr);
        locksDoNothing = false;
        swap = nullptr;
        EXPECT_TRUE(saved) << error;
        ASSERT_EQ(planned.candidate, stale.string()) << "the pause did not see the temporary";
        EXPECT_EQ(fs::exists(stale), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(FileBytes(stale), c.content);
        }
        // Nothing else was taken, kept under another name or removed.
        EXPECT_EQ(FileBytes(planned.movedTo), scene);
        EXPECT_EQ(TemporariesIn(folder).size(), c.removed ? 0u : 1u);
        EXPECT_EQ(FileBytes(path), scene);
        if (planned.descriptor >= 0) {
            ::close(planned.descriptor);
        }
        std::error_code ignored;
        fs::remove(stale, ignored);
        fs::remove(planned.movedTo, ignored);
    }
}

// Where locks do nothing, concurrent saves of one file never take each
// other's temporaries for stale ones: every save succeeds and the file is
// whole. (Taken by the lock alone, 170 of 400 such saves failed.)
TEST_F(SceneFileCleanup, WhereLocksDoNothingConcurrentSavesAllSucceed) {
    locksDoNothing = true;
    constexpr int kSavers = 4;
    constexpr int kSaves = 40;
    std::vector<pid_t> savers;
    for (int saver = 0; saver < kSavers; ++saver) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failed = 0;
            for (int save = 0; save < kSaves; ++save) {
                failed += refhost::SaveScene(world.host, path, nullptr) ? 0 : 1;
            }
            ::_exit(failed > 0 ? 1 : 0);
        }
        savers.push_back(child);
    }
    int failedSavers = 0;
    for (const pid_t child : savers) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        failedSavers += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    EXPECT_EQ(failedSavers, 0) << "a saver had a save fail";
    EXPECT_EQ(FileBytes(path), scene);
    EXPECT_TRUE(TemporariesIn(folder).empty());
}

// One save looks at a few temporaries at most, however many there are, so
// that it stays quick; the saves after it remove the rest.
TEST_F(SceneFileCleanup, OneSavesCleanupIsBoundedAndLaterSavesRemoveTheRest) {
    constexpr int kStale = 2000;
    for (int i = 0; i < kStale; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "scene.qsc.tmp-%012x", i);
        ASSERT_TRUE(WriteBytes(folder / name, scene));
        Age(folder / name);
    }
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    const auto took = std::chrono::steady_clock::now() - started;
    const std::size_t left = TemporariesIn(folder).size();
    EXPECT_LT(left, static_cast<std::size_t>(kStale)) << "the save removed none";
    EXPECT_GE(left, static_cast<std::size_t>(kStale) - 16) << "the save looked at more than 16";
    EXPECT_LT(took, std::chrono::seconds(2));
    for (int save = 0; save < 1000 && !TemporariesIn(folder).empty(); ++save) {
        ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    }
    EXPECT_TRUE(TemporariesIn(folder).empty());
    EXPECT_EQ(FileBytes(path), scene);
}

}  // namespace
