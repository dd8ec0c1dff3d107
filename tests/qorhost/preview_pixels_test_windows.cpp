// The preview's pictures as Direct3D 8 draws them (Windows build, under
// Wine): each test renders the module's material through the preview's own
// renderer and reads the device's back buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/qorhost/run_qorhost.h"
#include "tests/support/device_tests.h"
#include "tests/support/pixel_colours.h"
#include "tools/qorhost/preview/preview_renderer.h"

namespace {

constexpr int kSize = 128;
constexpr int kCentre = kSize / 2;
// The checkerboard's two colours; 8 cells across the picture, the top left
// one light. The sphere's own checker cell at the centre is a dark one.
constexpr std::uint32_t kLight = 0xFFC8C8C8u;
constexpr std::uint32_t kDark = 0xFF505050u;
constexpr int kCellPixels = kSize / 8;

// The lit colour of a channel from 0 to 1 at the sphere's centre: the light
// meets the normal there at cos = 1/sqrt(3), and the grey ambient light of
// 64 falls on the material's white ambient colour.
std::uint32_t LitByte(float diffuse) {
    return static_cast<std::uint32_t>(std::lround(diffuse * 255.0f / std::sqrt(3.0f) + 64.0f));
}

// (a + b) / 2 in each channel.
std::uint32_t Halfway(std::uint32_t a, std::uint32_t b) {
    auto half = [&](int shift) { return (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2; };
    return Rgb(half(16), half(8), half(0));
}

std::uint32_t Background(int x, int y) {
    return (x / kCellPixels + y / kCellPixels) % 2 == 0 ? kLight : kDark;
}

std::string At(int x, int y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A reddish material with every value given, so no default of the scene
// decides a case.
qorhost::MaterialInputs Reddish(float alpha, float factor) {
    qorhost::MaterialInputs values;
    values.diffuse = D3DXVECTOR3{1.0f, 0.25f, 0.0f};
    values.emissive = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    values.specular = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
    values.power = 10.0f;
    values.alpha = alpha;
    values.textureFactor = factor;
    return values;
}

const std::uint32_t kReddishLit = Rgb(LitByte(1.0f), LitByte(0.25f), LitByte(0.0f));

class PreviewDeviceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        renderer_ = qorhost::PreviewRenderer::Open(qorhost_test::ModulePath(), kSize, &openError_)
                        .release();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
    }
    void SetUp() override {
        if (renderer_ == nullptr) {
            DX8_SKIP_WITHOUT_DEVICE("no preview renderer: " + openError_);
        }
    }

    std::vector<std::uint32_t> Render(const qorhost::MaterialInputs& values, bool blend) {
        qorhost::PreviewScene scene;
        scene.blend = blend;
        return Render(values, scene);
    }

    std::vector<std::uint32_t> Render(const qorhost::MaterialInputs& values,
                                      const qorhost::PreviewScene& scene) {
        qorhost::MaterialSource source;
        source.values = values;
        std::vector<std::uint32_t> pixels;
        std::string error;
        EXPECT_TRUE(renderer_->Render(source, scene, &pixels, &error, nullptr)) << error;
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kSize) * kSize);
        pixels.resize(static_cast<std::size_t>(kSize) * kSize);
        return pixels;
    }

    static std::uint32_t Pixel(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * kSize + x];
    }

    // Every pixel of actual near expected(x, y); reports how many are not
    // and the first of them.
    template <typename Expected>
    static void ExpectEveryPixel(const std::vector<std::uint32_t>& actual, Expected expected,
                                 int tolerance) {
        int wrong = 0;
        std::string first;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const testing::AssertionResult match =
                    ColourNear(Pixel(actual, x, y), expected(x, y), tolerance);
                if (!match && wrong++ == 0) {
                    first = At(x, y) + ": " + match.message();
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels off, the first " << first;
    }

    static qorhost::PreviewRenderer* renderer_;
    static std::string openError_;
};

qorhost::PreviewRenderer* PreviewDeviceTest::renderer_ = nullptr;
std::string PreviewDeviceTest::openError_;

TEST_F(PreviewDeviceTest, WithoutBlendingTheDiffuseAlphaChangesNoPixel) {
    qorhost::MaterialInputs shiny = Reddish(1.0f, 0.0f);
    shiny.specular = D3DXVECTOR3{1.0f, 1.0f, 1.0f};
    const std::vector<std::uint32_t> opaque = Render(shiny, false);
    // The sphere is there, with its highlight.
    ASSERT_FALSE(ColourNear(Pixel(opaque, kCentre, kCentre), kLight, 8));
    for (float alpha : {0.0f, 0.5f, -1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "alpha " << alpha);
        shiny.alpha = alpha;
        ExpectEveryPixel(
            Render(shiny, false), [&](int x, int y) { return Pixel(opaque, x, y); }, 0);
    }
}

TEST_F(PreviewDeviceTest, WithBlendingAlphaZeroLeavesOnlyTheCheckerboardAndOneOnlyTheSphere) {
    qorhost::MaterialInputs shiny = Reddish(0.0f, 0.0f);
    shiny.specular = D3DXVECTOR3{1.0f, 1.0f, 1.0f};
    // Not even the highlight shows: it is added before the blend.
    ExpectEveryPixel(Render(shiny, true), Background, 0);

    shiny.alpha = 1.0f;
    const std::vector<std::uint32_t> unblended = Render(shiny, false);
    ExpectEveryPixel(
        Render(shiny, true), [&](int x, int y) { return Pixel(unblended, x, y); }, 1);
}

struct CentreCase {
    const char* what;
    float alpha;
    float factor;
    bool blend;
    std::uint32_t expected;
    int tolerance;
};

// At the sphere's centre: the lit material, the checkerboard behind it (a
// light cell) and the sphere's own checker cell (a dark one) in the
// proportions of the blend and of the texture stage's mix.
TEST_F(PreviewDeviceTest, TheSpheresCentreShowsTheBlendAndTheFactorsMix) {
    const CentreCase cases[] = {
        {"no blending, alpha 0", 0.0f, 0.0f, false, kReddishLit, 2},
        {"no blending, alpha 1", 1.0f, 0.0f, false, kReddishLit, 2},
        {"blending, alpha 0: the background", 0.0f, 0.0f, true, kLight, 0},
        {"blending, alpha 1: the material", 1.0f, 0.0f, true, kReddishLit, 2},
        {"blending, alpha 0.5: halfway", 0.5f, 0.0f, true, Halfway(kLight, kReddishLit), 2},
        {"factor 0: the lit material", 1.0f, 0.0f, false, kReddishLit, 2},
        {"factor 1: the sphere's checker cell", 1.0f, 1.0f, false, kDark, 0},
        {"factor 0.5: halfway", 1.0f, 0.5f, false, Halfway(kDark, kReddishLit), 2},
        {"factor 1 under alpha 0: the background", 0.0f, 1.0f, true, kLight, 0},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint32_t> pixels = Render(Reddish(c.alpha, c.factor), c.blend);
        EXPECT_TRUE(ColourNear(Pixel(pixels, kCentre, kCentre), c.expected, c.tolerance))
            << At(kCentre, kCentre);
        // Outside the sphere only the checkerboard, whatever the material.
        EXPECT_TRUE(ColourNear(Pixel(pixels, 1, 1), Background(1, 1), 0)) << At(1, 1);
        EXPECT_TRUE(
            ColourNear(Pixel(pixels, kCellPixels + 1, 1), Background(kCellPixels + 1, 1), 0))
            << At(kCellPixels + 1, 1);
    }
}

struct SceneCase {
    const char* what;
    qorhost::PreviewScene scene;
    float factor;
    std::uint32_t centre;  // within 2
    std::uint32_t corner;  // the top left pixel, outside the sphere, exactly
};

qorhost::PreviewScene With(void (*change)(qorhost::PreviewScene&)) {
    qorhost::PreviewScene scene;
    change(scene);
    return scene;
}

// Each setting of the scene changes what it names and nothing else: the
// reddish material (diffuse 1, 0.25, 0) at the centre, where the normal
// faces the viewer, and the background in the corner.
TEST_F(PreviewDeviceTest, EachSceneSettingChangesTheLightOrTheBackgroundItNames) {
    const std::uint32_t diffuseRed = 147;  // 255 / sqrt(3): the light at cos 1/sqrt(3)
    const std::uint32_t diffuseGreen = 37;
    const SceneCase cases[] = {
        {"the defaults", qorhost::PreviewScene{}, 0.0f, kReddishLit, kLight},
        {"no ambient light", With([](qorhost::PreviewScene& s) {
             s.ambient = D3DXVECTOR3{0.0f, 0.0f, 0.0f};
         }),
         0.0f, Rgb(diffuseRed, diffuseGreen, 0), kLight},
        {"a green ambient light", With([](qorhost::PreviewScene& s) {
             s.ambient = D3DXVECTOR3{0.0f, 0.5f, 0.0f};
         }),
         0.0f, Rgb(diffuseRed, diffuseGreen + 128, 0), kLight},
        {"a red light", With([](qorhost::PreviewScene& s) {
             s.lightColour = D3DXVECTOR3{1.0f, 0.0f, 0.0f};
         }),
         0.0f, Rgb(diffuseRed + 64, 64, 64), kLight},
        {"the light straight into the picture: cos 1", With([](qorhost::PreviewScene& s) {
             s.lightDirection = D3DXVECTOR3{0.0f, 0.0f, 2.0f};  // any length
         }),
         0.0f, Rgb(255, 128, 64), kLight},
        {"the light from behind: the ambient alone", With([](qorhost::PreviewScene& s) {
             s.lightDirection = D3DXVECTOR3{0.0f, 0.0f, -1.0f};
         }),
         0.0f, Rgb(64, 64, 64), kLight},
        {"a dark background",
         With([](qorhost::PreviewScene& s) { s.backdrop = qorhost::Backdrop::kDark; }), 0.0f,
         kReddishLit, 0xFF262626u},
        {"a blue background", With([](qorhost::PreviewScene& s) {
             s.backdrop = qorhost::Backdrop::kColour;
             s.backdropColour = D3DXVECTOR3{0.0f, 0.0f, 1.0f};
         }),
         0.0f, kReddishLit, 0xFF0000FFu},
        {"the checker on the sphere at factor 1", qorhost::PreviewScene{}, 1.0f, kDark, kLight},
        {"stripes on the sphere at factor 1: the blue stripe at the centre",
         With([](qorhost::PreviewScene& s) { s.sphereTexture = qorhost::SphereTexture::kStripes; }),
         1.0f, 0xFF2E6FB8u, kLight},
        {"white on the sphere at factor 1",
         With([](qorhost::PreviewScene& s) { s.sphereTexture = qorhost::SphereTexture::kWhite; }),
         1.0f, 0xFFFFFFFFu, kLight},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint32_t> pixels = Render(Reddish(1.0f, c.factor), c.scene);
        EXPECT_TRUE(ColourNear(Pixel(pixels, kCentre, kCentre), c.centre, 2))
            << At(kCentre, kCentre);
        EXPECT_TRUE(ColourNear(Pixel(pixels, 1, 1), c.corner, 0)) << At(1, 1);
    }
}

}  // namespace
