/*
 * Evaluates a material through direct host calls, reading inputs from slots and keeping results in
 * the caller's BaselineState. Both public functions instantiate one template, so they differ only
 * in whether each input's kind is tested. Colours and diffuse alpha are refreshed only when
 * CheckRenderCount returns true, while power is read on every call. With a device present, the
 * material and two render states then go out.
 */
#include "bench/host_call_baseline.h"

#include <cstdint>

#include "host/guids.h"
#include "host/value_channels.h"

namespace cost_floor {

namespace {

// Slots in use: 0 diffuse, 1 emissive, 2 specular, 3 power, 4 diffuse alpha, 5 texture blend
// factor.
constexpr int kSlotCount = 6;

// Whether input is there and, with kTestKinds, of the given kind: the same
// GUID comparison the module makes. Always inlined, as the module's own
// test is, so that the baseline holds no call the module does not make.
template <bool kTestKinds>
[[gnu::always_inline]] inline bool Usable(Qor_Channel* input, const GUID& kind) {
    if constexpr (kTestKinds) {
        // The null test must come first, since GetChannelType is called through input.
        return input != nullptr && SameGuid(input->GetChannelType().kindGuid, kind);
    } else {
        static_cast<void>(kind);
        return input != nullptr;
    }
}

// Written out straight, as a channel would if it had no helpers at all.
template <bool kTestKinds>
void Evaluate(SlotHolder& slots, GraphicsChannel& graphics, BaselineState& state) {
    D3DMATERIAL8& material = state.material;
    if (slots.CheckRenderCount()) {
        Qor_Channel* diffuse = slots.GetChild(0);
        if (Usable<kTestKinds>(diffuse, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(diffuse)->GetVector();
            material.Diffuse.r = vector.x;
            material.Diffuse.g = vector.y;
            material.Diffuse.b = vector.z;
        }
        // Slot 4 is read before slots 1 and 2 because the journals are compared call by call,
        // order included.
        Qor_Channel* alpha = slots.GetChild(4);
        if (Usable<kTestKinds>(alpha, kValueChannelGuid)) {
            material.Diffuse.a = static_cast<ValueChannel*>(alpha)->GetValue();
        } else {
            material.Diffuse.a = state.alphaDiffuse;
        }
        Qor_Channel* emissive = slots.GetChild(1);
        if (Usable<kTestKinds>(emissive, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(emissive)->GetVector();
            material.Emissive = {vector.x, vector.y, vector.z, 0.0f};
        }
        Qor_Channel* specular = slots.GetChild(2);
        if (Usable<kTestKinds>(specular, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 vector = static_cast<ValueVectorChannel*>(specular)->GetVector();
            material.Specular = {vector.x, vector.y, vector.z, 0.0f};
        }
    }
    Qor_Channel* power = slots.GetChild(3);
    if (Usable<kTestKinds>(power, kValueChannelGuid)) {
        material.Power = static_cast<ValueChannel*>(power)->GetValue();
    }

    // The material is already updated here; without a device only the output is skipped.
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
    // A local copy, so a linked input never overwrites the stored fallback.
    float factor = state.textureBlendFactor;
    if (Usable<kTestKinds>(factorInput, kValueChannelGuid)) {
        factor = static_cast<ValueChannel*>(factorInput)->GetValue();
    }
    const double product = static_cast<double>(factor) * 255.0;
    // Converting an out-of-range double is undefined, so such products and NaN keep INT64_MIN,
    // whose low byte is 0.
    std::int64_t n = INT64_MIN;
    if (product >= -0x1p63 && product < 0x1p63) {
        n = static_cast<std::int64_t>(product);
    }
    // The low byte becomes the top byte: 0.5 gives 127.5, cut to 127, hence 0x7F000000. Larger
    // factors wrap: 2.0 gives 510, hence 0xFE000000.
    graphics.SetRenderState(D3DRS_TEXTUREFACTOR, static_cast<std::uint32_t>(n & 0xFF) << 24);
}

}  // namespace

SlotHolder::SlotHolder() { SetChildCreationCount(kSlotCount); }

void BaselineEvaluation(SlotHolder& slots, GraphicsChannel& graphics, BaselineState& state) {
    Evaluate<true>(slots, graphics, state);
}

void BaselineEvaluationWithoutKindTests(SlotHolder& slots, GraphicsChannel& graphics,
                                        BaselineState& state) {
    Evaluate<false>(slots, graphics, state);
}

}  // namespace cost_floor
