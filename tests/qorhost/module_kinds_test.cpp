// Modules that this qorhost cannot run: of another system, another machine
// or another C++ ABI. Each is told by its headers and export names before
// any loader sees it, in one line that says what it is and what runs it;
// none is ever loaded. The files are made here, as small as the loader's
// checks allow: a PE image with one section holding its export table, or an
// ELF header.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/qorhost/refusals.h"
#include "tests/qorhost/run_qorhost.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uint16_t kI386 = 0x14C;
constexpr std::uint16_t kAmd64 = 0x8664;

void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

// A PE image for machine (a DLL or a program) that exports names: the DOS
// header, the PE headers, one section at file offset 0x200 and address
// 0x1000 holding the export directory, its table of name addresses and the
// names.
Bytes PeImage(std::uint16_t machine, bool dll, const std::vector<std::string>& names) {
    const bool plus = machine == kAmd64;
    const std::size_t optionalSize = plus ? 240 : 224;
    const std::size_t fileHeader = 0x44;
    const std::size_t optional = fileHeader + 20;
    const std::size_t section = optional + optionalSize;
    const std::uint32_t raw = 0x200;
    const std::uint32_t address = 0x1000;
    Bytes bytes(raw, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, 0x40);
    bytes[0x40] = 'P';
    bytes[0x41] = 'E';
    Put16(bytes, fileHeader, machine);
    Put16(bytes, fileHeader + 2, 1);
    Put16(bytes, fileHeader + 16, static_cast<std::uint32_t>(optionalSize));
    Put16(bytes, fileHeader + 18, dll ? 0x2102 : 0x0102);
    Put16(bytes, optional, plus ? 0x20B : 0x10B);
    // The section's contents: the directory (40 bytes), the name addresses,
    // then the names.
    Bytes data(40 + 4 * names.size(), 0);
    Put32(data, 24, static_cast<std::uint32_t>(names.size()));
    Put32(data, 32, address + 40);
    for (std::size_t index = 0; index < names.size(); ++index) {
        Put32(data, 40 + 4 * index, address + static_cast<std::uint32_t>(data.size()));
        data.insert(data.end(), names[index].begin(), names[index].end());
        data.push_back(0);
    }
    const std::size_t directories = optional + (plus ? 112 : 96);
    Put32(bytes, directories, address);
    Put32(bytes, directories + 4, static_cast<std::uint32_t>(data.size()));
    const char name[] = ".edata";
    std::copy(name, name + 6, bytes.begin() + static_cast<std::ptrdiff_t>(section));
    Put32(bytes, section + 8, static_cast<std::uint32_t>(data.size()));
    Put32(bytes, section + 12, address);
    Put32(bytes, section + 16, static_cast<std::uint32_t>(data.size()));
    Put32(bytes, section + 20, raw);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The 64-byte header of a 64-bit little-endian ELF shared object for machine.
Bytes ElfImage(std::uint16_t machine) {
    Bytes bytes(64, 0);
    bytes[0] = 0x7F;
    bytes[1] = 'E';
    bytes[2] = 'L';
    bytes[3] = 'F';
    bytes[4] = 2;
    bytes[5] = 1;
    bytes[6] = 1;
    Put16(bytes, 16, 3);
    Put16(bytes, 18, machine);
    return bytes;
}

const std::vector<std::string> kMsvcExports = {"??0Mev_DX8_MaterialChannel@@QAE@XZ", "GetType",
                                               "InitDLL"};
const std::vector<std::string> kGnuExports = {"GetType", "InitDLL",
                                              "_ZN23Mev_DX8_MaterialChannelC1Ev"};

struct ForeignModule {
    const char* file;
    Bytes image;
    // What follows "qorhost: PATH: " on the one line.
    std::string told;
};

TEST(ForeignModules, AreToldInOneLineAndNeverLoaded) {
    const std::vector<ForeignModule> modules = {
#if defined(_WIN32)
        {"linux.so", ElfImage(62),
         "it is a Linux shared object for x86-64, which the Windows loader cannot load; the "
         "native build's qorhost runs it"},
        {"wide.dll", PeImage(kAmd64, true, kGnuExports),
         "it is a Windows DLL for x86-64 built in the GNU C++ ABI (it exports "
         "_ZN23Mev_DX8_MaterialChannelC1Ev), and this host runs 32-bit x86 modules only"},
        {"program.exe", PeImage(kI386, false, kGnuExports),
         "it is a Windows program for 32-bit x86 built in the GNU C++ ABI (it exports "
         "_ZN23Mev_DX8_MaterialChannelC1Ev), not a DLL"},
#else
        {"msvc.dll", PeImage(kI386, true, kMsvcExports),
         "it is a Windows DLL for 32-bit x86 built in the MSVC C++ ABI (it exports "
         "??0Mev_DX8_MaterialChannel@@QAE@XZ), which this system's loader cannot load; the "
         "windows build's qorhost.exe runs it under Wine"},
        {"gnu.dll", PeImage(kI386, true, kGnuExports),
         "it is a Windows DLL for 32-bit x86 built in the GNU C++ ABI (it exports "
         "_ZN23Mev_DX8_MaterialChannelC1Ev), which this system's loader cannot load; the "
         "windows build's qorhost.exe runs it under Wine"},
        {"wide.dll", PeImage(kAmd64, true, kMsvcExports),
         "it is a Windows DLL for x86-64 built in the MSVC C++ ABI (it exports "
         "??0Mev_DX8_MaterialChannel@@QAE@XZ), which this system's loader cannot load"},
        {"arm.so", ElfImage(183),
         "it is a Linux shared object for AArch64, and this host runs x86-64 modules only"},
#endif
    };
    for (const ForeignModule& module : modules) {
        SCOPED_TRACE(module.file);
        const std::string path = qorhost_test::ScratchFile(module.file);
        ASSERT_TRUE(qorhost_test::WriteFileBytes(path, module.image));
        for (const char* command : {"describe", "render", "save"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> arguments = {command, path};
            if (std::string(command) == "save") {
                arguments = {command, qorhost_test::ScratchFile("scene.qsc"), path};
            }
            qorhost_test::ExpectRefused(
                qorhost_test::RunQorhost(arguments, qorhost_test::kPromptSeconds),
                "qorhost: " + path + ": " + module.told);
        }
        EXPECT_FALSE(qorhost_test::FileExists(qorhost_test::ScratchFile("scene.qsc")));
    }
}

}  // namespace
