// Evaluation: the inputs into the material, the material onto the device.

#include <cstdint>

#include "channel/float_bits.h"
#include "channel/input_slots.h"
#include "channel/material_channel.h"
#include "channel/texture_factor.h"

using namespace material_slots;

namespace {

// The vector comes back through memory, so its bits can arrive unchanged.
void CopyColour(ValueVectorChannel& input, D3DCOLORVALUE& colour) {
    const D3DXVECTOR3 vector = input.GetVector();
    float_bits::Copy(colour.r, vector.x);
    float_bits::Copy(colour.g, vector.y);
    float_bits::Copy(colour.b, vector.z);
}

// Ordered comparisons: NaN, -0.0 and negatives do not switch specular on.
bool HasSpecular(const D3DCOLORVALUE& specular) {
    return specular.r > 0.0f || specular.g > 0.0f || specular.b > 0.0f;
}

}  // namespace

void Mev_DX8_MaterialChannel::CallChannel() {
    // The colours are read once per frame; the power on every call.
    if (CheckRenderCount()) {
        if (ValueVectorChannel* diffuse = VectorInput(*this, kDiffuse)) {
            CopyColour(*diffuse, material.Diffuse);
        }
        if (ValueChannel* alpha = ValueInput(*this, kAlphaDiffuse)) {
            material.Diffuse.a = alpha->GetValue();
        } else {
            float_bits::Copy(material.Diffuse.a, alphaDiffuse);
        }
        if (ValueVectorChannel* emissive = VectorInput(*this, kEmissive)) {
            CopyColour(*emissive, material.Emissive);
            material.Emissive.a = 0.0f;
        }
        if (ValueVectorChannel* specular = VectorInput(*this, kSpecular)) {
            CopyColour(*specular, material.Specular);
            material.Specular.a = 0.0f;
        }
    }
    if (ValueChannel* power = ValueInput(*this, kPower)) {
        material.Power = power->GetValue();
    }

    if (graphics == nullptr || graphics->GetDevice() == nullptr) {
        return;
    }
    graphics->SetRenderState(D3DRS_SPECULARENABLE, HasSpecular(material.Specular) ? 1u : 0u);

    // The device is asked for again rather than kept: the graphics channel
    // owns it, and the material goes to whatever device it answers now.
    if (IDirect3DDevice8* device = graphics->GetDevice()) {
        device->SetMaterial(&material);
    }

    ValueChannel* factorInput = ValueInput(*this, kTextureBlendFactor);
    const float factor = factorInput != nullptr ? factorInput->GetValue() : textureBlendFactor;
    graphics->SetRenderState(D3DRS_TEXTUREFACTOR, TextureFactorColour(factor));
}

void Mev_DX8_MaterialChannel::SetMaterial() { CallChannel(); }

D3DMATERIAL8 Mev_DX8_MaterialChannel::GetMaterial() {
    CallChannel();
    return material;
}
