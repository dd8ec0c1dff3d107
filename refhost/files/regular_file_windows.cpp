// Opening and reading a regular file under Windows.

#include <windows.h>

#include "refhost/files/regular_file.h"
#include "refhost/files/system_reason.h"

namespace refhost {

RegularFile::~RegularFile() { Close(); }

RegularFile::Fault RegularFile::Open(const std::string& path, std::string* reason) {
    Close();
    // A folder cannot be opened as a file at all, so it is told apart first.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        *reason = WindowsReason(GetLastError());
        return Fault::kCannotOpen;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *reason = "a directory";
        return Fault::kNotRegular;
    }
    // FILE_SHARE_WRITE is left out: the open fails while someone else has the file open for
    // writing, and no one can open it for writing while this handle lives. Deleting or renaming it
    // stays possible.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = WindowsReason(GetLastError());
        return Fault::kCannotOpen;
    }
    const DWORD type = GetFileType(handle);
    LARGE_INTEGER size;
    // The size is asked only of a disk file, so past this check size is always filled in.
    if (type != FILE_TYPE_DISK || GetFileSizeEx(handle, &size) == 0) {
        CloseHandle(handle);
        *reason = type == FILE_TYPE_CHAR   ? "a character device"
                  : type == FILE_TYPE_PIPE ? "a pipe"
                                           : "not a file on a disk";
        return Fault::kNotRegular;
    }
    handle_ = handle;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return Fault::kNone;
}

bool RegularFile::Read(void* destination, std::size_t count, std::size_t* got,
                       std::string* reason) const {
    auto* into = static_cast<char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        // ReadFile takes a 32-bit count, while count may be 64 bits wide. Pieces of at most 1 GiB
        // fit: 2.5 GiB is asked for as 1, 1 and 0.5 GiB when each piece arrives in full.
        const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD read = 0;
        if (ReadFile(static_cast<HANDLE>(handle_), into + done, piece, &read, nullptr) == 0) {
            *reason = WindowsReason(GetLastError());
            return false;
        }
        // Success with no bytes is how ReadFile reports the end of the file.
        if (read == 0) {
            break;
        }
        done += read;
    }
    *got = done;
    return true;
}

bool RegularFile::Rewind(std::string* reason) const {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (SetFilePointerEx(static_cast<HANDLE>(handle_), start, nullptr, FILE_BEGIN) == 0) {
        *reason = WindowsReason(GetLastError());
        return false;
    }
    return true;
}

void RegularFile::Close() {
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        // Null is what stands for closed here, not INVALID_HANDLE_VALUE; Open turns the latter
        // away before it stores a handle, so one test is enough.
        handle_ = nullptr;
    }
}

}  // namespace refhost
