#include "refhost/modules/pe_image.h"

#include <algorithm>

namespace refhost {

namespace {

// The file is read through these, each of which refuses what runs past it.
class ImageBytes {
public:
    explicit ImageBytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool Read16(std::uint64_t at, std::uint32_t* value) const { return Read(at, 2, value); }
    bool Read32(std::uint64_t at, std::uint32_t* value) const { return Read(at, 4, value); }

    // The zero-terminated text at at, at most 255 characters.
    bool ReadName(std::uint64_t at, std::string* name) const {
        for (std::uint64_t end = at; end < bytes_.size() && end - at < 256; ++end) {
            if (bytes_[end] == 0) {
                name->assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes_.begin() + static_cast<std::ptrdiff_t>(end));
                return !name->empty();
            }
        }
        return false;
    }

private:
    bool Read(std::uint64_t at, unsigned width, std::uint32_t* value) const {
        if (at > bytes_.size() || bytes_.size() - at < width) {
            return false;
        }
        *value = 0;
        for (unsigned byte = 0; byte < width; ++byte) {
            *value |= static_cast<std::uint32_t>(bytes_[at + byte]) << (8 * byte);
        }
        return true;
    }

    const std::vector<std::uint8_t>& bytes_;
};

struct Section {
    std::uint32_t address;
    std::uint32_t size;
    std::uint32_t fileOffset;
};

// Where the image's relative virtual address rva is in the file.
bool FileOffsetOf(const std::vector<Section>& sections, std::uint32_t rva, std::uint64_t* at) {
    const auto holder =
        std::find_if(sections.begin(), sections.end(), [rva](const Section& section) {
            return rva >= section.address && rva - section.address < section.size;
        });
    if (holder == sections.end()) {
        return false;
    }
    *at = std::uint64_t{holder->fileOffset} + (rva - holder->address);
    return true;
}

constexpr std::uint32_t kPe32Magic = 0x10B;
constexpr std::uint32_t kPe32PlusMagic = 0x20B;
constexpr unsigned kSectionHeaderSize = 40;
constexpr unsigned kImportDescriptorSize = 20;
// More DLLs than any module imports; a table without its end is refused.
constexpr unsigned kMostImports = 1024;
// More names than any module exports; a larger count is a damaged table.
constexpr std::uint32_t kMostExports = 65536;
// IMAGE_FILE_DLL of the file header's characteristics.
constexpr std::uint32_t kDllCharacteristic = 0x2000;

// The headers of a PE image as the readers below need them.
struct ImageLayout {
    PeHeaders headers;
    std::uint64_t directories;
    std::vector<Section> sections;
};

bool ReadLayout(const ImageBytes& image, ImageLayout* layout) {
    std::uint32_t mz = 0;
    std::uint32_t peOffset = 0;
    std::uint32_t signature = 0;
    if (!image.Read16(0, &mz) || mz != 0x5A4D || !image.Read32(0x3C, &peOffset) ||
        !image.Read32(peOffset, &signature) || signature != 0x00004550) {
        return false;
    }
    const std::uint64_t fileHeader = std::uint64_t{peOffset} + 4;
    const std::uint64_t optionalHeader = fileHeader + 20;
    std::uint32_t sectionCount = 0;
    std::uint32_t optionalSize = 0;
    std::uint32_t magic = 0;
    std::uint32_t characteristics = 0;
    if (!image.Read16(fileHeader, &layout->headers.machine) ||
        !image.Read16(fileHeader + 2, &sectionCount) ||
        !image.Read16(fileHeader + 16, &optionalSize) ||
        !image.Read16(fileHeader + 18, &characteristics) || !image.Read16(optionalHeader, &magic) ||
        (magic != kPe32Magic && magic != kPe32PlusMagic)) {
        return false;
    }
    layout->headers.dll = (characteristics & kDllCharacteristic) != 0;
    layout->headers.pe32Plus = magic == kPe32PlusMagic;
    layout->directories = optionalHeader + (magic == kPe32Magic ? 96 : 112);
    layout->sections.clear();
    // The section table follows the optional header.
    std::uint64_t header = optionalHeader + optionalSize;
    for (std::uint32_t index = 0; index < sectionCount; ++index, header += kSectionHeaderSize) {
        Section section{};
        std::uint32_t virtualSize = 0;
        if (!image.Read32(header + 8, &virtualSize) ||
            !image.Read32(header + 12, &section.address) ||
            !image.Read32(header + 16, &section.size) ||
            !image.Read32(header + 20, &section.fileOffset)) {
            return false;
        }
        section.size = virtualSize < section.size && virtualSize != 0 ? virtualSize : section.size;
        layout->sections.push_back(section);
    }
    return true;
}

}  // namespace

bool ReadPeHeaders(const std::vector<std::uint8_t>& bytes, PeHeaders* headers) {
    ImageLayout layout{};
    if (!ReadLayout(ImageBytes(bytes), &layout)) {
        return false;
    }
    *headers = layout.headers;
    return true;
}

bool ReadImportedDllNames(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* names) {
    const ImageBytes image(bytes);
    ImageLayout layout{};
    // The import table is the second entry of the data directories.
    std::uint32_t importRva = 0;
    if (!ReadLayout(image, &layout) || !image.Read32(layout.directories + 8, &importRva)) {
        return false;
    }
    std::vector<std::string> found;
    if (importRva == 0) {
        *names = found;
        return true;
    }
    std::uint64_t descriptor = 0;
    if (!FileOffsetOf(layout.sections, importRva, &descriptor)) {
        return false;
    }
    for (unsigned index = 0; index < kMostImports; ++index, descriptor += kImportDescriptorSize) {
        std::uint32_t nameRva = 0;
        std::uint32_t firstThunk = 0;
        if (!image.Read32(descriptor + 12, &nameRva) ||
            !image.Read32(descriptor + 16, &firstThunk)) {
            return false;
        }
        if (nameRva == 0 && firstThunk == 0) {
            *names = found;
            return true;
        }
        std::uint64_t nameAt = 0;
        std::string name;
        if (!FileOffsetOf(layout.sections, nameRva, &nameAt) || !image.ReadName(nameAt, &name)) {
            return false;
        }
        found.push_back(name);
    }
    return false;
}

bool ReadExportedNames(const std::vector<std::uint8_t>& bytes, std::vector<std::string>* names) {
    const ImageBytes image(bytes);
    ImageLayout layout{};
    // The export table is the first entry of the data directories.
    std::uint32_t exportRva = 0;
    if (!ReadLayout(image, &layout) || !image.Read32(layout.directories, &exportRva)) {
        return false;
    }
    std::vector<std::string> found;
    if (exportRva == 0) {
        *names = found;
        return true;
    }
    std::uint64_t table = 0;
    std::uint32_t nameCount = 0;
    std::uint32_t namesRva = 0;
    std::uint64_t namesAt = 0;
    if (!FileOffsetOf(layout.sections, exportRva, &table) ||
        !image.Read32(table + 24, &nameCount) || !image.Read32(table + 32, &namesRva) ||
        nameCount > kMostExports ||
        (nameCount != 0 && !FileOffsetOf(layout.sections, namesRva, &namesAt))) {
        return false;
    }
    for (std::uint32_t index = 0; index < nameCount; ++index) {
        std::uint32_t nameRva = 0;
        std::uint64_t nameAt = 0;
        std::string name;
        if (!image.Read32(namesAt + std::uint64_t{index} * 4, &nameRva) ||
            !FileOffsetOf(layout.sections, nameRva, &nameAt) || !image.ReadName(nameAt, &name)) {
            return false;
        }
        found.push_back(name);
    }
    *names = found;
    return true;
}

}  // namespace refhost
