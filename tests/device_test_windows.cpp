// The material channel against a real Direct3D 8 device (the Windows build,
// under Wine): what reaches the device's state, and what it then draws.
// Each test evaluates the channel through the host's graphics channel, draws a
// quad over the whole back buffer and reads the pixels back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/device_tests.h"
#include "tests/support/material_world.h"
#include "tests/support/pixel_colours.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
// What the back buffer is cleared to: no case draws this colour.
constexpr D3DCOLOR kClearColour = 0xFF2040C0;

// A colour channel from 0.0 to 1.0 as an 8-bit framebuffer holds it.
std::uint32_t Byte(float channel) {
    return static_cast<std::uint32_t>(std::lround(channel * 255.0f));
}

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kLitVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL;

// The whole viewport under identity transforms, facing the viewer.
const LitVertex kQuad[4] = {
    {-1.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f},
    {-1.0f, 1.0f, 0.5f, 0.0f, 0.0f, -1.0f},
    {1.0f, -1.0f, 0.5f, 0.0f, 0.0f, -1.0f},
    {1.0f, 1.0f, 0.5f, 0.0f, 0.0f, -1.0f},
};

class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        real = world.host.RealDevice();
        if (real == nullptr) {
            DX8_SKIP_WITHOUT_DEVICE("no Direct3D 8 device could be created: " +
                                    world.host.DeviceError());
        }
        // Drawing goes through the graphics channel's device, the recorder,
        // so that what the channel set and what is drawn meet on one device.
        device = world.host.HostDevice();
        world.diffuse->Hold({0.0f, 0.0f, 0.0f});
        world.emissive->Hold({0.0f, 0.0f, 0.0f});
        world.specular->Hold({0.0f, 0.0f, 0.0f});
        world.power->Hold(10.0f);
        world.alphaDiffuse->Hold(1.0f);
        world.textureBlendFactor->Hold(0.0f);
    }

    // A new frame, so that the channel reads all its inputs again.
    void Evaluate() {
        world.NextFrame();
        world.channel->CallChannel();
    }

    DWORD RenderState(D3DRENDERSTATETYPE state) {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(real->Device()->GetRenderState(state, &value), D3D_OK) << "state " << state;
        return value;
    }

    // The states every drawing test shares: no depth test, no culling, the
    // vertex colour from lighting straight through stage 0, no scene ambient.
    void SetCommonStates() {
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_AMBIENT, 0);
        device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }

    // Clears, draws the quad with whatever state is set, and checks that the
    // centre of the back buffer and four points around it hold expected.
    void ExpectQuadDrawnIn(std::uint32_t expected, int tolerance) {
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColour, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->SetVertexShader(kLitVertexFormat), D3D_OK);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(LitVertex)),
                  D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        std::vector<std::uint32_t> pixels;
        std::string error;
        ASSERT_TRUE(refhost::ReadBackBuffer(*real, &pixels, &error))
            << "reading the back buffer: " << error;
        const int w = real->Width();
        const int h = real->Height();
        const int points[5][2] = {
            {w / 2, h / 2},     {w / 4, h / 4},         {3 * w / 4, h / 4},
            {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4},
        };
        for (const auto& point : points) {
            const std::uint32_t actual = pixels[static_cast<std::size_t>(point[1]) * w + point[0]];
            EXPECT_TRUE(ColourNear(actual, expected, tolerance))
                << "at pixel (" << point[0] << ", " << point[1] << ")";
        }
    }

    MaterialWorld world;
    hostlib::WindowsDevice* real = nullptr;
    IDirect3DDevice8* device = nullptr;
};

struct StateCase {
    D3DXVECTOR3 diffuse;
    D3DXVECTOR3 emissive;
    D3DXVECTOR3 specular;
    float power;
    float alphaDiffuse;
    float factor;
    DWORD specularEnable;
    DWORD textureFactor;
};

// The specular switch follows an ordered comparison with 0.0 of the specular
// red, green and blue; the factor times 255, truncated, wraps in the alpha byte.
// Columns: diffuse, emissive, specular, power, alpha diffuse, texture blend
// factor; then the specular switch and the texture factor the device must hold.
// clang-format off
const StateCase kStateCases[] = {
    {{},              {},              {},                 0,    0,    0,      0, 0x00000000},
    {{.1f, .2f, .3f}, {.4f, .5f, .6f}, {.7f, .8f, .9f},    12,   .25f, .5f,    1, 0x7F000000},
    {{1, 1, 1},       {},              {-1, 0, .001f},     5,    1,    1,      1, 0xFF000000},
    {{},              {},              {-0.0f, 0, -5},     1,    .5f,  .25f,   0, 0x3F000000},
    {{},              {},              {kNaN, kNaN, kNaN}, 1,    .5f,  .999f,  0, 0xFE000000},
    {{},              {},              {kNaN, .5f, 0},     1,    .5f,  1.5f,   1, 0x7E000000},
    {{},              {},              {0, 0, kTiny},      1,    .5f,  2,      1, 0xFE000000},
    {{2, -3, 4},      {-1, 0, 1e6f},   {},                 -7,   -1,   -.5f,   0, 0x81000000},
    {{},              {},              {kInf, 0, 0},       1,    0,    -.001f, 1, 0x00000000},
    {{},              {},              {},                 1,    0,    -1,     0, 0x01000000},
    {{},              {},              {},                 kNaN, kNaN, kNaN,   0, 0x00000000},
    {{},              {},              {},                 1,    0,    kInf,   0, 0x00000000},
};
// clang-format on

TEST_F(DeviceTest, HoldsTheChannelsMaterialAndTheStatesTheEvaluationDemands) {
    for (const StateCase& c : kStateCases) {
        SCOPED_TRACE(testing::Message() << "specular " << c.specular.x << ", " << c.specular.y
                                        << ", " << c.specular.z << ", factor " << c.factor);
        world.diffuse->Hold(c.diffuse);
        world.emissive->Hold(c.emissive);
        world.specular->Hold(c.specular);
        world.power->Hold(c.power);
        world.alphaDiffuse->Hold(c.alphaDiffuse);
        world.textureBlendFactor->Hold(c.factor);
        // Stale values that no case expects, so that a state left unset shows.
        real->Device()->SetRenderState(D3DRS_SPECULARENABLE, 7);
        real->Device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);

        Evaluate();

        D3DMATERIAL8 onDevice;
        std::memset(&onDevice, 0xA5, sizeof onDevice);
        ASSERT_EQ(real->Device()->GetMaterial(&onDevice), D3D_OK);
        EXPECT_EQ(std::memcmp(&onDevice, &world.channel->material, sizeof onDevice), 0)
            << "the device's material differs from the channel's: diffuse a " << onDevice.Diffuse.a
            << " vs " << world.channel->material.Diffuse.a << ", power " << onDevice.Power << " vs "
            << world.channel->material.Power;
        EXPECT_EQ(RenderState(D3DRS_SPECULARENABLE), c.specularEnable);
        EXPECT_EQ(RenderState(D3DRS_TEXTUREFACTOR), c.textureFactor)
            << std::hex << "expected 0x" << c.textureFactor << ", actual 0x"
            << RenderState(D3DRS_TEXTUREFACTOR);
    }
    EXPECT_EQ(world.host.Recorder()->MaterialCount(), std::size(kStateCases));
}

TEST_F(DeviceTest, AnEmissiveOnlyMaterialDrawsItsEmissiveColour) {
    const D3DXVECTOR3 colours[] = {
        {1.0f, 0.0f, 0.0f},   {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
        {0.5f, 0.25f, 0.75f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
    };
    SetCommonStates();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    for (const D3DXVECTOR3& colour : colours) {
        SCOPED_TRACE(testing::Message()
                     << "emissive " << colour.x << ", " << colour.y << ", " << colour.z);
        world.emissive->Hold(colour);
        Evaluate();
        ASSERT_EQ(RenderState(D3DRS_SPECULARENABLE), 0u);
        ExpectQuadDrawnIn(Rgb(Byte(colour.x), Byte(colour.y), Byte(colour.z)), 2);
    }
}

TEST_F(DeviceTest, TheTextureFactorsAlphaDrawsAsTheFactorsByte) {
    struct FactorCase {
        float factor;
        std::uint32_t alpha;
    };
    const FactorCase cases[] = {
        {0.0f, 0},   {0.25f, 63}, {0.5f, 127},  {0.999f, 254}, {1.0f, 255},
        {1.5f, 126}, {2.0f, 254}, {-0.001f, 0}, {-0.5f, 129},  {-1.0f, 1},
    };
    SetCommonStates();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The factor's alpha, replicated into red, green and blue.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE);
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor);
        world.textureBlendFactor->Hold(c.factor);
        Evaluate();
        ExpectQuadDrawnIn(Rgb(c.alpha, c.alpha, c.alpha), 1);
    }
}

TEST_F(DeviceTest, ASpecularHighlightAppearsOnlyForASpecularColourAboveZero) {
    struct SpecularCase {
        D3DXVECTOR3 specular;
        std::uint32_t expected;
    };
    const SpecularCase cases[] = {
        {{0.6f, 0.4f, 0.2f}, Rgb(153, 102, 51)},  {{0.0f, 0.0f, 0.0f}, Rgb(0, 0, 0)},
        {{1.0f, 1.0f, 1.0f}, Rgb(255, 255, 255)}, {{-1.0f, -0.5f, 0.0f}, Rgb(0, 0, 0)},
        {{0.0f, 0.0f, 0.8f}, Rgb(0, 0, 204)},
    };
    SetCommonStates();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // A viewer at infinity and a light straight from it: the half vector is
    // the quad's normal, so the highlight is the whole specular colour.
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    ASSERT_EQ(device->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(device->LightEnable(0, TRUE), D3D_OK);
    for (const SpecularCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "specular " << c.specular.x << ", " << c.specular.y
                                        << ", " << c.specular.z);
        world.specular->Hold(c.specular);
        // The opposite of what the case needs: only the channel's switch decides.
        device->SetRenderState(D3DRS_SPECULARENABLE, c.expected == Rgb(0, 0, 0));
        Evaluate();
        ExpectQuadDrawnIn(c.expected, 2);
    }
}

// The recorder in front of the device: what it answers itself and what it
// passes on.
TEST(RecordingDeviceAlone, RecordsMaterialsAndRefusesEveryOtherCall) {
    refhost::Host host(refhost::HostOptions{true, false});
    host.Calls().Start();
    hostlib::RecordingDevice recorder(&host);
    D3DMATERIAL8 material = {};
    material.Power = 7.0f;

    EXPECT_EQ(recorder.SetMaterial(&material), D3D_OK);
    EXPECT_EQ(host.Calls().Take(), std::vector<std::string>{"SetMaterial"});
    EXPECT_EQ(recorder.MaterialCount(), 1u);
    EXPECT_EQ(recorder.LastMaterial().Power, 7.0f);

    D3DMATERIAL8 read;
    EXPECT_EQ(recorder.GetMaterial(&read), D3DERR_INVALIDCALL);
    EXPECT_EQ(recorder.SetRenderState(D3DRS_LIGHTING, TRUE), D3DERR_INVALIDCALL);
    EXPECT_EQ(recorder.GetAvailableTextureMem(), 0u);
    void* object = &read;
    EXPECT_EQ(recorder.QueryInterface(IID_IDirect3D8, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(recorder.QueryInterface(IID_IDirect3DDevice8, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDirect3DDevice8*>(&recorder));
    EXPECT_TRUE(host.Calls().Lines().empty()) << JournalText(host.Calls().Lines());
}

TEST_F(DeviceTest, TheRecorderPassesCallsAndTheReferenceCountOn) {
    hostlib::RecordingDevice* recorder = world.host.Recorder();
    ASSERT_EQ(recorder->Real(), real->Device());

    // Both counts are the real device's: one more through the recorder shows on it.
    const ULONG throughRecorder = recorder->AddRef();
    const ULONG onDevice = real->Device()->AddRef();
    EXPECT_EQ(onDevice, throughRecorder + 1);
    EXPECT_EQ(real->Device()->Release(), throughRecorder);
    EXPECT_EQ(recorder->Release(), throughRecorder - 1);

    // Asked for the device again, the recorder answers itself, so that a caller
    // stays in front of it; other interfaces are the real device's business.
    void* object = nullptr;
    ASSERT_EQ(recorder->QueryInterface(IID_IDirect3DDevice8, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDirect3DDevice8*>(recorder));
    recorder->Release();
    EXPECT_EQ(recorder->QueryInterface(IID_IDirect3D8, &object), E_NOINTERFACE);

    IDirect3D8* fromRecorder = nullptr;
    IDirect3D8* fromDevice = nullptr;
    ASSERT_EQ(recorder->GetDirect3D(&fromRecorder), D3D_OK);
    ASSERT_EQ(real->Device()->GetDirect3D(&fromDevice), D3D_OK);
    EXPECT_EQ(fromRecorder, fromDevice);
    fromRecorder->Release();
    fromDevice->Release();

    ASSERT_EQ(recorder->SetRenderState(D3DRS_AMBIENT, 0x00123456), D3D_OK);
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0x00123456u);
    const std::vector<std::string> journal = world.TakeJournal();
    EXPECT_TRUE(journal.empty()) << "only SetMaterial is journalled here:\n"
                                 << JournalText(journal);
}

}  // namespace
