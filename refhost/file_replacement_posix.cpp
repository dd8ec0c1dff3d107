// Replacing a file on POSIX systems: an exclusive temporary, locked for the
// whole save, flushed and renamed over the target.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "refhost/file_replacement.h"
#include "refhost/interrupted_calls.h"
#include "refhost/system_reason.h"
#include "refhost/temporary_name.h"

namespace refhost {

namespace {

constexpr int kNameAttempts = 100;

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

// Closes descriptor. EINTR means closed too: Linux has released it by then.
bool CloseDescriptor(int descriptor) { return ::close(descriptor) == 0 || errno == EINTR; }

// A filesystem that keeps no locks answers one of these; there a temporary
// is written unlocked, and no later save can tell it stale (it cannot lock
// it either), so it is never removed by one.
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

// Writes all of data; false with errno set. A write that takes nothing
// would do the same again: the device has no room (ENOSPC).
bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, data + done, size - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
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

// Removes candidate when it is a temporary that a killed save left: a
// regular file that nobody holds locked and that starts with signature.
void RemoveIfStale(const std::string& candidate, const std::string& signature) {
    const int descriptor = RetryInterrupted([&candidate] {
        return ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (descriptor < 0) {
        return;
    }
    struct stat opened;
    struct stat named;
    char head[16] = {};
    const bool stale =
        ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        RetryInterrupted([descriptor] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) == 0 &&
        RetryInterrupted([&] { return ::pread(descriptor, head, signature.size(), 0); }) ==
            static_cast<ssize_t>(signature.size()) &&
        std::memcmp(head, signature.data(), signature.size()) == 0 &&
        ::lstat(candidate.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino;
    if (stale) {
        static_cast<void>(::unlink(candidate.c_str()));
    }
    static_cast<void>(CloseDescriptor(descriptor));
}

// Removes the temporaries of saves of this target that were killed before
// their rename. Any other file, a live save's temporary among them, stays.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base, std::size_t limit,
                            const std::string& signature) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (temporary_name::IsOneOf(entry->d_name, base, limit)) {
            RemoveIfStale(folder + "/" + entry->d_name, signature);
        }
    }
    ::closedir(entries);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::uint8_t* data, std::size_t size,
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
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    // The umask may have taken bits that the file had; fchmod gives them
    // back, after fchown, which may clear the set-user-id bits.
    const int descriptor = temporary.Descriptor();
    if ((exists && !KeepOwner(descriptor, status)) ||
        (exists &&
         RetryInterrupted([&] { return ::fchmod(descriptor, status.st_mode & 07777); }) != 0) ||
        !WriteAll(descriptor, data, size) ||
        RetryInterrupted([descriptor] { return ::fsync(descriptor); }) != 0) {
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    if (RetryInterrupted([&] { return ::rename(temporary.Name().c_str(), target.c_str()); }) != 0) {
        return Refuse(error, "cannot replace " + path + ": " + ErrnoReason(errno));
    }
    temporary.Renamed();
    if (!temporary.Close()) {
        return Refuse(error, path + " was replaced, but closing it failed: " + ErrnoReason(errno));
    }
    constexpr std::size_t kSignatureSize = 4;
    if (size >= kSignatureSize) {
        RemoveStaleTemporaries(folder, base, limit,
                               std::string(reinterpret_cast<const char*>(data), kSignatureSize));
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

}  // namespace refhost
