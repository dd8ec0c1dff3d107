// Opening the files the host reads (scene files, modules) so that only a
// regular file is ever read. A FIFO, a device or a folder is refused before
// anything is read from it: a read from one could block for ever or never
// end. Internal to the host library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace refhost {

// One regular file open for reading; closed with the object.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    enum class Fault {
        kNone,
        kCannotOpen,  // *reason: why the system refused, e.g. "permission denied"
        kNotRegular,  // *reason: what it is instead, e.g. "a FIFO"
    };
    // Opens path without waiting for a writer or a device, and keeps it open
    // only when it is a regular file. Otherwise closes it again and answers
    // the fault with *reason (not null) set.
    Fault Open(const std::string& path, std::string* reason);

    // The file's size when it was opened.
    std::uint64_t Size() const { return size_; }

    // Reads up to count bytes into destination (count bytes of room) and
    // sets *got to how many arrived: fewer only at the end of the file.
    // False, with *reason (not null) set, on a read error.
    bool Read(void* destination, std::size_t count, std::size_t* got, std::string* reason) const;

    // Moves back to the file's first byte, for reading it once more. False,
    // with *reason (not null) set, when the system refuses.
    bool Rewind(std::string* reason) const;

private:
    void Close();

#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
    std::uint64_t size_ = 0;
};

}  // namespace refhost
