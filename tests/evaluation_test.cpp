// Evaluation: what CallChannel, SetMaterial and GetMaterial read from the
// inputs, write into the material and hand to the device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using Lines = std::vector<std::string>;

// The inputs an evaluation reads on the first call of a frame, all present.
const Lines kReadsOfAFirstCall = {
    "CheckRenderCount",       "GetChild(0)", "Diffuse.GetChannelType",
    "Diffuse.GetVector",      "GetChild(4)", "Alpha Diffuse.GetChannelType",
    "Alpha Diffuse.GetValue", "GetChild(1)", "Emmisive.GetChannelType",
    "Emmisive.GetVector",     "GetChild(2)", "Specular.GetChannelType",
    "Specular.GetVector",     "GetChild(3)", "Power.GetChannelType",
    "Power.GetValue",
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Evaluation : public testing::Test {
protected:
    void SetUp() override {
        world.diffuse->Hold({0.1f, 0.2f, 0.3f});
        world.emissive->Hold({0.4f, 0.5f, 0.6f});
        world.specular->Hold({0.7f, 0.8f, 0.9f});
        world.power->Hold(12.0f);
        world.alphaDiffuse->Hold(0.25f);
        world.textureBlendFactor->Hold(0.5f);
    }

    refhost::DeviceGraphicsChannel& Graphics() { return *world.host.Graphics(); }

    MaterialWorld world;
};

TEST_F(Evaluation, MakesTheCallsInOrderAndFillsTheMaterial) {
    world.channel->CallChannel();

    Lines expected = kReadsOfAFirstCall;
    const Lines deviceSteps = {
        "GetDevice",
        "SetRenderState(29, 1)",
        "GetDevice",
        "SetMaterial",
        "GetChild(5)",
        "Texture Blend Factor.GetChannelType",
        "Texture Blend Factor.GetValue",
        "SetRenderState(60, 0x7F000000)",
    };
    expected.insert(expected.end(), deviceSteps.begin(), deviceSteps.end());
    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, expected) << JournalText(journal);

    const D3DMATERIAL8& m = world.channel->material;
    EXPECT_EQ(m.Diffuse.r, 0.1f);
    EXPECT_EQ(m.Diffuse.g, 0.2f);
    EXPECT_EQ(m.Diffuse.b, 0.3f);
    EXPECT_EQ(m.Diffuse.a, 0.25f);
    EXPECT_EQ(m.Emissive.r, 0.4f);
    EXPECT_EQ(m.Emissive.a, 0.0f);
    EXPECT_EQ(m.Specular.b, 0.9f);
    EXPECT_EQ(m.Specular.a, 0.0f);
    EXPECT_EQ(m.Power, 12.0f);
    EXPECT_EQ(m.Ambient.r, 1.0f);
    EXPECT_TRUE(SameBits(world.host.Recorder()->LastMaterial(), m));
}

TEST_F(Evaluation, LaterCallsInAFrameReadOnlyThePower) {
    world.channel->CallChannel();
    const D3DMATERIAL8 afterFirst = world.channel->material;
    world.diffuse->Hold({9, 9, 9});
    world.alphaDiffuse->Hold(9);
    world.emissive->Hold({9, 9, 9});
    world.specular->Hold({0, 0, 0});
    world.power->Hold(30.0f);
    world.textureBlendFactor->Hold(1.0f);
    world.TakeJournal();

    world.channel->CallChannel();

    D3DMATERIAL8 expected = afterFirst;
    expected.Power = 30.0f;
    EXPECT_TRUE(SameBits(world.channel->material, expected));
    const Lines journal = world.TakeJournal();
    const Lines expectedCalls = {
        "CheckRenderCount",
        "GetChild(3)",
        "Power.GetChannelType",
        "Power.GetValue",
        "GetDevice",
        "SetRenderState(29, 1)",
        "GetDevice",
        "SetMaterial",
        "GetChild(5)",
        "Texture Blend Factor.GetChannelType",
        "Texture Blend Factor.GetValue",
        "SetRenderState(60, 0xFF000000)",
    };
    EXPECT_EQ(journal, expectedCalls) << JournalText(journal);

    world.NextFrame();
    world.channel->CallChannel();
    EXPECT_EQ(world.channel->material.Diffuse.r, 9.0f);
}

TEST_F(Evaluation, WithoutInputsOnlyTheDiffuseAlphaFollowsTheStoredValue) {
    for (int slot = 0; slot < 6; ++slot) {
        world.EmptySlot(slot);
    }
    world.channel->material = DistinctMaterial();
    world.channel->alphaDiffuse = 0.75f;
    world.channel->textureBlendFactor = 0.25f;

    world.channel->CallChannel();

    D3DMATERIAL8 expected = DistinctMaterial();
    expected.Diffuse.a = 0.75f;
    EXPECT_TRUE(SameBits(world.channel->material, expected));
    EXPECT_EQ(Graphics().LastValue(D3DRS_TEXTUREFACTOR), 0x3F000000u);
}

TEST_F(Evaluation, AnAbsentColourKeepsAllFourValues) {
    world.EmptySlot(2);                            // "Specular"
    world.channel->material = DistinctMaterial();  // as a load would leave it
    world.channel->CallChannel();
    const D3DMATERIAL8& m = world.channel->material;
    EXPECT_EQ(m.Emissive.a, 0.0f);
    EXPECT_EQ(m.Specular.r, 108.0f);
    EXPECT_EQ(m.Specular.a, 111.0f);
}

TEST_F(Evaluation, AlphaIsReadWithoutADiffuseInput) {
    world.EmptySlot(0);
    world.channel->material = DistinctMaterial();
    world.channel->CallChannel();
    EXPECT_EQ(world.channel->material.Diffuse.r, 100.0f);
    EXPECT_EQ(world.channel->material.Diffuse.b, 102.0f);
    EXPECT_EQ(world.channel->material.Diffuse.a, 0.25f);
}

TEST_F(Evaluation, InputsOfAnotherKindCountAsAbsent) {
    world.channel->LinkChild(0, world.power);     // a "Value" where a vector belongs
    world.channel->LinkChild(3, world.emissive);  // a vector where a value belongs
    world.channel->material = DistinctMaterial();

    world.channel->CallChannel();

    EXPECT_EQ(world.channel->material.Diffuse.r, 100.0f);
    EXPECT_EQ(world.channel->material.Power, 116.0f);
    for (const std::string& line : world.TakeJournal()) {
        EXPECT_NE(line, "Power.GetVector");
        EXPECT_NE(line, "Emmisive.GetValue");
    }
}

struct NoDeviceCase {
    const char* name;
    bool graphicsChannel;
};

class WithoutADevice : public testing::TestWithParam<NoDeviceCase> {};

TEST_P(WithoutADevice, UpdatesTheMaterialAndStops) {
    MaterialWorld world(WorldOptions{GetParam().graphicsChannel, false, true});
    world.power->Hold(7.0f);
    world.channel->CallChannel();
    EXPECT_EQ(world.channel->material.Power, 7.0f);

    const Lines journal = world.TakeJournal();
    Lines expected = kReadsOfAFirstCall;
    if (GetParam().graphicsChannel) {
        expected.push_back("GetDevice");
        EXPECT_EQ(world.host.Graphics()->SetCount(D3DRS_SPECULARENABLE), 0u);
        EXPECT_EQ(world.host.Graphics()->SetCount(D3DRS_TEXTUREFACTOR), 0u);
    }
    EXPECT_EQ(journal, expected) << JournalText(journal);
    EXPECT_TRUE(world.host.Messages().size() == (GetParam().graphicsChannel ? 0u : 1u));
}

TEST_P(WithoutADevice, GetMaterialAnswersTheUpdatedMaterial) {
    MaterialWorld world(WorldOptions{GetParam().graphicsChannel, false, true});
    world.diffuse->Hold({0.5f, 0.25f, 0.125f});
    const D3DMATERIAL8 answered = world.channel->GetMaterial();
    EXPECT_TRUE(SameBits(answered, world.channel->material));
    EXPECT_EQ(answered.Diffuse.g, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Hosts, WithoutADevice,
                         testing::Values(NoDeviceCase{"GraphicsWithoutDevice", true},
                                         NoDeviceCase{"NoGraphicsChannel", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Evaluation, GetMaterialAppliesAndAnswersTheMaterial) {
    const D3DMATERIAL8 answered = world.channel->GetMaterial();
    EXPECT_TRUE(SameBits(answered, world.channel->material));
    EXPECT_EQ(answered.Diffuse.r, 0.1f);
    EXPECT_EQ(answered.Ambient.g, 1.0f);
    EXPECT_EQ(world.host.Recorder()->MaterialCount(), 1u);
    EXPECT_TRUE(SameBits(world.host.Recorder()->LastMaterial(), answered));
}

TEST(SetMaterial, HasExactlyTheEffectOfCallChannel) {
    MaterialWorld called;
    MaterialWorld set;
    called.channel->CallChannel();
    set.channel->SetMaterial();
    EXPECT_EQ(set.TakeJournal(), called.TakeJournal());
    EXPECT_TRUE(SameBits(set.channel->material, called.channel->material));
}

struct SpecularCase {
    const char* name;
    D3DXVECTOR3 specular;
    std::uint32_t enabled;
};

class SpecularSwitch : public testing::TestWithParam<SpecularCase> {};

TEST_P(SpecularSwitch, FollowsTheOrderedComparisonWithZero) {
    MaterialWorld world;
    world.specular->Hold(GetParam().specular);
    world.channel->CallChannel();
    const refhost::DeviceGraphicsChannel& graphics = *world.host.Graphics();
    EXPECT_EQ(graphics.SetCount(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(graphics.LastValue(D3DRS_SPECULARENABLE), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, SpecularSwitch,
    testing::Values(SpecularCase{"Black", {0.0f, 0.0f, 0.0f}, 0},
                    SpecularCase{"OneSmallPositive", {-1.0f, 0.0f, 0.001f}, 1},
                    SpecularCase{"AllNaN", {kNaN, kNaN, kNaN}, 0},
                    SpecularCase{"NegativeZeroAndNegative", {-0.0f, 0.0f, -5.0f}, 0},
                    SpecularCase{"NaNBesidePositive", {kNaN, 0.5f, 0.0f}, 1},
                    SpecularCase{"SmallestSubnormal",
                                 {std::numeric_limits<float>::denorm_min(), 0.0f, 0.0f},
                                 1},
                    SpecularCase{"Infinity", {0.0f, 0.0f, kInfinity}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A graphics channel whose device goes away between the two requests of one
// evaluation.
class DeviceOnlyOnFirstRequest : public refhost::DeviceGraphicsChannel {
public:
    explicit DeviceOnlyOnFirstRequest(IDirect3DDevice8* device)
        : refhost::DeviceGraphicsChannel(device) {}
    IDirect3DDevice8* GetDevice() override {
        return requests++ == 0 ? refhost::DeviceGraphicsChannel::GetDevice() : nullptr;
    }
    int requests = 0;
};

// The second answer is not tested by the steps; nothing is called through a
// null device, and the texture factor, which needs no device of the
// channel's own, is still set.
TEST_F(Evaluation, ASecondRequestAnsweringNoDeviceStillSetsTheTextureFactor) {
    DeviceOnlyOnFirstRequest graphics(world.host.HostDevice());
    world.channel->graphics = &graphics;
    const unsigned materialsBefore = world.host.Recorder()->MaterialCount();

    world.channel->CallChannel();

    EXPECT_EQ(graphics.requests, 2);
    EXPECT_EQ(world.host.Recorder()->MaterialCount(), materialsBefore) << "no device had it";
    EXPECT_EQ(graphics.SetCount(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(graphics.LastValue(D3DRS_SPECULARENABLE), 1u);
    EXPECT_EQ(graphics.SetCount(D3DRS_TEXTUREFACTOR), 1u);
    EXPECT_EQ(graphics.LastValue(D3DRS_TEXTUREFACTOR), 127u << 24) << "the factor 0.5";
}

struct FactorCase {
    float factor;
    std::uint32_t alphaByte;
};

class TextureFactor : public testing::TestWithParam<FactorCase> {};

TEST_P(TextureFactor, CarriesTheTruncatedProductInTheAlphaByte) {
    const std::uint32_t expected = GetParam().alphaByte << 24;
    // Once from the input, once from the stored factor with the slot empty.
    MaterialWorld world;
    world.textureBlendFactor->Hold(GetParam().factor);
    world.channel->CallChannel();
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR), expected)
        << "factor " << GetParam().factor << " from the input";

    world.EmptySlot(5);
    world.channel->textureBlendFactor = GetParam().factor;
    world.channel->CallChannel();
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR), expected)
        << "factor " << GetParam().factor << " stored";
}

INSTANTIATE_TEST_SUITE_P(
    Factors, TextureFactor,
    testing::Values(FactorCase{0.0f, 0}, FactorCase{0.25f, 63}, FactorCase{0.5f, 127},
                    FactorCase{0.999f, 254}, FactorCase{1.0f, 255}, FactorCase{1.5f, 126},
                    FactorCase{2.0f, 254}, FactorCase{-0.001f, 0}, FactorCase{-0.5f, 129},
                    FactorCase{-1.0f, 1}, FactorCase{kNaN, 0}, FactorCase{kInfinity, 0},
                    FactorCase{-kInfinity, 0},
                    // Products beyond the 64-bit range, and the largest within it.
                    FactorCase{std::numeric_limits<float>::max(), 0},
                    FactorCase{-std::numeric_limits<float>::max(), 0}, FactorCase{0x1p55f, 0x00},
                    FactorCase{1e6f, (255000000u & 0xFF)}));

// 1.00784314 (bits 3F810101) times 255 is 256.99999988...: formed in single
// precision it rounds to 257 before the truncation, and the alpha byte would
// be 1. The product is formed in double, so the byte is that of 256.
TEST(TextureFactorPrecision, IsThatOfTheDoubleProductWhereSingleWouldRoundUp) {
    const float factor = FromBits(0x3F810101);
    volatile float singleProduct = factor * 255.0f;  // stored, so rounded to single
    ASSERT_EQ(static_cast<std::int64_t>(singleProduct), 257) << "the case shows the difference";
    ASSERT_EQ(static_cast<std::int64_t>(static_cast<double>(factor) * 255.0), 256);

    MaterialWorld world;
    world.textureBlendFactor->Hold(factor);
    world.channel->CallChannel();
    EXPECT_EQ(world.host.Graphics()->LastValue(D3DRS_TEXTUREFACTOR), 0u)
        << "256 leaves 0 in the alpha byte; 257 would leave 1";
}

}  // namespace
