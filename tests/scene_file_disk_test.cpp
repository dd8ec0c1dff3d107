// Scene files on disk as a careless or hostile user meets them: whatever lies
// at the path is read only if it is a regular file, and only as far as its
// head allows; a save writes nowhere but the target, keeps its permissions,
// leaves nothing behind when it fails and never shows a reader half a scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/file_bytes.h"
#include "tests/support/material_world.h"
#include "tests/support/scratch_directory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using dx8_test::FileBytes;
using dx8_test::NamesIn;
using dx8_test::WriteBytes;

bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Makes path look untouched for two hours, longer than any save lasts.
void Age(const fs::path& path) {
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

// ---- Reading ----

using SceneFileReading = SceneFolder;

TEST_F(SceneFileReading, AFileThatIsNotRegularIsRefusedAtOnceNamingWhatItIs) {
    struct Case {
        std::string path;
        const char* kind;
    };
    std::vector<Case> cases = {{folder.string(), "a directory"}};
#if !defined(_WIN32)
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without a writer, a blocking open or read of either would never return.
    cases.push_back({fifo, "a FIFO"});
    cases.push_back({"/dev/zero", "a character device"});
#endif
    for (const Case& c : cases) {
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

TEST_F(SceneFileReading, AFileThatCannotBeOpenedGivesTheReason) {
    const std::string missing = Path("missing.qsc");
    refhost::Host host;
    std::string error;
    EXPECT_FALSE(refhost::LoadScene(host, missing, &error));
#if defined(_WIN32)
    // The system's own words for ERROR_FILE_NOT_FOUND, and its code.
    const std::string prefix = "cannot open " + missing + ": ";
    EXPECT_EQ(error.compare(0, prefix.size(), prefix), 0) << error;
    EXPECT_GT(error.size(), prefix.size() + 4) << error;
    EXPECT_EQ(error.substr(error.size() - 4), " [2]") << error;
#else
    EXPECT_EQ(error, "cannot open " + missing + ": no such file or directory");
#endif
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

// Symbolic links need privileges on Windows; there the temporary's unique
// name alone keeps a save from meeting one.
#if !defined(_WIN32)
TEST_F(SceneFileSaving, ALinkPlantedWhereATemporaryMightGoIsNeverFollowed) {
    const std::string path = Path("scene.qsc");
    const std::string victim = Path("victim");
    ASSERT_TRUE(WriteBytes(victim, {'k', 'e', 'e', 'p'}));
    fs::create_symlink(victim, path + ".tmp");
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    EXPECT_EQ(FileBytes(path), scene);
    EXPECT_EQ(FileBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_symlink(path + ".tmp"));
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"scene.qsc", "scene.qsc.tmp", "victim"}));
}

TEST_F(SceneFileSaving, ASymbolicLinkIsKeptAndTheFileItLeadsToReplaced) {
    const std::string real = Path("real.qsc");
    const std::string link = Path("link.qsc");
    ASSERT_TRUE(WriteBytes(real, {'o', 'l', 'd'}));
    fs::create_symlink("real.qsc", link);  // relative, as links usually are
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, link, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileBytes(real), scene);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"link.qsc", "real.qsc"}));

    // A link that leads nowhere is refused: where it points is not known to
    // be a place the user meant to write.
    const std::string dangling = Path("dangling.qsc");
    fs::create_symlink(Path("nowhere/scene.qsc"), dangling);
    EXPECT_FALSE(refhost::SaveScene(world.host, dangling, &error));
    EXPECT_TRUE(Mentions(error, dangling + ": it is a symbolic link that leads to no file"))
        << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
}

#else

// As on POSIX systems, a save through a link writes the file it leads to
// and keeps the link.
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

#endif

TEST_F(SceneFileSaving, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
    struct Case {
        std::string path;
        const char* kind;
        fs::file_type type;
    };
    std::vector<Case> cases;
    const std::string directory = Path("directory.qsc");
    fs::create_directory(directory);
    cases.push_back({directory, "a directory", fs::file_type::directory});
#if !defined(_WIN32)
    const std::string fifo = Path("fifo.qsc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "a FIFO", fs::file_type::fifo});
    // A device node of the null device, where the test may make one (as root).
    const std::string device = Path("device.qsc");
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        cases.push_back({device, "a character device", fs::file_type::character});
    }
#endif
    for (const Case& c : cases) {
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
    std::vector<int> locks;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(folder / c.name, c.content));
        if (c.old) {
            Age(folder / c.name);
        }
#if !defined(_WIN32)
        if (c.lockedByALiveSave) {
            const int held = ::open((folder / c.name).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            locks.push_back(held);
        }
#endif
    }
    // A folder with a temporary's name is no file a save made.
    fs::create_directory(folder / "scene.qsc.tmp-222222222222");
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(_WIN32)
        // The lock a save holds under Windows is its own business; the
        // concurrent saves below show that a live save's temporary stays.
        if (c.lockedByALiveSave) {
            continue;
        }
#endif
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(FileBytes(folder / c.name), c.content);
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / "scene.qsc.tmp-222222222222"));
    EXPECT_EQ(FileBytes(path), scene);
#if !defined(_WIN32)
    for (const int held : locks) {
        ::close(held);
    }
#endif
}

// What a user may not write, or what a save would split, is refused with a
// message that says why, and stays exactly as it was.
TEST_F(SceneFileSaving, ATargetThatMayNotBeReplacedIsRefusedAndLeftAsItWas) {
    const Bytes earlier = {'o', 'l', 'd'};
    const std::string linked = Path("h1.qsc");
    ASSERT_TRUE(WriteBytes(linked, earlier));
    fs::create_hard_link(linked, Path("h2.qsc"));
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {linked, "cannot write " + linked +
                     ": it has 2 hard links, which a save would split, leaving the others with "
                     "the old scene; it was left as it was (save to a new name and copy that "
                     "over it, or remove the other links first)"},
    };
    const std::string protectedPath = Path("protected.qsc");
    ASSERT_TRUE(WriteBytes(protectedPath, earlier));
#if defined(_WIN32)
    ASSERT_NE(SetFileAttributesA(protectedPath.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    cases.push_back({protectedPath, "cannot write " + protectedPath +
                                        ": it is read-only; it was left as it was (clear its "
                                        "read-only attribute to save over it)"});
#else
    ASSERT_EQ(::chmod(protectedPath.c_str(), 0444), 0);
    // Root may write any file, as it could write into it in place.
    if (::geteuid() != 0) {
        cases.push_back({protectedPath, "cannot write " + protectedPath +
                                            ": permission denied (the file is write-protected "
                                            "for this user); it was left as it was"});
    }
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::string> before = NamesIn(folder);
        std::string error;
        EXPECT_FALSE(refhost::SaveScene(world.host, c.path, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(FileBytes(c.path), earlier);
        EXPECT_EQ(NamesIn(folder), before);
    }
    EXPECT_EQ(FileBytes(Path("h2.qsc")), earlier);
#if defined(_WIN32)
    SetFileAttributesA(protectedPath.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

#if !defined(_WIN32)
TEST_F(SceneFileSaving, AnExistingFileKeepsItsPermissionBits) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0751}, mode_t{0604}}) {
        SCOPED_TRACE(mode);
        const std::string path = Path("scene.qsc");
        ASSERT_TRUE(WriteBytes(path, {'o', 'l', 'd'}));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
        struct stat status;
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(FileBytes(path), scene);
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
}

// A save killed before its rename leaves the earlier file whole and at most
// its temporary, which a save of the file an hour later removes.
TEST_F(SceneFileSaving, TheTemporaryOfAKilledSaveIsRemovedByTheNextSave) {
    const std::string path = Path("scene.qsc");
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    bool leftOne = false;
    for (int attempt = 0; attempt < 50 && !leftOne; ++attempt) {
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            for (;;) {
                refhost::SaveScene(world.host, path, nullptr);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + attempt));
        ASSERT_EQ(::kill(saver, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        for (const std::string& name : NamesIn(folder)) {
            leftOne = leftOne || (name != "scene.qsc" && fs::file_size(folder / name) > 0);
        }
    }
    EXPECT_EQ(FileBytes(path), scene);
    if (!leftOne) {
        GTEST_SKIP() << "no save was killed between its first write and its rename";
    }
    // Left for longer than any save lasts, as a killed save's temporary is
    // when a later save comes; one the moment before could be a live save's
    // on a file system whose locks do nothing.
    for (const std::string& name : NamesIn(folder)) {
        Age(folder / name);
    }
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    // A save killed before it wrote its first byte left an empty file,
    // which cannot be told from one a live save has only just created: it
    // stays. Any other is gone.
    for (const std::string& name : NamesIn(folder)) {
        if (name != "scene.qsc") {
            EXPECT_EQ(fs::file_size(folder / name), 0u) << name;
        }
    }
    EXPECT_EQ(FileBytes(path), scene);
}

// Root saving over another user's file leaves it that user's, with its group.
TEST_F(SceneFileSaving, AnExistingFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may save a file of another user's";
    }
    const std::string path = Path("theirs.qsc");
    ASSERT_TRUE(WriteBytes(path, {'o', 'l', 'd'}));
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(FileBytes(path), scene);
}

// Every name a folder takes saves, up to its longest: the temporary's own
// name is cut short to fit, never the target's.
TEST_F(SceneFileSaving, EveryLegalNameSavesUpToTheLongest) {
    for (const std::size_t length : {std::size_t{1}, std::size_t{200}, std::size_t{235},
                                     std::size_t{240}, std::size_t{254}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 1, 'n') + "q";
        const std::string path = Path(name.c_str());
        for (int save = 0; save < 2; ++save) {
            std::string error;
            ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
        }
        EXPECT_EQ(FileBytes(path), scene);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{name});
        fs::remove(path);
    }
}
// A write that the system refuses (here: beyond the file size limit, as on a
// full disk) fails the save, keeps the earlier file and leaves no temporary.
TEST_F(SceneFileSaving, AFailedWriteKeepsTheEarlierFileAndRemovesTheTemporary) {
    const std::string path = Path("scene.qsc");
    const Bytes earlier = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteBytes(path, earlier));
    rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small = {scene.size() / 2, limit.rlim_max};
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = refhost::SaveScene(world.host, path, &error);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "cannot write " + path + ": file too large");
    EXPECT_EQ(FileBytes(path), earlier);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"scene.qsc"});
}
#endif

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
#if defined(_WIN32)
            // Windows refuses to replace a file while it is open, so a save
            // waits for the reader (briefly); a reader that never paused
            // would hold every save off.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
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
#if !defined(_WIN32)
    // The rename replaces the file in one step: it is always there. Windows
    // refuses an open while the file is being replaced, which is no torn read.
    EXPECT_EQ(unopened.load(), 0);
#endif
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"scene.qsc"});
}

}  // namespace
