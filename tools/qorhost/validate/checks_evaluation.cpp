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

// The texture factor colour for a blend factor, from the rule rather than
// from any float arithmetic: the product of the factor and 255, truncated
// toward zero, gives its low byte (of the 64-bit two's complement integer)
// as the alpha byte; NaN, the infinities and products outside the 64-bit
// range give 0. The product may be formed exactly or rounded to a float
// first (single): the rule leaves that choice to the module. Worked on the
// float's bits: factor = m * 2^k, so the product is (255 m) * 2^k with
// 255 m below 2^32.
int BitWidth(std::uint64_t value) {
    int width = 0;
    while ((value >> width) != 0) {
        ++width;
    }
    return width;
}

// m * 2^k rounded to 24 significant bits, the nearest, ties to even.
void RoundToSingle(std::uint64_t* m, int* k) {
    const int drop = BitWidth(*m) - 24;
    if (drop <= 0) {
        return;
    }
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const std::uint64_t rest = *m & ((std::uint64_t{1} << drop) - 1);
    *m >>= drop;
    if (rest > half || (rest == half && (*m & 1u) != 0)) {
        ++*m;  // may carry into a 25th bit: still exact
    }
    *k += drop;
}

// The integer part of m * 2^k, and whether the product is in range (below
// 2^63, or exactly 2^63 when negative).
bool WholePart(std::uint64_t m, int k, bool negative, std::uint64_t* whole) {
    if (k < 0) {
        *whole = -k >= 64 ? 0 : m >> -k;
        return true;
    }
    const int width = BitWidth(m);
    const bool exactly2To63 = m != 0 && (m & (m - 1)) == 0 && width - 1 + k == 63;
    if (m != 0 && (width + k > 64 || (width + k == 64 && !(negative && exactly2To63)))) {
        return false;
    }
    *whole = k >= 64 ? 0 : m << k;
    return true;
}

std::uint32_t RuleTextureFactor(float factor, bool single) {
    const std::uint32_t bits = FloatBits(factor);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    if (exponent == 0xFFu) {
        return 0;  // NaN, infinities
    }
    std::uint64_t m = 255u * std::uint64_t{exponent == 0 ? fraction : (fraction | 0x800000u)};
    int k = (exponent == 0 ? 1 : static_cast<int>(exponent)) - 150;
    if (single) {
        RoundToSingle(&m, &k);
    }
    std::uint64_t whole = 0;
    if (!WholePart(m, k, negative, &whole)) {
        return 0;
    }
    const std::uint64_t twos = negative ? (~whole + 1) : whole;
    return static_cast<std::uint32_t>(twos & 0xFFu) << 24;
}

// True when the float compares greater than zero: not negative, not
// either zero, not NaN.
bool RuleAboveZero(float value) {
    const std::uint32_t bits = FloatBits(value);
    const bool nan = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x7FFFFFu) != 0;
    return (bits >> 31) == 0 && bits != 0 && !nan;
}

// A NaN may arrive quiet (an x87 load quiets a signalling one); otherwise
// every value must arrive bit for bit.
bool SameValue(float expected, float actual) {
    const std::uint32_t want = FloatBits(expected);
    const std::uint32_t got = FloatBits(actual);
    const bool nan = (want & 0x7F800000u) == 0x7F800000u && (want & 0x7FFFFFu) != 0;
    return got == want || (nan && got == (want | 0x400000u));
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
// choice: the texture factor's product as earlier frames formed it.
std::string DeviceFault(const FrameInputs& in, const DeviceReport& report, int* choice) {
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
    const bool anySpecular = RuleAboveZero(in.specular.x) || RuleAboveZero(in.specular.y) ||
                             RuleAboveZero(in.specular.z);
    const std::uint32_t specular = anySpecular ? 1u : 0u;
    if (report.specularEnable != specular) {
        return "D3DRS_SPECULARENABLE is " + std::to_string(report.specularEnable) + ", expected " +
               std::to_string(specular);
    }
    // The product exact or single: whichever the module answers, as long as
    // it keeps to one (*choice: 0 until a frame tells them apart, then 1 for
    // exact or 2 for single).
    const std::uint32_t exact = RuleTextureFactor(in.textureFactor, false);
    const std::uint32_t single = RuleTextureFactor(in.textureFactor, true);
    const bool isExact = report.textureFactor == exact;
    const bool isSingle = report.textureFactor == single;
    const int answered = isExact && isSingle ? 0 : isExact ? 1 : isSingle ? 2 : -1;
    if (answered < 0 || (answered != 0 && *choice != 0 && answered != *choice)) {
        char text[200];
        static_cast<void>(std::snprintf(
            text, sizeof text,
            "D3DRS_TEXTUREFACTOR is 0x%08lX, expected 0x%08lX (the product exact) or 0x%08lX "
            "(the product in single precision)%s",
            static_cast<unsigned long>(report.textureFactor), static_cast<unsigned long>(exact),
            static_cast<unsigned long>(single),
            answered < 0   ? ""
            : *choice == 1 ? ", and an earlier frame formed it exactly: the module mixes both"
                           : ", and an earlier frame formed it in single precision: the module "
                             "mixes both"));
        return text;
    }
    if (answered != 0) {
        *choice = answered;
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
    int factorChoice = 0;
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
        const std::string fault = DeviceFault(in, ReadDevice(host), &factorChoice);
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
