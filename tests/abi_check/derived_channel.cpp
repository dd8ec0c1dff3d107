// Another module that derives from the exported class, as a module of the
// host may: it links the material module by its import library, constructs
// through the exported constructor and replaces CallChannel. The check
// program loads it by name.

#include <windows.h>

#include <new>

#include "channel/material_channel.h"

namespace {

class CountingChannel : public Mev_DX8_MaterialChannel {
public:
    // Counts and marks the material; the module's own evaluation never runs.
    void CallChannel() override {
        ++calls;
        material.Power = 42.0f;
    }

    int calls = 0;
};

}  // namespace

extern "C" {

// A new channel of the derived class against the current host, or null when
// there is no storage; the caller deletes it through its virtual destructor.
__declspec(dllexport) Qor_Channel* MakeDerivedChannel() {
    return new (std::nothrow) CountingChannel();
}

// How often channel's CallChannel ran. channel: made by MakeDerivedChannel.
__declspec(dllexport) int DerivedChannelCalls(Qor_Channel* channel) {
    return static_cast<CountingChannel*>(channel)->calls;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

}  // extern "C"
