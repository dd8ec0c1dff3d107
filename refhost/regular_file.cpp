#include "refhost/regular_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace refhost {

std::string ErrnoReason(int errnum) {
    std::string reason = std::strerror(errnum);
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return reason;
}

RegularFile::~RegularFile() { Close(); }

#if defined(_WIN32)

namespace {

std::string WindowsReason(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "no such file or directory";
        case ERROR_ACCESS_DENIED: return "permission denied";
        case ERROR_SHARING_VIOLATION: return "another program holds it open";
        default: return "Windows error " + std::to_string(code);
    }
}

}  // namespace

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
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = WindowsReason(GetLastError());
        return Fault::kCannotOpen;
    }
    const DWORD type = GetFileType(handle);
    LARGE_INTEGER size;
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
        const DWORD piece = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD read = 0;
        if (ReadFile(static_cast<HANDLE>(handle_), into + done, piece, &read, nullptr) == 0) {
            *reason = WindowsReason(GetLastError());
            return false;
        }
        if (read == 0) {
            break;
        }
        done += read;
    }
    *got = done;
    return true;
}

void RegularFile::Close() {
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}

#else

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

RegularFile::Fault RegularFile::Open(const std::string& path, std::string* reason) {
    Close();
    // O_NONBLOCK: opening a FIFO without a writer, or some devices, would
    // otherwise wait; it changes nothing for a regular file.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        *reason = ErrnoReason(errno);
        return Fault::kCannotOpen;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        *reason = ErrnoReason(errno);
        ::close(descriptor);
        return Fault::kCannotOpen;
    }
    if (!S_ISREG(status.st_mode)) {
        *reason = KindOf(status.st_mode);
        ::close(descriptor);
        return Fault::kNotRegular;
    }
    descriptor_ = descriptor;
    size_ = static_cast<std::uint64_t>(status.st_size);
    return Fault::kNone;
}

bool RegularFile::Read(void* destination, std::size_t count, std::size_t* got,
                       std::string* reason) const {
    auto* into = static_cast<char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t read = ::read(descriptor_, into + done, count - done);
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            *reason = ErrnoReason(errno);
            return false;
        }
        if (read == 0) {
            break;
        }
        done += static_cast<std::size_t>(read);
    }
    *got = done;
    return true;
}

void RegularFile::Close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

#endif

}  // namespace refhost
