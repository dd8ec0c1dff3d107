/*
 * Takes in a 32-bit Windows DLL as plain bytes and answers which names it exports and imports,
 * without having the system load it as a module. Read fetches the whole file, and ReadHeaders
 * sorts it into a FileKind and notes where its tables lie. The name lookups turn addresses from
 * those tables into file positions through OffsetOf. Read must come first: until it succeeds the
 * counts are zero and the lookups find nothing. The names answered point into the object's own
 * buffer and last as long as it does.
 */
#include "tests/abi_check/module_file.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace abi_check {

namespace {

// Copied with memcpy because a field may lie at any alignment. The caller must have made sure that
// the four bytes exist.
std::uint32_t Read32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);  // the file is little-endian, as this machine is
    return value;
}

std::uint16_t Read16(const unsigned char* at) {
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

ModuleFile::ModuleFile()
    : kind_(FileKind::kMissing),
      bytes_(nullptr),
      size_(0),
      machine_(0),
      sectionTable_(0),
      sectionCount_(0),
      headersSize_(0),
      claimedSize_(0),
      exportNames_(0),
      exportCount_(0),
      imports_(0),
      importCount_(0) {}

ModuleFile::~ModuleFile() { delete[] bytes_; }

FileKind ModuleFile::Read(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        kind_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                    ? FileKind::kMissing
                    : FileKind::kUnreadable;
        return kind_;
    }
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // The answer for any failure from here on, unless a more exact one replaces it.
    kind_ = FileKind::kUnreadable;
    // 0xFFFFFFFF can also be the low half of a real size, so the last error decides.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        CloseHandle(file);
        return kind_;
    }
    // The high half matters: a file of 4 GiB and 10 bytes has a low half of 10.
    if (high != 0 || low > kMostBytes) {
        CloseHandle(file);
        kind_ = FileKind::kTooLarge;
        return kind_;
    }
    bytes_ = new (std::nothrow) unsigned char[low + 1];
    DWORD read = 0;
    const bool whole =
        bytes_ != nullptr && ReadFile(file, bytes_, low, &read, nullptr) && read == low;
    CloseHandle(file);
    if (!whole) {
        return kind_;
    }
    size_ = low;
    // On failure kind_ is read after ReadHeaders has put its own reason there.
    kind_ = ReadHeaders() ? FileKind::kDll : kind_;
    return kind_;
}

// Each failing return leaves its reason in kind_, with kNotPe standing until a closer one is
// known. Once kind_ is kDll nothing fails any more: an absent export or import table just leaves
// its count at zero.
bool ModuleFile::ReadHeaders() {
    kind_ = FileKind::kNotPe;
    if (size_ < sizeof(IMAGE_DOS_HEADER) || bytes_[0] != 'M' || bytes_[1] != 'Z') {
        return false;
    }
    const std::uint32_t pe = Read32(bytes_ + offsetof(IMAGE_DOS_HEADER, e_lfanew));
    const std::uint32_t fileHeader = pe + 4;
    const std::uint32_t optional = fileHeader + sizeof(IMAGE_FILE_HEADER);
    // The sums above may wrap for a wild pe, but they are used only after this test. With 100
    // bytes and pe 0xFFFFFFF0, pe + 24 would wrap to 8 and look harmless, while pe > size_ refuses
    // it.
    if (pe > size_ || size_ - pe < 4 + sizeof(IMAGE_FILE_HEADER) ||
        std::memcmp(bytes_ + pe, "PE\0\0", 4) != 0) {
        return false;
    }
    machine_ = Read16(bytes_ + fileHeader + offsetof(IMAGE_FILE_HEADER, Machine));
    if (machine_ != IMAGE_FILE_MACHINE_I386) {
        kind_ = FileKind::kOtherMachine;
        return false;
    }
    const std::uint16_t optionalSize =
        Read16(bytes_ + fileHeader + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader));
    // Past this test the whole fixed part of the optional header lies in the buffer, so the reads
    // of its fields below need no checks of their own.
    if (optionalSize < sizeof(IMAGE_OPTIONAL_HEADER32) || size_ - optional < optionalSize ||
        Read16(bytes_ + optional) != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return false;
    }
    const std::uint16_t characteristics =
        Read16(bytes_ + fileHeader + offsetof(IMAGE_FILE_HEADER, Characteristics));
    if ((characteristics & IMAGE_FILE_DLL) == 0) {
        kind_ = FileKind::kProgram;
        return false;
    }
    sectionTable_ = optional + optionalSize;
    sectionCount_ = Read16(bytes_ + fileHeader + offsetof(IMAGE_FILE_HEADER, NumberOfSections));
    headersSize_ = Read32(bytes_ + optional + offsetof(IMAGE_OPTIONAL_HEADER32, SizeOfHeaders));
    // What the headers claim: themselves and their section table, then each
    // section's data where the table puts it.
    const std::uint64_t tableEnd =
        sectionTable_ + static_cast<std::uint64_t>(sectionCount_) * sizeof(IMAGE_SECTION_HEADER);
    claimedSize_ = tableEnd > headersSize_ ? tableEnd : headersSize_;
    if (tableEnd > size_) {
        kind_ = FileKind::kCutShort;
        return false;
    }
    for (int i = 0; i < sectionCount_; ++i) {
        const unsigned char* section = bytes_ + sectionTable_ + i * sizeof(IMAGE_SECTION_HEADER);
        const std::uint32_t rawSize =
            Read32(section + offsetof(IMAGE_SECTION_HEADER, SizeOfRawData));
        const std::uint32_t rawStart =
            Read32(section + offsetof(IMAGE_SECTION_HEADER, PointerToRawData));
        // Added in 64 bits so that the sum cannot wrap; a section without file data claims
        // nothing. One of 0x200 bytes at 0x400 ends at 0x600, so a file of 0x500 bytes is cut
        // short.
        const std::uint64_t end = rawSize == 0 ? 0 : static_cast<std::uint64_t>(rawStart) + rawSize;
        claimedSize_ = end > claimedSize_ ? end : claimedSize_;
    }
    if (claimedSize_ > size_) {
        kind_ = FileKind::kCutShort;
        return false;
    }
    kind_ = FileKind::kDll;

    const unsigned char* directories =
        bytes_ + optional + offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    const std::uint32_t directoryCount =
        Read32(bytes_ + optional + offsetof(IMAGE_OPTIONAL_HEADER32, NumberOfRvaAndSizes));
    // An index beyond the header's own count gives 0, which the code below takes as "no such
    // table".
    const auto directory = [&](std::uint32_t index) {
        return index < directoryCount ? Read32(directories + index * sizeof(IMAGE_DATA_DIRECTORY))
                                      : 0u;
    };
    std::uint32_t exportDirectory = directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::uint32_t at = 0;
    if (exportDirectory != 0 && OffsetOf(exportDirectory, sizeof(IMAGE_EXPORT_DIRECTORY), &at)) {
        const std::uint32_t names =
            Read32(bytes_ + at + offsetof(IMAGE_EXPORT_DIRECTORY, NumberOfNames));
        exportNames_ = Read32(bytes_ + at + offsetof(IMAGE_EXPORT_DIRECTORY, AddressOfNames));
        // Compared while still unsigned: 0xFFFFFFFF cast to int first would be -1 and slip under
        // the cap.
        exportCount_ =
            names > static_cast<std::uint32_t>(kMostNames) ? kMostNames : static_cast<int>(names);
    }
    imports_ = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    // The descriptors run up to one that is all zero.
    while (imports_ != 0 && importCount_ < kMostNames) {
        const std::uint32_t descriptor =
            imports_ + static_cast<std::uint32_t>(importCount_) * sizeof(IMAGE_IMPORT_DESCRIPTOR);
        std::uint32_t name = 0;
        if (!Word(descriptor + offsetof(IMAGE_IMPORT_DESCRIPTOR, Name), &name) || name == 0) {
            break;
        }
        ++importCount_;
    }
    return true;
}

// Answers whether size bytes at rva lie in the file, and where. Headers keep their position; a
// section is shifted: one at address 0x1000 with 0x200 bytes at file position 0x400 puts 0x1010 at
// 0x410. Address 0x1300 is refused if no other section holds it, as no file bytes stand behind it.
// The offset counts only when the answer is true.
bool ModuleFile::OffsetOf(std::uint32_t rva, std::uint32_t size, std::uint32_t* offset) const {
    if (rva < headersSize_) {
        *offset = rva;
        return rva <= size_ && size_ - rva >= size;
    }
    for (int i = 0; i < sectionCount_; ++i) {
        const unsigned char* section =
            bytes_ + sectionTable_ + static_cast<std::uint32_t>(i) * sizeof(IMAGE_SECTION_HEADER);
        const std::uint32_t start =
            Read32(section + offsetof(IMAGE_SECTION_HEADER, VirtualAddress));
        const std::uint32_t raw = Read32(section + offsetof(IMAGE_SECTION_HEADER, SizeOfRawData));
        const std::uint32_t file =
            Read32(section + offsetof(IMAGE_SECTION_HEADER, PointerToRawData));
        if (rva >= start && rva - start < raw) {
            const std::uint32_t within = rva - start;
            if (raw - within < size || file > size_ || size_ - file < raw) {
                return false;
            }
            *offset = file + within;
            return true;
        }
    }
    return false;
}

bool ModuleFile::Word(std::uint32_t rva, std::uint32_t* value) const {
    std::uint32_t at = 0;
    if (!OffsetOf(rva, 4, &at)) {
        return false;
    }
    *value = Read32(bytes_ + at);
    return true;
}

const char* ModuleFile::StringAt(std::uint32_t rva) const {
    std::uint32_t at = 0;
    if (!OffsetOf(rva, 1, &at)) {
        return nullptr;
    }
    // Read only the file's own bytes; bytes_ has one more, which is never part of a name.
    for (std::uint32_t end = at; end < size_; ++end) {
        if (bytes_[end] == '\0') {
            return reinterpret_cast<const char*>(bytes_ + at);
        }
    }
    return nullptr;
}

const char* ModuleFile::ExportName(int index) const {
    std::uint32_t name = 0;
    // The table holds 4-byte addresses of strings, so the entry for index 3 is at exportNames_ +
    // 12.
    if (index < 0 || index >= exportCount_ ||
        !Word(exportNames_ + static_cast<std::uint32_t>(index) * 4, &name)) {
        return nullptr;
    }
    return StringAt(name);
}

bool ModuleFile::Exports(const char* name) const {
    for (int i = 0; i < exportCount_; ++i) {
        const char* exported = ExportName(i);
        if (exported != nullptr && std::strcmp(exported, name) == 0) {
            return true;
        }
    }
    return false;
}

// Answers the first match in table order; the length test keeps memcmp within the exported name.
const char* ModuleFile::ExportBeginningWith(const char* prefix) const {
    const std::size_t length = std::strlen(prefix);
    for (int i = 0; i < exportCount_; ++i) {
        const char* exported = ExportName(i);
        if (exported != nullptr && std::strlen(exported) >= length &&
            std::memcmp(exported, prefix, length) == 0) {
            return exported;
        }
    }
    return nullptr;
}

const char* ModuleFile::ImportName(int index) const {
    std::uint32_t name = 0;
    // Descriptors are 20 bytes long with the name's address at 12, so index 2 reads at imports_ +
    // 52.
    if (index < 0 || index >= importCount_ ||
        !Word(imports_ + static_cast<std::uint32_t>(index) * sizeof(IMAGE_IMPORT_DESCRIPTOR) +
                  offsetof(IMAGE_IMPORT_DESCRIPTOR, Name),
              &name)) {
        return nullptr;
    }
    return StringAt(name);
}

}  // namespace abi_check
