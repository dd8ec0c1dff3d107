// Construction, set-up, copying and destruction of a material channel.

#include <cstring>

#include "channel/float_bits.h"
#include "channel/input_slots.h"
#include "channel/material_channel.h"
#include "host/channel_host.h"
#include "host/child_creation.h"
#include "host/guids.h"
#include "host/value_channels.h"
#include "plugin/module_guids.h"

namespace {

// The names of the two input types, padded with zeros to one width, so
// that either written over the other leaves nothing of it behind its NUL.
constexpr char kValueVectorName[16] = "Value Vector";
constexpr char kValueName[sizeof kValueVectorName] = "Value";

// Texts are written with their NUL and the zeros behind it, as copies of a
// known size: a record is declared for each slot of every channel made.
template <std::size_t N, std::size_t M>
void WriteText(char (&field)[N], const char (&text)[M]) noexcept {
    static_assert(M <= N, "the text fits its field");
    std::memcpy(field, text, M);
}

// What every slot's record holds; the fields that name a slot are left to
// SlotRecord.
ChildCreation BlankSlotRecord() noexcept {
    // Cleared first, so that no byte the record carries to the host (padding,
    // the rest of a text field) is left indeterminate.
    ChildCreation record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.childType = ChannelType();
    record.childType.kindGuid = kOnesGuid;
    record.slotFlag1 = 0;
    record.slotFlag2 = 1;
    record.slotGuid = GUID_NULL;
    record.slotValue1 = 0;
    record.slotValue2 = 1;
    return record;
}

// Makes record, a blank record or the one of another slot, slot's record:
// each field that tells slots apart is written whole, so the record is the
// same whichever slot's it was before.
void SlotRecord(ChildCreation& record, int slot) noexcept {
    const material_slots::Declaration& declaration = material_slots::kDeclarations[slot];
    WriteText(record.childType.name, declaration.isVector ? kValueVectorName : kValueName);
    record.childType.typeGuid = declaration.isVector ? kValueVectorChannelGuid : kValueChannelGuid;
    record.slotIndex = slot;
    WriteText(record.displayName, declaration.displayName);
}

// The stored floats are copied with their bits: a memberwise copy may move
// them through the x87 unit (the GNU compiler's 32-bit copy of a float
// member does), which would quiet a signalling NaN.
void CopyColour(D3DCOLORVALUE& to, const D3DCOLORVALUE& from) {
    float_bits::Copy(to.r, from.r);
    float_bits::Copy(to.g, from.g);
    float_bits::Copy(to.b, from.b);
    float_bits::Copy(to.a, from.a);
}

void CopyStoredValues(Mev_DX8_MaterialChannel& to, const Mev_DX8_MaterialChannel& from) {
    CopyColour(to.material.Diffuse, from.material.Diffuse);
    CopyColour(to.material.Ambient, from.material.Ambient);
    CopyColour(to.material.Specular, from.material.Specular);
    CopyColour(to.material.Emissive, from.material.Emissive);
    float_bits::Copy(to.material.Power, from.material.Power);
    float_bits::Copy(to.textureBlendFactor, from.textureBlendFactor);
    float_bits::Copy(to.alphaDiffuse, from.alphaDiffuse);
}

}  // namespace

Mev_DX8_MaterialChannel::Mev_DX8_MaterialChannel()
    // Diffuse, Specular, Emissive and Power get no meaningful value until an
    // evaluation, a setter or a load; zero keeps an early save deterministic.
    : material{}, graphics(nullptr), textureBlendFactor(0.0f), alphaDiffuse(0.0f) {
    // The graphics channel is looked up once, here, and kept for life.
    graphics = static_cast<GraphicsChannel*>(host->GetChannelByGuid(kGraphicsChannelGuid, 0));
    if (graphics == nullptr) {
        host->debugMessage("Couldn't initialize Direct Graphics !");
    }

    SetChildCreationCount(material_slots::kCount);
    ChildCreation record = BlankSlotRecord();
    for (int slot = 0; slot < material_slots::kCount; ++slot) {
        SlotRecord(record, slot);
        SetChildCreateType(record, slot);
    }
    SetChannelName("DX8 Material");

    material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    textureBlendFactor = 0.0f;
    alphaDiffuse = 0.0f;
}

Mev_DX8_MaterialChannel::Mev_DX8_MaterialChannel(const Mev_DX8_MaterialChannel& other)
    : Qor_Channel(other),
      material{},
      graphics(other.graphics),
      textureBlendFactor(0.0f),
      alphaDiffuse(0.0f) {
    CopyStoredValues(*this, other);
}

Mev_DX8_MaterialChannel& Mev_DX8_MaterialChannel::operator=(const Mev_DX8_MaterialChannel& other) {
    if (this != &other) {
        Qor_Channel::operator=(other);
        graphics = other.graphics;
        CopyStoredValues(*this, other);
    }
    return *this;
}

Mev_DX8_MaterialChannel::~Mev_DX8_MaterialChannel() = default;

void Mev_DX8_MaterialChannel::OneTimeInitialize() {
    for (int slot = 0; slot < material_slots::kCount; ++slot) {
        const material_slots::Declaration& declaration = material_slots::kDeclarations[slot];
        if (declaration.isVector) {
            if (ValueVectorChannel* input = material_slots::VectorInput(*this, slot)) {
                D3DXVECTOR3 vector;
                vector.x = declaration.defaultVector.x;
                vector.y = declaration.defaultVector.y;
                vector.z = declaration.defaultVector.z;
                input->SetVector(vector);
            }
        } else if (ValueChannel* input = material_slots::ValueInput(*this, slot)) {
            input->SetValue(declaration.defaultValue);
        }
    }
}

void Mev_DX8_MaterialChannel::DoDependencyInit(Qor_List* list) {
    AddChannelGuidDepend(kGraphicsChannelGuid, list);
}
