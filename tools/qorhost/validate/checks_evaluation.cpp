// validate: frames with random inputs, compared with what reached the device.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "tools/qorhost/material/declared_inputs.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/device_report.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_fields.h"
#include "tools/qorhost/validate/check_support.h"
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

namespace {

constexpr int kFrames = 500;

// The texture factor colour the engine expects for a blend factor: the
// factor times 255 truncated toward zero, its low byte as the alpha byte.
// NaN and products beyond the 64-bit range give 0.
std::uint32_t ExpectedTextureFactor(float factor) {
    const double product = static_cast<double>(factor) * 255.0;
    if (!(product >= -0x1p63 && product < 0x1p63)) {
        return 0;
    }
    const auto truncated = static_cast<std::uint64_t>(static_cast<std::int64_t>(product));
    return static_cast<std::uint32_t>(truncated & 0xFFu) << 24;
}

// A NaN may lose its payload on the way (x87 loads quiet it); any NaN
// stands for a NaN. Every other value must arrive bit for bit.
bool SameValue(float expected, float actual) {
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    return FloatBits(expected) == FloatBits(actual);
}

// One frame's values, one for each input the material reads.
struct FrameInputs {
    D3DXVECTOR3 diffuse;
    D3DXVECTOR3 emissive;
    D3DXVECTOR3 specular;
    float power;
    float alpha;
    float textureFactor;
};

D3DMATERIAL8 ExpectedMaterial(const FrameInputs& in) {
    D3DMATERIAL8 material;
    material.Diffuse = {in.diffuse.x, in.diffuse.y, in.diffuse.z, in.alpha};
    material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    material.Specular = {in.specular.x, in.specular.y, in.specular.z, 0.0f};
    material.Emissive = {in.emissive.x, in.emissive.y, in.emissive.z, 0.0f};
    material.Power = in.power;
    return material;
}

// What the inputs of channel hold, each under the name its slot is declared
// with.
std::string InputsText(const Qor_Channel& channel) {
    std::string text;
    for (const DeclaredSlot& declared : DeclaredSlots(channel)) {
        const Qor_Channel* input = LinkedInput(channel, declared);
        if (input == nullptr) {
            continue;
        }
        text += (text.empty() ? "" : ", ") + declared.name;
        const Components held = HeldComponents(*input, declared.kind);
        for (int component = 0; component < ComponentCount(declared.kind); ++component) {
            text += (component == 0 ? " " : ",") +
                    FormatFloat(held[static_cast<std::size_t>(component)]);
        }
    }
    return text;
}

FrameInputs RandomInputs(FloatSource& source) {
    FrameInputs in{};
    for (D3DXVECTOR3* vector : {&in.diffuse, &in.emissive, &in.specular}) {
        *vector = {source.Next(), source.Next(), source.Next()};
    }
    for (float* value : {&in.power, &in.alpha, &in.textureFactor}) {
        *value = source.Next();
    }
    return in;
}

// Into the inputs the host made, host side, as the user of qorhost gives
// them.
bool HoldInputs(Qor_Channel& channel, const FrameInputs& in, std::string* error) {
    MaterialInputs values;
    values.diffuse = in.diffuse;
    values.emissive = in.emissive;
    values.specular = in.specular;
    values.power = in.power;
    values.alpha = in.alpha;
    values.textureFactor = in.textureFactor;
    return WriteInputs(channel, values, error);
}

// The first thing that reached the device other than in expects, or empty.
std::string DeviceFault(const FrameInputs& in, const DeviceReport& report) {
    if (!report.materialSet) {
        return "no material reached the device";
    }
    const D3DMATERIAL8 expected = ExpectedMaterial(in);
    for (int index = 0; index < kMaterialFloatCount; ++index) {
        const float want = MaterialFloat(expected, index);
        const float got = MaterialFloat(report.material, index);
        if (!SameValue(want, got)) {
            return std::string(kMaterialFieldNames[index]) + " reached the device as " +
                   FormatFloat(got) + " (" + FloatBitsText(got) + "), expected " +
                   FormatFloat(want) + " (" + FloatBitsText(want) + ")";
        }
    }
    const bool anySpecular =
        expected.Specular.r > 0.0f || expected.Specular.g > 0.0f || expected.Specular.b > 0.0f;
    const std::uint32_t specular = anySpecular ? 1u : 0u;
    if (report.specularEnable != specular) {
        return "D3DRS_SPECULARENABLE is " + std::to_string(report.specularEnable) + ", expected " +
               std::to_string(specular);
    }
    const std::uint32_t factor = ExpectedTextureFactor(in.textureFactor);
    if (report.textureFactor != factor) {
        char text[96];
        static_cast<void>(std::snprintf(
            text, sizeof text, "D3DRS_TEXTUREFACTOR is 0x%08lX, expected 0x%08lX",
            static_cast<unsigned long>(report.textureFactor), static_cast<unsigned long>(factor)));
        return text;
    }
    return std::string();
}

}  // namespace

bool CheckRandomEvaluation(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    refhost::Host host;
    if (host.Graphics() == nullptr || host.Graphics()->Device() == nullptr) {
        return Fail(failure, "the host has no device to evaluate with");
    }
    Qor_Channel* channel = NewChannelWithInputs(host, *module, failure);
    if (channel == nullptr) {
        return false;
    }
    channel->OneTimeInitialize();

    FloatSource source(context.seed);
    for (int frame = 1; frame <= kFrames; ++frame) {
        const FrameInputs in = RandomInputs(source);
        std::string error;
        if (!HoldInputs(*channel, in, &error)) {
            return Fail(failure, error);
        }
        // As the inputs hold them before the frame: the message must show
        // what the channel was given.
        const std::string given = InputsText(*channel);
        host.BeginFrame();
        channel->CallChannel();
        const std::string fault = DeviceFault(in, ReadDevice(host));
        if (!fault.empty()) {
            std::string text = "frame " + std::to_string(frame) + " (seed " +
                               std::to_string(context.seed) + ", inputs ";
            text += given;
            text += "): ";
            text += fault;
            return Fail(failure, text);
        }
    }
    return true;
}

}  // namespace qorhost
