// Another module that derives from the exported class, as a module of the
// host may: it links the material module by its import library, constructs
// through the exported constructor and replaces the operations that the
// channel's others call, noting each call in a journal of its own. The
// check program loads it by name.

#include <windows.h>

#include <new>

#include "channel/material_channel.h"
#include "tests/behaviour/replacing_channel.h"

namespace {

behaviour::ReplacingChannel& Replacing(Qor_Channel* channel) {
    return *static_cast<behaviour::ReplacingChannel*>(channel);
}

}  // namespace

extern "C" {

// A new channel of the derived class against the current host, or null when
// there is no storage; the caller deletes it through its virtual destructor.
__declspec(dllexport) Qor_Channel* MakeDerivedChannel() {
    return new (std::nothrow) behaviour::ReplacingChannel();
}

// How often channel's CallChannel ran. channel: made by MakeDerivedChannel.
__declspec(dllexport) int DerivedChannelCalls(Qor_Channel* channel) {
    return Replacing(channel).calls;
}

// Line index of the calls channel's replacements noted, or null past the last.
__declspec(dllexport) const char* DerivedChannelNoted(Qor_Channel* channel, int index) {
    return Replacing(channel).Noted(index);
}

// Runs the class's own operation start (a behaviour::DispatchStart) with
// material for SetNewMaterial; answers what it answers as a float.
__declspec(dllexport) float DerivedChannelRun(Qor_Channel* channel, int start,
                                              const D3DMATERIAL8* material) {
    return Replacing(channel).RunOwn(static_cast<behaviour::DispatchStart>(start), *material);
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

}  // extern "C"
