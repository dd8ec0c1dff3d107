#include "refhost/file_replacement.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "refhost/regular_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace refhost {

namespace {

std::atomic<unsigned long> temporaryCounter{0};

// Unique among this process's saves by the counter and among processes by
// the process id; the clock keeps a name that a crashed save left behind
// from coming back. The exclusive create is what guarantees uniqueness.
std::string TemporaryName(const std::string& target, unsigned long processId) {
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[96];
    static_cast<void>(std::snprintf(suffix, sizeof suffix, ".tmp-%lu-%lu-%llx", processId,
                                    temporaryCounter.fetch_add(1), clock & 0xFFFFFFFFull));
    return target + suffix;
}

constexpr int kNameAttempts = 100;

#if defined(_WIN32)

std::string WindowsReason(DWORD code) {
    return code == ERROR_ACCESS_DENIED ? "permission denied"
           : code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND
               ? "no such file or directory"
               : "Windows error " + std::to_string(code);
}

bool Refuse(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size, DWORD* failure) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (WriteFile(file, data + done, piece, &written, nullptr) == 0) {
            *failure = GetLastError();
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::uint8_t* data, std::size_t size,
                         std::string* error) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Refuse(error, "cannot write " + path +
                                 ": it is a directory, not a regular file; it was left as it was");
    }
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD failure = 0;
    for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryName(path, GetCurrentProcessId());
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        failure = GetLastError();
        if (file == INVALID_HANDLE_VALUE && failure != ERROR_FILE_EXISTS &&
            failure != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return Refuse(error, "cannot write " + path + ": " + WindowsReason(failure));
    }
    const bool written = WriteAll(file, data, size, &failure);
    const bool flushed = written && FlushFileBuffers(file) != 0;
    if (written && !flushed) {
        failure = GetLastError();
    }
    const bool closed = CloseHandle(file) != 0;
    if (!written || !flushed || !closed) {
        DeleteFileA(temporary.c_str());
        return Refuse(error, "cannot write " + path + ": " + WindowsReason(failure));
    }
    // A reader that holds the target open without FILE_SHARE_DELETE keeps it
    // from being replaced until it closes it; a concurrent save's rename is
    // the same for a moment. So a refused rename is tried again, briefly.
    constexpr int kMoveAttempts = 100;
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        if (MoveFileExA(temporary.c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return true;
        }
        failure = GetLastError();
        if (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) {
            break;
        }
        Sleep(10);
    }
    DeleteFileA(temporary.c_str());
    return Refuse(error, "cannot replace " + path + ": " + WindowsReason(failure));
}

#else

// A temporary that is removed again unless it was renamed.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    // Creates a new file beside target; false with errno set.
    bool Create(const std::string& target) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name = TemporaryName(target, static_cast<unsigned long>(::getpid()));
            // O_EXCL: an existing file or link of that name is an error, never followed.
            descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) {
                name_ = std::move(name);
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    int Descriptor() const { return descriptor_; }
    const std::string& Name() const { return name_; }

    // Closes the file; false with errno set.
    bool Close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }
    // The temporary now is the target: nothing to remove.
    void Renamed() { name_.clear(); }

private:
    int descriptor_ = -1;
    std::string name_;
};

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
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool Refuse(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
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

// Removes the temporaries that saves of target killed before their rename
// left beside it: names of the form "<target>.tmp-<process>-..." whose
// process is gone. One of a live process (this one included) is another
// save's, still under way, and stays; so does every other name.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string::size_type slash = target.rfind('/');
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        errno = 0;
        const long process = std::strtol(digits, &end, 10);
        if (errno != 0 || end == digits || *end != '-' || process <= 0) {
            continue;
        }
        if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) {
            std::string stale = folder;
            stale += '/';
            stale += name;
            static_cast<void>(::unlink(stale.c_str()));
        }
    }
    ::closedir(entries);
}

const char* KindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a directory"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
           : S_ISSOCK(mode) ? "a socket"
                            : "not a regular file";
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
    if (exists && !S_ISREG(status.st_mode)) {
        return Refuse(error, "cannot write " + path + ": it is " + KindOf(status.st_mode) +
                                 ", not a regular file; it was left as it was");
    }
    Temporary temporary;
    if (!temporary.Create(target)) {
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    // The umask may have taken bits that the file had; fchmod gives them back.
    if ((exists && ::fchmod(temporary.Descriptor(), status.st_mode & 07777) != 0) ||
        !WriteAll(temporary.Descriptor(), data, size) || ::fsync(temporary.Descriptor()) != 0 ||
        !temporary.Close()) {
        return Refuse(error, "cannot write " + path + ": " + ErrnoReason(errno));
    }
    if (::rename(temporary.Name().c_str(), target.c_str()) != 0) {
        return Refuse(error, "cannot replace " + path + ": " + ErrnoReason(errno));
    }
    temporary.Renamed();
    RemoveStaleTemporaries(target);
    // The rename lives in the folder: flushed, it survives a power cut.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return Refuse(error, path + " was written, but its folder cannot be opened to flush it: " +
                                 ErrnoReason(errno));
    }
    const bool flushed = ::fsync(folder) == 0 || errno == EINVAL;
    const int flushErrno = errno;
    ::close(folder);
    if (!flushed) {
        return Refuse(error, path + " was written, but its folder could not be flushed to disk: " +
                                 ErrnoReason(flushErrno));
    }
    return true;
}

#endif

}  // namespace refhost
