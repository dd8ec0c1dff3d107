// Opening and reading a regular file on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "refhost/files/interrupted_calls.h"
#include "refhost/files/regular_file.h"
#include "refhost/files/system_reason.h"

namespace refhost {

RegularFile::~RegularFile() { Close(); }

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

// The file held before is released first, and the members are set only once both checks have
// passed. After a fault the object is therefore closed, and Size() has a meaning only after kNone.
RegularFile::Fault RegularFile::Open(const std::string& path, std::string* reason) {
    Close();
    // O_NONBLOCK: opening a FIFO without a writer, or some devices, would
    // otherwise wait; it changes nothing for a regular file.
    const int descriptor = RetryInterrupted(
        [&path] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (descriptor < 0) {
        *reason = ErrnoReason(errno);
        return Fault::kCannotOpen;
    }
    // The kind is asked of the open descriptor, not of the path, so the file tested is the file
    // read later even if the path is replaced in between.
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
    // read() may answer fewer bytes than asked before the end of the file, so it is repeated until
    // count is reached or it answers 0.
    while (done < count) {
        const ssize_t read = ::read(descriptor_, into + done, count - done);
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            *reason = ErrnoReason(errno);
            // *got is not set on this path, though earlier turns may have filled part of
            // destination and moved the file position.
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

bool RegularFile::Rewind(std::string* reason) const {
    if (::lseek(descriptor_, 0, SEEK_SET) != 0) {
        *reason = ErrnoReason(errno);
        return false;
    }
    return true;
}

void RegularFile::Close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        // Marks the object as closed, so that the destructor or a later Open does not close a
        // number the system may have given out again.
        descriptor_ = -1;
    }
}

}  // namespace refhost
