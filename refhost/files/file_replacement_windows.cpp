// Replacing a file under Windows: an exclusive temporary, locked for the
// whole save, flushed and moved over the target.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "refhost/files/file_replacement.h"
#include "refhost/files/file_replacement_output.h"
#include "refhost/files/system_reason.h"
#include "refhost/files/temporary_name.h"

namespace refhost {

namespace {

constexpr int kNameAttempts = 100;
// How long nothing may have written a temporary before a later save takes
// it for one whose save is gone: far longer than any save lasts.
constexpr unsigned long long kStaleAgeSeconds = 60 * 60;
// What one save's cleanup may take at most.
constexpr std::size_t kCleanupCandidates = 16;
constexpr ULONGLONG kCleanupReadingMs = 200;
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

// Writes all of data; 0, or the code of the write that failed. A write
// that takes nothing would do the same again: the disk has no room.
DWORD WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (WriteFile(file, data + done, piece, &written, nullptr) == 0) {
            const DWORD failure = GetLastError();
            return failure != 0 ? failure : ERROR_WRITE_FAULT;
        }
        if (written == 0) {
            return ERROR_DISK_FULL;
        }
        done += written;
    }
    return 0;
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
            HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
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

// True when the file's last write lies further back than any save lasts:
// a live save writes its temporary from first byte to last and moves it
// soon after. What tells a gone save's temporary where locks are not shared
// between the machines that write a folder.
bool UntouchedForLong(HANDLE file) {
    FILETIME written = {};
    FILETIME now = {};
    if (GetFileTime(file, nullptr, nullptr, &written) == 0) {
        return false;
    }
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    constexpr unsigned long long kTicksPerSecond = 10000000;  // 100 ns each
    return ticks(now) > ticks(written) &&
           ticks(now) - ticks(written) > kStaleAgeSeconds * kTicksPerSecond;
}

// Deletes candidate when it is a temporary that a gone save left: a file
// that nobody holds locked, untouched for longer than a save lasts, and
// that starts with signature. It is checked and deleted through one handle,
// so that the file checked is the file deleted.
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
        GetFileType(file) == FILE_TYPE_DISK && UntouchedForLong(file) &&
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

// Looks at no more than kCleanupCandidates temporaries of the target,
// picked at random among all of them, so that one save's cleanup is short
// however many there are and what stays does not hide the rest from later
// saves. A courtesy: running out of room ends it quietly.
void RemoveStaleTemporaries(const std::string& folder, const std::string& base,
                            const std::string& signature) noexcept {
    try {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return;
        }
        std::vector<std::string> picked;
        std::size_t seen = 0;
        std::uint64_t random = temporary_name::NextUnique(GetCurrentProcessId());
        const ULONGLONG started = GetTickCount64();
        std::size_t looked = 0;
        do {
            if (++looked % 256 == 0 && GetTickCount64() - started > kCleanupReadingMs) {
                break;
            }
            if ((found.dwFileAttributes &
                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
                !temporary_name::IsOneOf(found.cFileName, base, temporary_name::kUsualNameLimit)) {
                continue;
            }
            ++seen;
            random = random * 6364136223846793005ull + 1442695040888963407ull;
            if (picked.size() < kCleanupCandidates) {
                picked.emplace_back(found.cFileName);
            } else if (const std::size_t slot = (random >> 16) % seen; slot < kCleanupCandidates) {
                picked[slot] = found.cFileName;
            }
        } while (FindNextFileA(search, &found) != 0);
        FindClose(search);
        for (const std::string& name : picked) {
            RemoveIfStale(folder + name, signature);
        }
    } catch (const std::exception&) {
    }
}

// The file path leads to in the end: path itself, or, when it is a
// symbolic link (or a link the system shows as a file), the file the link
// leads to, so that a save keeps the link. path when there is no file yet
// or its end cannot be told.
std::string FinalPath(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return path;
    }
    char final[MAX_PATH + 8] = {};
    const DWORD length = GetFinalPathNameByHandleA(file, final, sizeof final, 0);
    CloseHandle(file);
    if (length == 0 || length >= sizeof final) {
        return path;
    }
    std::string resolved(final, length);
    const std::string kLong = "\\\\?\\";
    const std::string kLongShare = "\\\\?\\UNC\\";
    if (resolved.compare(0, kLongShare.size(), kLongShare) == 0) {
        resolved = "\\\\" + resolved.substr(kLongShare.size());
    } else if (resolved.compare(0, kLong.size(), kLong) == 0) {
        resolved = resolved.substr(kLong.size());
    }
    // The same file by another spelling is no link: the path stays as given.
    char full[MAX_PATH + 8] = {};
    const DWORD fullLength = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (fullLength > 0 && fullLength < sizeof full &&
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, full, static_cast<int>(fullLength),
                       resolved.c_str(), static_cast<int>(resolved.size())) == CSTR_EQUAL) {
        return path;
    }
    return resolved;
}

// Renames the open temporary over target, also while others hold target
// open, where the system renames so (POSIX semantics, Windows 10 on).
// False where it does not, or the rename failed.
bool RenameReplacingOpen(HANDLE temporary, const std::string& target) {
    wchar_t full[MAX_PATH + 8];
    const int wide = MultiByteToWideChar(CP_ACP, 0, target.c_str(), -1, full, MAX_PATH + 8);
    if (wide <= 1) {
        return false;
    }
    wchar_t absolute[MAX_PATH + 8];
    const DWORD length = GetFullPathNameW(full, MAX_PATH + 8, absolute, nullptr);
    if (length == 0 || length >= MAX_PATH + 8) {
        return false;
    }
    const DWORD nameBytes = length * sizeof(wchar_t);
    std::vector<unsigned char> storage(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    // The first member is the flags where the system takes them (older
    // declarations name only its first byte, "replace if exists").
    constexpr DWORD kReplaceIfExists = 0x1;
    constexpr DWORD kPosixSemantics = 0x2;
    const DWORD flags = kReplaceIfExists | kPosixSemantics;
    std::memcpy(info, &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, absolute, nameBytes);
    // FileRenameInfoEx, which older declarations do not name.
    constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    return SetFileInformationByHandle(temporary, kRenameInfoEx, info,
                                      static_cast<DWORD>(storage.size())) != 0;
}

// True when another program holds path open: it cannot be opened with
// nobody else sharing it.
bool HeldOpenElsewhere(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(file);
    return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const ContentProducer& produce,
                         std::string* error) {
    // Through a link, the file it leads to is the one replaced.
    const std::string target = FinalPath(path);
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        std::string refusal = TargetRefusal(path, attributes);
        if (!refusal.empty()) {
            return Refuse(error, std::move(refusal));
        }
    }
    const std::string folder = FolderOf(target);
    const std::string base = BaseOf(target);
    Temporary temporary;
    DWORD failure = 0;
    if (!temporary.Create(folder, base, &failure)) {
        return Refuse(error, "cannot write " + path + ": " + WindowsReason(failure));
    }
    TemporaryOutput output(temporary.File(), WriteAll);
    if (!output.Fill(produce, path, WindowsReason, error)) {
        return false;
    }
    if (FlushFileBuffers(temporary.File()) == 0) {
        return Refuse(error, "cannot write " + path + ": " + WindowsReason(GetLastError()));
    }
    // Moved while still open and locked: where the system can, by a
    // rename that replaces the target even while others hold it open (as
    // they may: the host's readers share it for deleting). Elsewhere a
    // reader that holds the target open keeps it from being replaced until
    // it closes it; a concurrent save's move is the same for a moment. So a
    // refused move is tried again for up to five seconds, as a busy machine
    // may keep a reader from letting go for longer than a moment.
    bool moved = RenameReplacingOpen(temporary.File(), target);
    constexpr int kMoveAttempts = 500;
    for (int attempt = 0; attempt < kMoveAttempts && !moved; ++attempt) {
        moved = MoveFileExA(temporary.Name().c_str(), target.c_str(),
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
        if ((failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION) &&
            HeldOpenElsewhere(target)) {
            return Refuse(error, "cannot replace " + path +
                                     ": another program has it open, and Windows replaces no "
                                     "file that is open (" +
                                     WindowsReason(failure) +
                                     "); it was left as it was (close it there and save again)");
        }
        return Refuse(error, "cannot replace " + path + ": " + WindowsReason(failure));
    }
    temporary.Moved();
    const std::string signature = output.Signature();
    if (!signature.empty()) {
        RemoveStaleTemporaries(folder, base, signature);
    }
    return true;
}

namespace file_replacement_testing {

void PauseCleanupAt(void (*pause)(const std::string& candidate)) { static_cast<void>(pause); }

}  // namespace file_replacement_testing

}  // namespace refhost
