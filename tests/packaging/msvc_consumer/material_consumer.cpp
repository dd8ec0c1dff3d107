// Calls the installed module's GetType through its import library and
// prints the descriptor's name; exit status 0 when it is "DX8 Material" and
// every layout the build was given holds. A program of this ABI without a C
// runtime: the package's runtime is its entry point and calls ProgramMain.

#include <dx8_material/channel/material_channel.h>
#include <dx8_material/msvc/runtime/program.h>
#include <dx8_material/plugin/entry_points.h>
#include <windows.h>

#include <cstddef>
#include <cstring>

#if defined(DX8_EXPECTED_CHANNEL_BYTES)
static_assert(sizeof(Mev_DX8_MaterialChannel) == DX8_EXPECTED_CHANNEL_BYTES,
              "the installed headers give the channel another size than the DLL's");
#endif

namespace {

void Print(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)),
              &written, nullptr);
}

}  // namespace

int msvc_runtime::ProgramMain() {
#if defined(DX8_EXPECTED_GRAPHICS_OFFSET)
    // Where the installed headers put the member, against where the DLL has it.
    alignas(Mev_DX8_MaterialChannel) static unsigned char storage[sizeof(Mev_DX8_MaterialChannel)];
    const auto* channel = reinterpret_cast<const Mev_DX8_MaterialChannel*>(storage);
    const std::size_t offset = static_cast<std::size_t>(
        reinterpret_cast<const unsigned char*>(&channel->graphics) - storage);
    if (offset != DX8_EXPECTED_GRAPHICS_OFFSET) {
        Print("material_consumer: the installed headers put graphics elsewhere than the DLL\n");
        return 1;
    }
#endif
    const ChannelType* type = GetType();
    if (type == nullptr || std::strcmp(type->name, "DX8 Material") != 0) {
        Print("material_consumer: GetType did not answer the \"DX8 Material\" descriptor\n");
        return 1;
    }
    Print("material_consumer: GetType answered \"");
    Print(type->name);
    Print("\"\n");
    return 0;
}
