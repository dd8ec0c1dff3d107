// Scene files on disk as a careless or hostile user meets them: whatever lies
// at the path is read only if it is a regular file, and only as far as its
// head allows; a save writes nowhere but the target, keeps its permissions,
// leaves nothing behind when it fails and never shows a reader half a scene.
// What only one system has (special files, links, permission bits, locks,
// the system's own words for a failure) is in scene_file_disk_test_posix.cpp
// and scene_file_disk_test_windows.cpp.

#include "tests/scene_file_disk_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/file_bytes.h"
#include "tests/support/material_world.h"

namespace scene_file_disk {

namespace {

using dx8_test::FileBytes;
using dx8_test::NamesIn;
using dx8_test::WriteBytes;

// ---- Reading ----

using SceneFileReading = SceneFolder;

TEST_F(SceneFileReading, AFileThatIsNotRegularIsRefusedAtOnceNamingWhatItIs) {
    std::vector<NotRegular> cases = {{folder.string(), "a directory", fs::file_type::directory}};
    ASSERT_NO_FATAL_FAILURE(AddSpecialFilesToRead(folder, cases));
    for (const NotRegular& c : cases) {
        SCOPED_TRACE(c.path);
        Bytes bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(refhost::ReadSceneFile(c.path, bytes, &error));
        EXPECT_EQ(error, c.path + " is " + c.kind + ", not a regular file");
        EXPECT_EQ(bytes, (Bytes{1, 2, 3}));

        refhost::Host host;
        error.clear();
        EXPECT_FALSE(refhost::LoadScene(host, c.path, &error));
        EXPECT_TRUE(Mentions(error, c.kind)) << error;
    }
}

// Another kind of file is told by its first 16 bytes; nothing the size of
// the file is allocated for it, however large it is.
TEST_F(SceneFileReading, AWrongMagicOrVersionIsToldBeforeTheRestIsRead) {
    struct Case {
        const char* what;
        Bytes head;
        const char* errorPart;
    };
    const Case cases[] = {
        {"wrong magic", {'R', 'S', 'C', 'N', 8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "wrong magic"},
        {"unknown version",
         {'Q', 'S', 'C', 'N', 8, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0},
         "unknown version 9 at offset 8"},
    };
    constexpr std::uintmax_t kLarge = 64u << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("large.bin");
        ASSERT_TRUE(WriteBytes(path, c.head));
        fs::resize_file(path, kLarge);  // sparse where the file system allows
        Bytes bytes;
        std::string error;
        counting_allocator::Scope counting;
        EXPECT_FALSE(refhost::ReadSceneFile(path, bytes, &error));
        EXPECT_LT(counting_allocator::LargestAllocation(), 4096u);
        EXPECT_TRUE(Mentions(error, path + ": ")) << error;
        EXPECT_TRUE(Mentions(error, c.errorPart)) << error;
    }
}

TEST_F(SceneFileReading, AFileOverTheLimitIsRefusedBeforeAnythingIsAllocatedForIt) {
    const std::string path = Path("huge.qsc");
    ASSERT_TRUE(WriteBytes(path, Bytes(scene.begin(), scene.begin() + 16)));
    fs::resize_file(path, refhost::kMaxSceneFileSize + 1);
    Bytes bytes;
    std::string error;
    counting_allocator::Scope counting;
    EXPECT_FALSE(refhost::ReadSceneFile(path, bytes, &error));
    EXPECT_LT(counting_allocator::LargestAllocation(), 4096u);
    EXPECT_EQ(error, path + " holds " + std::to_string(refhost::kMaxSceneFileSize + 1) +
                         " bytes, more than the " + std::to_string(refhost::kMaxSceneFileSize) +
                         " a scene file may hold");
}

TEST_F(SceneFileReading, AWholeFileIsReadToItsLastByte) {
    const std::string path = Path("scene.qsc");
    ASSERT_TRUE(WriteBytes(path, scene));
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(refhost::ReadSceneFile(path, bytes, &error)) << error;
    EXPECT_EQ(bytes, scene);
    // Shorter than its head: read whole, for the decoder to call it truncated.
    ASSERT_TRUE(WriteBytes(path, Bytes(scene.begin(), scene.begin() + 11)));
    ASSERT_TRUE(refhost::ReadSceneFile(path, bytes, &error)) << error;
    EXPECT_EQ(bytes.size(), 11u);
}

// ---- Saving ----

using SceneFileSaving = SceneFolder;

TEST_F(SceneFileSaving, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    const std::string directory = Path("directory.qsc");
    fs::create_directory(directory);
    std::vector<NotRegular> cases = {{directory, "a directory", fs::file_type::directory}};
    ASSERT_NO_FATAL_FAILURE(AddSpecialTargets(folder, cases));
    for (const NotRegular& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::string> before = NamesIn(folder);
        std::string error;
        EXPECT_FALSE(refhost::SaveScene(world.host, c.path, &error));
        EXPECT_TRUE(Mentions(error, c.path)) << error;
        EXPECT_TRUE(Mentions(error, std::string("it is ") + c.kind + ", not a regular file"))
            << error;
        EXPECT_EQ(fs::symlink_status(c.path).type(), c.type);
        EXPECT_EQ(NamesIn(folder), before) << "a temporary was left behind";
    }
}

// Only a file that is exactly a temporary of this target, begins as a scene
// and is held by nobody is taken for a killed save's; a lock (not a process
// id, which another PID namespace or host does not share) tells a live
// save's temporary. Every other file stays as it was.
TEST_F(SceneFileSaving, OnlyAnUnlockedTemporaryOfThisTargetHoldingASceneIsRemoved) {
    const std::string path = Path("scene.qsc");
    const Bytes notes = {'n', 'o', 't', 'e', 's', '\n'};
    struct Case {
        const char* name;
        Bytes content;
        bool lockedByALiveSave;
        bool old;  // untouched for longer than any save lasts
        bool removed;
    };
    const Case cases[] = {
        {"scene.qsc.tmp-0123456789ab", scene, false, true, true},
        {"scene.qsc.tmp-00000000cafe", {'Q', 'S', 'C', 'N'}, false, true, true},
        {"scene.qsc.tmp-fedcba987654", scene, true, true, false},  // a live save, in any namespace
        // A live save where locks do nothing: written a moment ago.
        {"scene.qsc.tmp-00000000beef", scene, false, false, false},
        {"scene.qsc.tmp-2023-12-31", scene, false, true, false},  // the user's copy
        {"scene.qsc.tmp-1999-old-version.txt", notes, false, true, false},
        {"scene.qsc.tmp-0123456789ab.txt", scene, false, true, false},
        {"scene.qsc.tmp-ABCDEF012345", scene, false, true, false},  // not as a save names it
        {"scene.qsc.tmp-0123456789a", scene, false, true, false},
        {"scene.qsc.tmp-aaaaaaaaaaaa", notes, false, true, false},  // not a scene
        {"scene.qsc.tmp-bbbbbbbbbbbb", {}, false, true, false},     // empty: just created
        {"other.qsc.tmp-0123456789ab", scene, false, true, false},  // another target's
        {"xscene.qsc.tmp-0123456789ab", scene, false, true, false},
    };
    ASSERT_TRUE(refhost::SaveScene(world.host, path, nullptr));
    LiveSaveLocks locks;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(folder / c.name, c.content));
        if (c.old) {
            Age(folder / c.name);
        }
        if (c.lockedByALiveSave) {
            ASSERT_NO_FATAL_FAILURE(locks.Hold(folder / c.name));
        }
    }
    // A folder with a temporary's name is no file a save made.
    fs::create_directory(folder / "scene.qsc.tmp-222222222222");
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where no test can lock a file as a save does, the concurrent saves
        // below show that a live save's temporary stays.
        if (c.lockedByALiveSave && !LiveSaveLocks::kPossible) {
            continue;
        }
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(FileBytes(folder / c.name), c.content);
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / "scene.qsc.tmp-222222222222"));
    EXPECT_EQ(FileBytes(path), scene);
}

// What a user may not write, or what a save would split, is refused with a
// message that says why, and stays exactly as it was.
TEST_F(SceneFileSaving, ATargetThatMayNotBeReplacedIsRefusedAndLeftAsItWas) {
    const Bytes earlier = {'o', 'l', 'd'};
    const std::string linked = Path("h1.qsc");
    ASSERT_TRUE(WriteBytes(linked, earlier));
    fs::create_hard_link(linked, Path("h2.qsc"));
    std::vector<RefusedTarget> cases = {
        {linked, "cannot write " + linked +
                     ": it has 2 hard links, which a save would split, leaving the others with "
                     "the old scene; it was left as it was (save to a new name and copy that "
                     "over it, or remove the other links first)"},
    };
    const std::string protectedPath = Path("protected.qsc");
    ASSERT_TRUE(WriteBytes(protectedPath, earlier));
    ASSERT_NO_FATAL_FAILURE(WriteProtect(protectedPath, cases));
    for (const RefusedTarget& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::string> before = NamesIn(folder);
        std::string error;
        EXPECT_FALSE(refhost::SaveScene(world.host, c.path, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(FileBytes(c.path), earlier);
        EXPECT_EQ(NamesIn(folder), before);
    }
    EXPECT_EQ(FileBytes(Path("h2.qsc")), earlier);
    LiftWriteProtection(protectedPath);
}

// Savers of one file never share a temporary, so every save succeeds, and a
// reader only ever finds one whole scene or the other.
TEST_F(SceneFileSaving, ConcurrentSavesAllSucceedAndAReaderSeesOnlyWholeScenes) {
    const std::string path = Path("scene.qsc");
    MaterialWorld other;
    other.host.Calls().Stop();
    other.channel->SetMaterialValue(9, 99.0f);
    other.channel->CallChannel();
    Bytes otherScene;
    std::string error;
    ASSERT_TRUE(refhost::EncodeScene(other.host, otherScene, &error)) << error;
    ASSERT_NE(otherScene, scene);
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;

    constexpr int kSavers = 8;
    constexpr int kSavesEach = 25;
    std::atomic<int> failures{0};
    std::atomic<bool> saving{true};
    std::atomic<int> reads{0};
    std::atomic<int> unopened{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        // The host's own reader, which under Windows shares the file for
        // deletion, so that it does not keep a save from replacing it.
        while (saving.load()) {
            PauseBetweenReads();
            Bytes seen;
            if (!refhost::ReadSceneFile(path, seen, nullptr)) {
                unopened.fetch_add(1);
                continue;
            }
            reads.fetch_add(1);
            if (seen != scene && seen != otherScene) {
                torn.fetch_add(1);
            }
        }
    });
    std::vector<std::thread> savers;
    for (int saver = 0; saver < kSavers; ++saver) {
        savers.emplace_back([&, saver] {
            refhost::Host& host = saver % 2 == 0 ? world.host : other.host;
            for (int i = 0; i < kSavesEach; ++i) {
                std::string why;
                if (!refhost::SaveScene(host, path, &why)) {
                    failures.fetch_add(1);
                    ADD_FAILURE() << why;
                }
            }
        });
    }
    for (std::thread& saver : savers) {
        saver.join();
    }
    saving.store(false);
    reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_GT(reads.load(), 0);
    if (kAReplacedFileIsAlwaysThere) {
        EXPECT_EQ(unopened.load(), 0);
    }
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"scene.qsc"});
}

}  // namespace

}  // namespace scene_file_disk
