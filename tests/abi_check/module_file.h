// A module file as it lies on disk, read without loading it: what kind of
// file it is, and the names of its exports and of the DLLs it imports. Every
// offset and size the file gives is checked against the file before it is
// used, so any file can be read, a damaged or a hostile one included.
#pragma once

#include <cstdint>

namespace abi_check {

enum class FileKind {
    kMissing,       // no file at the path
    kUnreadable,    // there, but it could not be opened or read
    kTooLarge,      // larger than any module this program checks
    kNotPe,         // no "MZ" header, or no "PE" header where it points
    kCutShort,      // PE headers that claim more bytes than the file holds
    kOtherMachine,  // a PE file for another machine than 32-bit x86
    kProgram,       // a 32-bit x86 PE file that is not a DLL
    kDll,           // a 32-bit x86 DLL
};

class ModuleFile {
public:
    static constexpr unsigned long kMostBytes = 64ul * 1024 * 1024;
    static constexpr int kMostNames = 65536;

    ModuleFile();
    ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    // Reads the file at path (a full path) and answers its kind, also given
    // by Kind() afterwards. Names are read only from a kDll.
    FileKind Read(const char* path);
    FileKind Kind() const { return kind_; }
    // The machine field of the PE header (0x14C for 32-bit x86); 0 before it is read.
    std::uint16_t Machine() const { return machine_; }
    // The file's size, and (for kCutShort) the size its headers claim: the end
    // of the headers or of the last section's data, whichever lies further.
    std::uint32_t Size() const { return size_; }
    std::uint64_t ClaimedSize() const { return claimedSize_; }

    // Exported names, in the file's order; an index past the end, or a name
    // the file does not hold whole, is null. Owned by this object.
    int ExportCount() const { return exportCount_; }
    const char* ExportName(int index) const;
    bool Exports(const char* name) const;
    // The first exported name that begins with prefix, or null.
    const char* ExportBeginningWith(const char* prefix) const;

    // The file names of the DLLs it imports, in the file's order; null as above.
    int ImportCount() const { return importCount_; }
    const char* ImportName(int index) const;

private:
    bool ReadHeaders();
    // The file offset of size bytes at rva, or false when they do not lie
    // whole inside one section or the headers.
    bool OffsetOf(std::uint32_t rva, std::uint32_t size, std::uint32_t* offset) const;
    // The NUL-terminated string at rva, or null when it does not end inside the file.
    const char* StringAt(std::uint32_t rva) const;
    bool Word(std::uint32_t rva, std::uint32_t* value) const;

    FileKind kind_;
    unsigned char* bytes_;
    std::uint32_t size_;
    std::uint16_t machine_;
    std::uint32_t sectionTable_;
    int sectionCount_;
    std::uint32_t headersSize_;
    std::uint64_t claimedSize_;
    std::uint32_t exportNames_;  // RVA of the array of name RVAs
    int exportCount_;
    std::uint32_t imports_;  // RVA of the first import descriptor
    int importCount_;
};

}  // namespace abi_check
