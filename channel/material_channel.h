// Mev_DX8_MaterialChannel: the "DX8 Material" channel.
//
// A channel owns one Direct3D 8 material, fills it from six input channels and
// hands it, with the specular switch and the texture factor, to the graphics
// channel's device each time the host calls it. The class is exported whole;
// the order of its virtual operations is part of the module's interface.
#pragma once

#include "host/graphics_channel.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"
// D3DXVECTOR3, which the host's headers may declare themselves.
#include "host/value_channels.h"

static_assert(sizeof(D3DXVECTOR3) == 12, "D3DXVECTOR3 is three packed floats, whoever declares it");

class MEV_PLUGIN_API Mev_DX8_MaterialChannel : public Qor_Channel {
public:
    // Obtains the graphics channel from the host (showing "Couldn't initialize
    // Direct Graphics !" when there is none), declares the six input slots,
    // names the channel "DX8 Material" and sets the stored defaults.
    // Requires a current host.
    Mev_DX8_MaterialChannel();
    // Memberwise; a copy shares the borrowed graphics channel.
    Mev_DX8_MaterialChannel(const Mev_DX8_MaterialChannel& other);
    Mev_DX8_MaterialChannel& operator=(const Mev_DX8_MaterialChannel& other);
    // Releases nothing it borrowed: inputs, graphics channel and device stay.
    ~Mev_DX8_MaterialChannel() override;

    // Copies the inputs into material and, when the graphics channel has a
    // device, applies the specular switch, the material and the texture factor.
    void CallChannel() override;
    // Writes each slot's default into the input there, if it is of the slot's
    // kind. Leaves the channel's own members alone. Called by the host.
    void OneTimeInitialize() override;
    // The base data, then the blocks "MATV", "MATF" and "MADA".
    // False: the base could not save, and nothing of the channel was written.
    bool SaveChannel(QorFileSaver& saver) override;
    // The base data, then whichever of the three blocks are there, each
    // copied into its member (68, 4 and 4 bytes) with no size passed: the
    // host refuses a block of another width before it calls this. False only
    // when the base could not load; then no tag is asked for and nothing
    // changed.
    bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) override;
    // Notes the dependency on the graphics channel type in list.
    void DoDependencyInit(Qor_List* list) override;

    // Runs CallChannel through the virtual table.
    virtual void SetMaterial();
    // Runs CallChannel through the virtual table, then returns material.
    virtual D3DMATERIAL8 GetMaterial();
    // Overwrites material from three colours (alphas 0.0, ambient white) and
    // a power; touches no input and neither stored float.
    virtual void SetMaterialStruct(D3DXVECTOR3 diffuse, D3DXVECTOR3 emissive, D3DXVECTOR3 specular,
                                   float power);
    // Stores newMaterial with a white ambient, then passes its colours and the
    // input defaults (power 20.0, alpha 0.0, factor 0.0) to SetMaterialValue.
    virtual void SetNewMaterial(D3DMATERIAL8 newMaterial);
    // Material value numbers 0 to 11 (see material_values.h): the input in
    // the number's slot when it is there and of its kind, else the stored
    // value. Other numbers read as 0.0.
    virtual float GetMaterialValue(int number);
    // As GetMaterialValue, for writing; other numbers are ignored.
    virtual void SetMaterialValue(int number, float value);
    // The stored values only; no input is consulted.
    virtual void SetInternalMaterialValue(int number, float value);
    virtual float GetInternalMaterialValue(int number);

    // Bits of a float. Values the channel only moves through memory keep
    // every bit, a signalling NaN's included, in every build: the argument of
    // SetInternalMaterialValue, the arguments of SetMaterialStruct, a vector
    // input's GetVector (returned through memory), the stored diffuse alpha
    // on its way into the material, and the blocks saved and loaded. On
    // 32-bit x86 two kinds of move go through an x87 register, whose load
    // quiets a signalling NaN, and cannot be kept from it: a float returned
    // by value (GetMaterialValue, GetInternalMaterialValue, an input's
    // GetValue) and a float handed on as an argument to another operation
    // (SetMaterialValue to an input or to SetInternalMaterialValue,
    // SetNewMaterial to SetMaterialValue). Ordinary values and quiet NaNs
    // keep their bits on every path.

    D3DMATERIAL8 material;
    // Obtained at construction, null when the host had none; borrowed.
    GraphicsChannel* graphics;
    // Used while slot 5 ("Texture Blend Factor") is empty.
    float textureBlendFactor;
    // Used while slot 4 ("Alpha Diffuse") is empty.
    float alphaDiffuse;
};
