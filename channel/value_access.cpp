// Reading and writing material values by number, and whole materials.

#include "channel/float_bits.h"
#include "channel/input_slots.h"
#include "channel/material_channel.h"
#include "channel/material_values.h"

using material_values::ComponentOf;
using material_values::IsValid;
using material_values::kFirstScalar;
using material_values::SlotOf;

namespace {

// The stored value behind number, or null outside 0 to 11.
float* StoredValue(Mev_DX8_MaterialChannel& channel, int number) {
    D3DMATERIAL8& m = channel.material;
    float* const values[material_values::kCount] = {
        &m.Diffuse.r,  &m.Diffuse.g,  &m.Diffuse.b,          &m.Emissive.r,
        &m.Emissive.g, &m.Emissive.b, &m.Specular.r,         &m.Specular.g,
        &m.Specular.b, &m.Power,      &channel.alphaDiffuse, &channel.textureBlendFactor,
    };
    return IsValid(number) ? values[number] : nullptr;
}

}  // namespace

void Mev_DX8_MaterialChannel::SetInternalMaterialValue(int number, float value) {
    if (float* stored = StoredValue(*this, number)) {
        float_bits::Copy(*stored, value);
    }
}

float Mev_DX8_MaterialChannel::GetInternalMaterialValue(int number) {
    const float* stored = StoredValue(*this, number);
    return stored != nullptr ? *stored : 0.0f;
}

void Mev_DX8_MaterialChannel::SetMaterialValue(int number, float value) {
    if (!IsValid(number)) {
        return;
    }
    // Without an "Emmisive" input the stored value is written as well as the
    // number's own input; callers rely on this test of slot 1.
    if (GetChild(material_slots::kEmissive) == nullptr) {
        SetInternalMaterialValue(number, value);
    }
    Qor_Channel* input = material_slots::InputOfSlotKind(*this, SlotOf(number));
    if (input == nullptr) {
        SetInternalMaterialValue(number, value);
        return;
    }
    if (number < kFirstScalar) {
        // An input driven from elsewhere refuses; the material keeps the value.
        if (!static_cast<ValueVectorChannel*>(input)->SetComponent(ComponentOf(number), value)) {
            SetInternalMaterialValue(number, value);
        }
        return;
    }
    static_cast<ValueChannel*>(input)->SetValue(value);
}

float Mev_DX8_MaterialChannel::GetMaterialValue(int number) {
    if (!IsValid(number)) {
        return 0.0f;
    }
    // Without an "Emmisive" input only the stored values answer.
    if (GetChild(material_slots::kEmissive) == nullptr) {
        return GetInternalMaterialValue(number);
    }
    Qor_Channel* input = material_slots::InputOfSlotKind(*this, SlotOf(number));
    if (input == nullptr) {
        return GetInternalMaterialValue(number);
    }
    if (number < kFirstScalar) {
        const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(input)->GetVector();
        const float components[3] = {vector.x, vector.y, vector.z};
        return components[ComponentOf(number)];
    }
    return static_cast<ValueChannel*>(input)->GetValue();
}

void Mev_DX8_MaterialChannel::SetNewMaterial(D3DMATERIAL8 newMaterial) {
    newMaterial.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    material = newMaterial;
    // The defaults that OneTimeInitialize writes, not the argument's power
    // and alpha, go to numbers 9 to 11.
    using material_slots::kDeclarations;
    const float values[material_values::kCount] = {
        newMaterial.Diffuse.r,
        newMaterial.Diffuse.g,
        newMaterial.Diffuse.b,
        newMaterial.Emissive.r,
        newMaterial.Emissive.g,
        newMaterial.Emissive.b,
        newMaterial.Specular.r,
        newMaterial.Specular.g,
        newMaterial.Specular.b,
        kDeclarations[material_slots::kPower].defaultValue,
        kDeclarations[material_slots::kAlphaDiffuse].defaultValue,
        kDeclarations[material_slots::kTextureBlendFactor].defaultValue,
    };
    for (int number = 0; number < material_values::kCount; ++number) {
        SetMaterialValue(number, values[number]);
    }
}

void Mev_DX8_MaterialChannel::SetMaterialStruct(D3DXVECTOR3 diffuse, D3DXVECTOR3 emissive,
                                                D3DXVECTOR3 specular, float power) {
    // The arguments lie in memory, so each value is copied with its bits.
    const auto colour = [](D3DCOLORVALUE& to, const D3DXVECTOR3& from) {
        float_bits::Copy(to.r, from.x);
        float_bits::Copy(to.g, from.y);
        float_bits::Copy(to.b, from.z);
        to.a = 0.0f;
    };
    colour(material.Diffuse, diffuse);
    material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    colour(material.Specular, specular);
    colour(material.Emissive, emissive);
    float_bits::Copy(material.Power, power);
}
