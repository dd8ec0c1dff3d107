// Replacing a file on POSIX systems: an exclusive temporary, locked for the
// whole save, flushed and renamed over the target.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <utility>
#include <vector>

#include "refhost/files/file_replacement.h"
#include "refhost/files/file_replacement_output.h"
#include "refhost/files/interrupted_calls.h"
#include "refhost/files/system_reason.h"
#include "refhost/files/temporary_name.h"

namespace refhost {

namespace {

constexpr int kNameAttempts = 100;
// How long nothing may have written a temporary before a later save takes
// it for one whose save is gone: far longer than any save lasts.
constexpr std::chrono::seconds kStaleAge{60 * 60};
// What one save's cleanup may take at most.
constexpr std::size_t kCleanupCandidates = 16;
constexpr std::chrono::milliseconds kCleanupReading{200};

bool Refuse(std::string* error, std::string what) {
    *error = std::move(what);
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t NameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : temporary_name::kUsualNameLimit;
}

// What a refusal adds when the folder, not the file, is its cause: a save
// creates its temporary there and renames it there, so a folder this user
// may not write into refuses a save of a file the user may write.
std::string FolderCause(const std::string& folder, int errnum) {
    if (errnum == EROFS) {
        return " (the folder " + folder + " is on a read-only file system)";
    }
    if ((errnum == EACCES || errnum == EPERM) &&
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return " (the folder " + folder +
               " is write-protected for this user, and a save creates its new file there)";
    }
    return std::string();
}

// Closes descriptor. EINTR means closed too: Linux has released it by then.
bool CloseDescriptor(int descriptor) { return ::close(descriptor) == 0 || errno == EINTR; }

// A filesystem that keeps no locks answers one of these; there a temporary
// is written unlocked, and a later save tells it stale by its age alone.
bool LocksUnsupported(int errnum) {
    return errnum == ENOLCK || errnum == EOPNOTSUPP || errnum == ENOTSUP || errnum == ENOSYS;
}

// The temporary a save writes: created exclusively, so that no file or link
// already of its name is opened or followed, and locked for as long as it
// is open, so that another save never takes it for one a killed save left.
// Removed again unless it was renamed.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        // Removed while still locked, so that no other save looks at it meanwhile.
        if (!name_.empty()) {
            static_cast<void>(::unlink(name_.c_str()));
        }
        if (descriptor_ >= 0) {
            static_cast<void>(CloseDescriptor(descriptor_));
        }
    }

    // Creates and locks a new file beside the target; false with errno set.
    bool Create(const std::string& folder, const std::string& base, std::size_t limit) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name =
                folder + "/" +
                temporary_name::For(
                    base, limit,
                    temporary_name::NextUnique(static_cast<unsigned long>(::getpid())));
            const int descriptor = RetryInterrupted([&name] {
                return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            });
            if (descriptor < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                return false;
            }
            descriptor_ = descriptor;
            name_ = std::move(name);
            // Blocking: a save that checks whether this is stale holds the
            // lock only for as long as it reads the first bytes.
            return RetryInterrupted([descriptor] { return ::flock(descriptor, LOCK_EX); }) == 0 ||
                   LocksUnsupported(errno);
        }
        return false;
    }

    int Descriptor() const { return descriptor_; }
    const std::string& Name() const { return name_; }

    // The temporary now is the target: nothing to remove. It stays open,
    // and locked, until Close.
    void Renamed() { name_.clear(); }

    // False with errno set.
    bool Close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return CloseDescriptor(descriptor);
    }

private:
    int descriptor_ = -1;
    std::string name_;
};

// Writes all of data; 0, or the errno of the write that failed. A write
// that takes nothing would do the same again: the device has no room
// (ENOSPC).
int WriteAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, data + done, size - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno != 0 ? errno : EIO;
        }
        if (written == 0) {
            return ENOSPC;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// The file a save of path replaces: path itself, or the end of its links.
// False, with *error set, when a link leads nowhere.
bool ResolveTarget(const std::string& path, std::string* target, bool* exists, struct stat* status,
                   std::string* error) {
    struct stat linkStatus;
    if (::lstat(path.c_str(), &linkStatus) != 0) {
        if (errno != ENOENT) {
            return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
        }
        *target = path;
        *exists = false;
        return true;
    }
    *target = path;
    if (S_ISLNK(linkStatus.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            return Refuse(error, "cannot write " + path + ": it is a symbolic link that leads to " +
                                     "no file (" + ErrnoReason(errno) + ")");
        }
        *target = resolved;
    }
    if (::stat(target->c_str(), status) != 0) {
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    *exists = true;
    return true;
}

const char* KindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a directory"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "not a regular file";
}

// Why the existing target may not be replaced; empty when it may.
std::string TargetRefusal(const std::string& path, const std::string& target,
                          const struct stat& status) {
    const std::string left = "; it was left as it was";
    if (!S_ISREG(status.st_mode)) {
        return "cannot write " + path + ": it is " + KindOf(status.st_mode) +
               ", not a regular file" + left;
    }
    // What writing into the file itself would be allowed, for this user.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return "cannot write " + path + ": " + ErrnoReason(errno) +
               " (the file is write-protected for this user)" + left;
    }
    // Replacing the file would leave its other names with the old scene.
    if (status.st_nlink > 1) {
        return "cannot write " + path + ": it has " + std::to_string(status.st_nlink) +
               " hard links, which a save would split, leaving the others with the old " + "scene" +
               left + " (save to a new name and copy that over it, or remove the " +
               "other links first)";
    }
    return std::string();
}

// Gives the temporary the target's owner and group where this user may:
// root may give both, an owner a group it belongs to, others neither.
bool KeepOwner(int descriptor, const struct stat& status) {
    if (status.st_uid == ::geteuid() && status.st_gid == ::getegid()) {
        return true;
    }
    if (RetryInterrupted([&] { return ::fchown(descriptor, status.st_uid, status.st_gid); }) == 0) {
        return true;
    }
    if (errno != EPERM) {
        return false;
    }
    if (RetryInterrupted(
            [&] { return ::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid); }) == 0 ||
        errno == EPERM) {
        return true;
    }
    return false;
}

// Renames from to to unless to exists; never replaces a file. False with
// errno set; EINVAL or ENOSYS where the file system or the system cannot
// rename so.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    return RetryInterrupted([&] {
               return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
           }) == 0;
}

// When a test asks, called between looking at a temporary by its name and
// taking it, so that a test can swap the file in between.
void (*cleanupPause)(const std::string& candidate) = nullptr;

// True when the file open at descriptor is a temporary that a save which
// is gone left: a regular file that nobody holds locked (the lock is taken
// and kept), that starts with signature, and that nothing has written for
// longer than a save lasts. The age is what counts where locks do nothing
// (a network share mounted without them, or whose locks its other machines
// do not see): a live save writes its temporary from its first byte to its
// last and renames it soon after, so one untouched for so long is no live
// save's. A process id would not do: another PID namespace or machine does
// not share it.
bool IsStale(int descriptor, const std::string& signature, std::time_t now) {
    struct stat opened;
    char head[16] = {};
    return ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
           now - opened.st_mtime > kStaleAge.count() &&
           RetryInterrupted([descriptor] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) == 0 &&
           RetryInterrupted([&] { return ::pread(descriptor, head, signature.size(), 0); }) ==
               static_cast<ssize_t>(signature.size()) &&
           std::memcmp(head, signature.data(), signature.size()) == 0;
}

// Removes candidate when it is stale, and only the file that was checked:
// the candidate is first taken to a private name of the same kind, by a
// rename that cannot replace a file, and the file that then has that name
// is the one checked and then removed, or given its name back. A file
// swapped in for the candidate meanwhile is checked as itself. A file
// untouched for less than the stale age is not even taken, so that a live
// save's temporary never loses its name while the save may still rename it.
void RemoveIfStale(const std::string& folder, const std::string& name, const std::string& base,
                   std::size_t limit, const std::string& signature) {
    const std::string candidate = folder + "/" + name;
    struct stat named;
    const std::time_t now = std::time(nullptr);
    if (::lstat(candidate.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        now - named.st_mtime <= kStaleAge.count()) {
        return;
    }
    if (cleanupPause != nullptr) {
        cleanupPause(candidate);
    }
    const std::string taken =
        folder + "/" +
        temporary_name::For(base, limit,
                            temporary_name::NextUnique(static_cast<unsigned long>(::getpid())));
    if (!RenameWithoutReplacing(candidate, taken)) {
        return;
    }
    const int descriptor = RetryInterrupted([&taken] {
        return ::open(taken.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (descriptor >= 0 && IsStale(descriptor, signature, now)) {
        // Still locked: no other save looks at it meanwhile.
        static_cast<void>(::unlink(taken.c_str()));
    } else {
        static_cast<void>(RenameWithoutReplacing(taken, candidate));
    }
    if (descriptor >= 0) {
        static_cast<void>(CloseDescriptor(descriptor));
    }
}

// Removes the temporaries of saves of this target that are gone (IsStale).
// Any other file, a live save's temporary among them, stays. Bounded, so
// that a folder with any number of them costs one save little: at most
// kCleanupCandidates are looked at, picked at random among all of them (so
// that files that stay do not hide the others from every later save), and
// the folder is read for at most kCleanupReading. What is left, later saves
// remove. Cleanup is a courtesy: running out of room ends it quietly.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base, std::size_t limit,
                            const std::string& signature) noexcept {
    try {
        DIR* entries = ::opendir(folder.c_str());
        if (entries == nullptr) {
            return;
        }
        std::vector<std::string> picked;
        std::size_t seen = 0;
        std::uint64_t random = temporary_name::NextUnique(static_cast<unsigned long>(::getpid()));
        const auto started = std::chrono::steady_clock::now();
        std::size_t read = 0;
        while (const dirent* entry = ::readdir(entries)) {
            if (++read % 256 == 0 && std::chrono::steady_clock::now() - started > kCleanupReading) {
                break;
            }
            if (!temporary_name::IsOneOf(entry->d_name, base, limit)) {
                continue;
            }
            // Reservoir sampling: each of the seen is picked with equal chance.
            ++seen;
            random = random * 6364136223846793005ull + 1442695040888963407ull;
            if (picked.size() < kCleanupCandidates) {
                picked.emplace_back(entry->d_name);
            } else if (const std::size_t slot = (random >> 16) % seen; slot < kCleanupCandidates) {
                picked[slot] = entry->d_name;
            }
        }
        ::closedir(entries);
        for (const std::string& name : picked) {
            RemoveIfStale(folder, name, base, limit, signature);
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const ContentProducer& produce,
                         std::string* error) {
    std::string target;
    bool exists = false;
    struct stat status = {};
    if (!ResolveTarget(path, &target, &exists, &status, error)) {
        return false;
    }
    if (exists) {
        std::string refusal = TargetRefusal(path, target, status);
        if (!refusal.empty()) {
            return Refuse(error, std::move(refusal));
        }
    }
    const std::string folder = FolderOf(target);
    const std::string base = BaseOf(target);
    const std::size_t limit = NameLimit(folder);
    Temporary temporary;
    if (!temporary.Create(folder, base, limit)) {
        return Refuse(
            error, "cannot write " + path + ": " + ErrnoReason(errno) + FolderCause(folder, errno));
    }
    // The umask may have taken bits that the file had; fchmod gives them
    // back, after fchown, which may clear the set-user-id bits.
    const int descriptor = temporary.Descriptor();
    if ((exists && !KeepOwner(descriptor, status)) ||
        (exists &&
         RetryInterrupted([&] { return ::fchmod(descriptor, status.st_mode & 07777); }) != 0)) {
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    TemporaryOutput output(descriptor, WriteAll);
    if (!output.Fill(produce, path, ErrnoReason, error)) {
        return false;
    }
    if (RetryInterrupted([descriptor] { return ::fsync(descriptor); }) != 0) {
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    const std::string signature = output.Signature();
    if (RetryInterrupted([&] { return ::rename(temporary.Name().c_str(), target.c_str()); }) != 0) {
        return Refuse(error, "cannot replace " + path + ": " + ErrnoReason(errno) +
                                 FolderCause(folder, errno));
    }
    temporary.Renamed();
    // The target is the new file from here on: what follows may fail and
    // say so, but never as a save that left the target as it was.
    if (!temporary.Close()) {
        return Refuse(error, path + " was replaced, but closing it failed: " + ErrnoReason(errno));
    }
    if (!signature.empty()) {
        RemoveStaleTemporaries(folder, base, limit, signature);
    }
    // The rename lives in the folder: flushed, it survives a power cut.
    const int folderDescriptor = RetryInterrupted(
        [&folder] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folderDescriptor < 0) {
        return Refuse(error, path + " was written, but its folder cannot be opened to flush it: " +
                                 ErrnoReason(errno));
    }
    const bool flushed =
        RetryInterrupted([folderDescriptor] { return ::fsync(folderDescriptor); }) == 0 ||
        errno == EINVAL;
    const int flushErrno = errno;
    static_cast<void>(CloseDescriptor(folderDescriptor));
    if (!flushed) {
        return Refuse(error, path + " was written, but its folder could not be flushed to disk: " +
                                 ErrnoReason(flushErrno));
    }
    return true;
}

namespace file_replacement_testing {

void PauseCleanupAt(void (*pause)(const std::string& candidate)) { cleanupPause = pause; }

}  // namespace file_replacement_testing

}  // namespace refhost
