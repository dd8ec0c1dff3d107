#include "bench/host_call_baseline.h"

#include <cstdint>

#include "host/guids.h"
#include "host/value_channels.h"

namespace cost_floor {

namespace {

constexpr int kSlotCount = 6;

}  // namespace

SlotHolder::SlotHolder() { SetChildCreationCount(kSlotCount); }

// Written out straight, as a channel would if it had no helpers at all; the
// kind test is the same GUID comparison the module makes.
void BaselineEvaluation(SlotHolder& slots, GraphicsChannel& graphics, BaselineState& state) {
    D3DMATERIAL8& material = state.material;
    if (slots.CheckRenderCount()) {
        Qor_Channel* diffuse = slots.GetChild(0);
        if (diffuse != nullptr &&
            SameGuid(diffuse->GetChannelType().kindGuid, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(diffuse)->GetVector();
            material.Diffuse.r = vector.x;
            material.Diffuse.g = vector.y;
            material.Diffuse.b = vector.z;
        }
        Qor_Channel* alpha = slots.GetChild(4);
        if (alpha != nullptr && SameGuid(alpha->GetChannelType().kindGuid, kValueChannelGuid)) {
            material.Diffuse.a = static_cast<ValueChannel*>(alpha)->GetValue();
        } else {
            material.Diffuse.a = state.alphaDiffuse;
        }
        Qor_Channel* emissive = slots.GetChild(1);
        if (emissive != nullptr &&
            SameGuid(emissive->GetChannelType().kindGuid, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(emissive)->GetVector();
            material.Emissive = {vector.x, vector.y, vector.z, 0.0f};
        }
        Qor_Channel* specular = slots.GetChild(2);
        if (specular != nullptr &&
            SameGuid(specular->GetChannelType().kindGuid, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(specular)->GetVector();
            material.Specular = {vector.x, vector.y, vector.z, 0.0f};
        }
    }
    Qor_Channel* power = slots.GetChild(3);
    if (power != nullptr && SameGuid(power->GetChannelType().kindGuid, kValueChannelGuid)) {
        material.Power = static_cast<ValueChannel*>(power)->GetValue();
    }

    if (graphics.GetDevice() == nullptr) {
        return;
    }
    const bool specularOn =
        material.Specular.r > 0.0f || material.Specular.g > 0.0f || material.Specular.b > 0.0f;
    graphics.SetRenderState(D3DRS_SPECULARENABLE, specularOn ? 1u : 0u);
    if (IDirect3DDevice8* device = graphics.GetDevice()) {
        device->SetMaterial(&material);
    }

    Qor_Channel* factorInput = slots.GetChild(5);
    float factor = state.textureBlendFactor;
    if (factorInput != nullptr &&
        SameGuid(factorInput->GetChannelType().kindGuid, kValueChannelGuid)) {
        factor = static_cast<ValueChannel*>(factorInput)->GetValue();
    }
    const double product = static_cast<double>(factor) * 255.0;
    std::int64_t n = INT64_MIN;
    if (product >= -0x1p63 && product < 0x1p63) {
        n = static_cast<std::int64_t>(product);
    }
    graphics.SetRenderState(D3DRS_TEXTUREFACTOR, static_cast<std::uint32_t>(n & 0xFF) << 24);
}

}  // namespace cost_floor
