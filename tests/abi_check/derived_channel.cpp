// Another module that derives from the exported class, as a module of the
// host may: it links the material module by its import library, constructs
// through the exported constructor and replaces the operations that the
// channel's others call, noting each call in a journal of its own. The
// check program loads it by name.

#include <windows.h>

#include <new>

#include "channel/material_channel.h"
#include "hostlib/text_line.h"

namespace {

class CountingChannel : public Mev_DX8_MaterialChannel {
public:
    static constexpr int kCapacity = 16;

    // Counts, notes and marks the material; the module's own evaluation never runs.
    void CallChannel() override {
        ++calls;
        Note(TextLine().Add("CallChannel"));
        material.Power = 42.0f;
    }
    void SetMaterialValue(int number, float value) override {
        Note(TextLine().Add("SetMaterialValue(").AddInt(number).Add(", ").AddFloat(value).Add(")"));
    }
    void SetInternalMaterialValue(int number, float value) override {
        Note(TextLine()
                 .Add("SetInternalMaterialValue(")
                 .AddInt(number)
                 .Add(", ")
                 .AddFloat(value)
                 .Add(")"));
    }
    // Answers 100 + number.
    float GetInternalMaterialValue(int number) override {
        Note(TextLine().Add("GetInternalMaterialValue(").AddInt(number).Add(")"));
        return 100.0f + static_cast<float>(number);
    }

    void Note(const TextLine& line) {
        if (noted < kCapacity) {
            journal[noted] = line;
        }
        ++noted;
    }

    int calls = 0;
    int noted = 0;
    TextLine journal[kCapacity];
};

CountingChannel& Counting(Qor_Channel* channel) { return *static_cast<CountingChannel*>(channel); }

}  // namespace

extern "C" {

// A new channel of the derived class against the current host, or null when
// there is no storage; the caller deletes it through its virtual destructor.
__declspec(dllexport) Qor_Channel* MakeDerivedChannel() {
    return new (std::nothrow) CountingChannel();
}

// How often channel's CallChannel ran. channel: made by MakeDerivedChannel.
__declspec(dllexport) int DerivedChannelCalls(Qor_Channel* channel) {
    return Counting(channel).calls;
}

// Line index of the calls channel's replacements noted, or null past the last.
__declspec(dllexport) const char* DerivedChannelNoted(Qor_Channel* channel, int index) {
    CountingChannel& counting = Counting(channel);
    return index >= 0 && index < counting.noted && index < CountingChannel::kCapacity
               ? counting.journal[index].Text()
               : nullptr;
}

// Runs the class's own operation (named by the class, so that a replacement
// of it is passed by) with the arguments of the dispatch table's case:
// 0 SetMaterial, 1 GetMaterial, 2 SetNewMaterial(material), 3
// SetMaterialValue(4, 0.5), 4 GetMaterialValue(7). Answers what the
// operation answers as a float (the power for GetMaterial, 0 for none).
__declspec(dllexport) float DerivedChannelRun(Qor_Channel* channel, int operation,
                                              const D3DMATERIAL8* material) {
    CountingChannel& c = Counting(channel);
    switch (operation) {
        case 0: c.Mev_DX8_MaterialChannel::SetMaterial(); return 0.0f;
        case 1: return c.Mev_DX8_MaterialChannel::GetMaterial().Power;
        case 2: c.Mev_DX8_MaterialChannel::SetNewMaterial(*material); return 0.0f;
        case 3: c.Mev_DX8_MaterialChannel::SetMaterialValue(4, 0.5f); return 0.0f;
        case 4: return c.Mev_DX8_MaterialChannel::GetMaterialValue(7);
        default: return 0.0f;
    }
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

}  // extern "C"
