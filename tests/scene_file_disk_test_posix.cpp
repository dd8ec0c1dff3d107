// Scene files on disk as only POSIX systems have them: FIFOs and devices,
// symbolic links, permission bits and owners, locks, the file size limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/scene_file_disk_test.h"
#include "tests/support/file_bytes.h"

namespace scene_file_disk {

void AddSpecialFilesToRead(const fs::path& folder, std::vector<NotRegular>& cases) {
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without a writer, a blocking open or read of either would never return.
    cases.push_back({fifo, "a FIFO", fs::file_type::fifo});
    cases.push_back({"/dev/zero", "a character device", fs::file_type::character});
}

void AddSpecialTargets(const fs::path& folder, std::vector<NotRegular>& cases) {
    const std::string fifo = (folder / "fifo.qsc").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "a FIFO", fs::file_type::fifo});
    // A device node of the null device, where the test may make one (as root).
    const std::string device = (folder / "device.qsc").string();
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        cases.push_back({device, "a character device", fs::file_type::character});
    }
}

void WriteProtect(const std::string& path, std::vector<RefusedTarget>& cases) {
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Root may write any file, as it could write into it in place.
    if (::geteuid() != 0) {
        cases.push_back({path, "cannot write " + path +
                                   ": permission denied (the file is write-protected for this "
                                   "user); it was left as it was"});
    }
}

void LiftWriteProtection(const std::string& path) {
    static_cast<void>(::chmod(path.c_str(), 0644));
}

const bool LiveSaveLocks::kPossible = true;

void LiveSaveLocks::Hold(const fs::path& file) {
    const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    held_.push_back(held);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
}

LiveSaveLocks::~LiveSaveLocks() {
    for (const int held : held_) {
        ::close(held);
    }
}

// The rename replaces the file in one step: it is always there.
const bool kAReplacedFileIsAlwaysThere = true;

void PauseBetweenReads() {}

namespace {

using dx8_test::FileBytes;
using dx8_test::NamesIn;
using dx8_test::WriteBytes;

using SceneFileReading = SceneFolder;
using SceneFileSaving = SceneFolder;

// Runs save_scene (tests/faults/save_scene.cpp) on path with the fault shim
// (tests/faults/io_fault_shim.cpp) in front of it, which kills it at the
// first call of its save named call, as a crash or a power cut would stop it
// there.
void SaveKilledAt(const std::string& path, const char* call) {
    const std::string shim = std::string("LD_PRELOAD=") + DX8_IO_FAULT_SHIM;
    const std::string named = std::string("QOR_FAULT_CALL=") + call;
    std::vector<std::string> settings = {shim, named, "QOR_FAULT_AT=1", "QOR_FAULT_KIND=kill"};
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string setting = *entry;
        if (setting.rfind("LD_PRELOAD=", 0) != 0 && setting.rfind("QOR_FAULT_", 0) != 0) {
            environment.push_back(*entry);
        }
    }
    for (std::string& setting : settings) {
        environment.push_back(setting.data());
    }
    environment.push_back(nullptr);
    std::string program = DX8_SAVE_SCENE;
    std::string target = path;
    char* arguments[] = {program.data(), target.data(), nullptr};
    pid_t saver = 0;
    ASSERT_EQ(
        ::posix_spawn(&saver, program.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "save_scene was not killed at its " << call << " (wait status " << status << ")";
}

TEST_F(SceneFileReading, AFileThatCannotBeOpenedGivesTheReason) {
    const std::string missing = Path("missing.qsc");
    refhost::Host host;
    std::string error;
    EXPECT_FALSE(refhost::LoadScene(host, missing, &error));
    EXPECT_EQ(error, "cannot open " + missing + ": no such file or directory");
}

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
// its temporary: an empty one when it was killed at its first write, one
// that holds the whole new scene when it was killed at its rename. A save of
// the file an hour later removes the one that holds a scene; the empty one,
// which cannot be told from one a live save has only just created, stays.
TEST_F(SceneFileSaving, TheTemporaryOfAKilledSaveIsRemovedByTheNextSave) {
    const std::string path = Path("scene.qsc");
    const Bytes earlier = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteBytes(path, earlier));

    ASSERT_NO_FATAL_FAILURE(SaveKilledAt(path, "write"));
    const std::vector<std::string> afterWrite = NamesIn(folder);
    ASSERT_EQ(afterWrite.size(), 2u);
    ASSERT_EQ(afterWrite[0], "scene.qsc");
    const std::string empty = afterWrite[1];
    EXPECT_EQ(fs::file_size(folder / empty), 0u) << empty;
    EXPECT_EQ(FileBytes(path), earlier);

    ASSERT_NO_FATAL_FAILURE(SaveKilledAt(path, "rename"));
    std::vector<std::string> written;
    for (const std::string& name : NamesIn(folder)) {
        if (name != "scene.qsc" && name != empty) {
            written.push_back(name);
        }
    }
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(FileBytes(folder / written[0]), scene) << written[0];
    EXPECT_EQ(FileBytes(path), earlier);

    // Left for longer than any save lasts, as a killed save's temporary is
    // when a later save comes; one the moment before could be a live save's
    // on a file system whose locks do nothing.
    for (const std::string& name : NamesIn(folder)) {
        Age(folder / name);
    }
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(world.host, path, &error)) << error;
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"scene.qsc", empty}));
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
}  // namespace

}  // namespace scene_file_disk
