// Replacing a file under Windows: an exclusive temporary, locked for the
// whole save, flushed and moved over the target.

#include <windows.h>

#include <cstring>
#include <utility>

#include "refhost/file_replacement.h"
#include "refhost/system_reason.h"
#include "refhost/temporary_name.h"

namespace refhost {

namespace {

constexpr int kNameAttempts = 100;
// Windows locks are mandatory, so the one that marks a temporary as a live
// save's lies far past any scene's bytes: a lock over them would keep
// another save from reading the first bytes to tell what the file is.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

bool Refuse(std::string* error, std::string what) {
    *error = std::move(what);
    return false;
}

// Where the folder part of path ends: the last separator, or npos.
std::string::size_type LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// path's folder with its separator ("C:\scenes\"), or "" for the current one.
std::string FolderOf(const std::string& path) {
    const std::string::size_type separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string BaseOf(const std::string& path) {
    const std::string::size_type separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool Lock(HANDLE file, DWORD flags) {
    OVERLAPPED at = {};
    at.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(file, flags, 0, 1, 0, &at) != 0;
}

// Writes all of data; false with *failure set. A write that takes nothing
// would do the same again: the disk has no room.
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
        if (written == 0) {
            *failure = ERROR_DISK_FULL;
            return false;
        }
        done += written;
    }
    return true;
}

// Why the existing target at path may not be replaced; empty when it may.
std::string TargetRefusal(const std::string& path, DWORD attributes) {
    const std::string left = "; it was left as it was";
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "cannot write " + path + ": it is a directory, not a regular file" + left;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return "cannot write " + path + ": it is read-only" + left +
               " (clear its read-only attribute to save over it)";
    }
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "cannot write " + path + ": " + WindowsReason(GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    const DWORD failure = GetLastError();
    CloseHandle(file);
    if (!known) {
        return "cannot write " + path + ": " + WindowsReason(failure);
    }
    if (information.nNumberOfLinks > 1) {
        return "cannot write " + path + ": it has " + std::to_string(information.nNumberOfLinks) +
               " hard links, which a save would split, leaving the others with the old scene" +
               left + " (save to a new name and copy that over it, or remove the other links " +
               "first)";
    }
    return std::string();
}

// The temporary a save writes: created exclusively and locked for as long
// as it is open, so that another save never takes it for one a killed save
// left. Removed again unless it was moved over the target.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (file_ != INVALID_HANDLE_VALUE) {
            CloseHandle(file_);
        }
        if (!name_.empty()) {
            DeleteFileA(name_.c_str());
        }
    }

    // False with *failure set.
    bool Create(const std::string& folder, const std::string& base, DWORD* failure) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string name =
                folder + temporary_name::For(base, temporary_name::kUsualNameLimit,
                                             temporary_name::NextUnique(GetCurrentProcessId()));
            // Others may read it (a save that tells whether it is stale)
            // and it may be moved while open; nobody else writes it.
            HANDLE file =
                CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                *failure = GetLastError();
                if (*failure == ERROR_FILE_EXISTS || *failure == ERROR_ALREADY_EXISTS) {
                    continue;
                }
                return false;
            }
            file_ = file;
            name_ = std::move(name);
            if (!Lock(file_, LOCKFILE_EXCLUSIVE_LOCK)) {
                *failure = GetLastError();
                return false;
            }
            return true;
        }
        return false;
    }

    HANDLE File() const { return file_; }
    const std::string& Name() const { return name_; }
    void Moved() { name_.clear(); }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::string name_;
};

// Deletes candidate when it is a temporary that a killed save left: a file
// that nobody holds locked and that starts with signature.
void RemoveIfStale(const std::string& candidate, const std::string& signature) {
    HANDLE file = CreateFileA(candidate.c_str(), GENERIC_READ | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    char head[16] = {};
    DWORD read = 0;
    const bool stale =
        GetFileType(file) == FILE_TYPE_DISK &&
        Lock(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY) &&
        ReadFile(file, head, static_cast<DWORD>(signature.size()), &read, nullptr) != 0 &&
        read == signature.size() && std::memcmp(head, signature.data(), signature.size()) == 0;
    if (stale) {
        // Through the handle that holds the lock, not by the name.
        FILE_DISPOSITION_INFO disposition = {};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(file);
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& base,
                            const std::string& signature) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            temporary_name::IsOneOf(found.cFileName, base, temporary_name::kUsualNameLimit)) {
            RemoveIfStale(folder + found.cFileName, signature);
        }
    } while (FindNextFileA(search, &found) != 0);
    FindClose(search);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::uint8_t* data, std::size_t size,
                         std::string* error) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        std::string refusal = TargetRefusal(path, attributes);
        if (!refusal.empty()) {
            return Refuse(error, std::move(refusal));
        }
    }
    const std::string folder = FolderOf(path);
    const std::string base = BaseOf(path);
    Temporary temporary;
    DWORD failure = 0;
    if (!temporary.Create(folder, base, &failure) ||
        !WriteAll(temporary.File(), data, size, &failure)) {
        return Refuse(error, "cannot write " + path + ": " + WindowsReason(failure));
    }
    if (FlushFileBuffers(temporary.File()) == 0) {
        return Refuse(error, "cannot write " + path + ": " + WindowsReason(GetLastError()));
    }
    // Moved while still open and locked. A reader that holds the target
    // open without FILE_SHARE_DELETE keeps it from being replaced until it
    // closes it; a concurrent save's move is the same for a moment. So a
    // refused move is tried again for up to five seconds, as a busy machine
    // may keep a reader from letting go for longer than a moment.
    constexpr int kMoveAttempts = 500;
    bool moved = false;
    for (int attempt = 0; attempt < kMoveAttempts && !moved; ++attempt) {
        moved = MoveFileExA(temporary.Name().c_str(), path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!moved) {
            failure = GetLastError();
            if (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) {
                break;
            }
            Sleep(10);
        }
    }
    if (!moved) {
        return Refuse(error, "cannot replace " + path + ": " + WindowsReason(failure));
    }
    temporary.Moved();
    constexpr std::size_t kSignatureSize = 4;
    if (size >= kSignatureSize) {
        RemoveStaleTemporaries(folder, base,
                               std::string(reinterpret_cast<const char*>(data), kSignatureSize));
    }
    return true;
}

}  // namespace refhost
