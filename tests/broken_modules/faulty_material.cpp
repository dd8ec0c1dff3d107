// A material module with one deliberate fault, chosen when it is compiled
// (FAULT_...). The program's tests load these to see qorhost name the fault.
// Everything not faulted is the real channel.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "host/platform/export.h"
#include "host/value_channels.h"
#include "plugin/module_guids.h"

namespace {

ChannelType typeDescriptor;

class FaultyMaterial : public Mev_DX8_MaterialChannel {
public:
    FaultyMaterial() {
#if defined(FAULT_HANG_WITHOUT_GRAPHICS)
        while (graphics == nullptr) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
#endif
    }

    void CallChannel() override {
        Mev_DX8_MaterialChannel::CallChannel();
#if defined(FAULT_CRASH_ON_NAN)
        if (std::isnan(material.Diffuse.r)) {
            // A real access violation, as a careless module would make.
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
        }
#endif
#if defined(FAULT_SINGLE_PRECISION_FACTOR) || defined(FAULT_MIXED_PRECISION_FACTOR)
        // The texture factor's product rounded to single precision before it
        // is truncated: the other choice the rule allows, kept throughout,
        // or (the fault) only for negative factors, a mixture of the two.
        if (graphics != nullptr && graphics->GetDevice() != nullptr) {
            Qor_Channel* input = GetChild(5);
            const float factor =
                input != nullptr && SameGuid(input->GetChannelType().kindGuid, kValueChannelGuid)
                    ? static_cast<ValueChannel*>(input)->GetValue()
                    : textureBlendFactor;
#if defined(FAULT_MIXED_PRECISION_FACTOR)
            const bool single = factor < 0.0f;
#else
            const bool single = true;
#endif
            volatile float product = factor * 255.0f;
            const double truncated =
                single ? static_cast<double>(product) : static_cast<double>(factor) * 255.0;
            std::uint32_t colour = 0;
            if (truncated >= -0x1p63 && truncated < 0x1p63) {
                colour =
                    static_cast<std::uint32_t>(
                        static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated)) & 0xFFu)
                    << 24;
            }
            graphics->SetRenderState(D3DRS_TEXTUREFACTOR, colour);
        }
#endif
#if defined(FAULT_SPECULAR_FROM_ZERO)
        // Switches specular on for a black specular colour too (>= for >).
        if (graphics != nullptr && graphics->GetDevice() != nullptr) {
            const bool on = material.Specular.r >= 0.0f || material.Specular.g >= 0.0f ||
                            material.Specular.b >= 0.0f;
            graphics->SetRenderState(D3DRS_SPECULARENABLE, on ? 1u : 0u);
        }
#endif
    }

    bool SaveChannel(QorFileSaver& saver) override {
#if defined(FAULT_QUIETS_NAN_ON_SAVE)
        // Passing floats through arithmetic turns signalling NaNs quiet. The
        // material's 17 floats are copied out whole: indexing past
        // Diffuse.r would leave that member.
        std::uint32_t words[sizeof material / sizeof(std::uint32_t)];
        std::memcpy(words, &material, sizeof words);
        for (std::uint32_t& bits : words) {
            if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0) {
                bits |= 0x00400000u;
            }
        }
        std::memcpy(&material, words, sizeof words);
#endif
        return Mev_DX8_MaterialChannel::SaveChannel(saver);
    }
};

}  // namespace

extern "C" {

QOR_EXPORT ChannelType* GetType() {
#if defined(FAULT_WRONG_NAME)
    std::memcpy(typeDescriptor.name, "DX8 Materials", sizeof "DX8 Materials");
#else
    std::memcpy(typeDescriptor.name, "DX8 Material", sizeof "DX8 Material");
#endif
    typeDescriptor.typeGuid = kMaterialChannelGuid;
    typeDescriptor.kindGuid = kMaterialChannelGuid;
    return &typeDescriptor;
}

#if !defined(FAULT_NO_INIT_DLL)
QOR_EXPORT Qor_Channel* InitDLL() {
#if defined(FAULT_NULL_INIT_DLL)
    return nullptr;
#else
    return new (std::nothrow) FaultyMaterial();
#endif
}
#endif
}
