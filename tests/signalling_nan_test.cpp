// A signalling NaN keeps its bits wherever the channel only moves a value
// through memory: into the stored values, from SetMaterialStruct's by-value
// arguments, and from a vector input's GetVector, which answers through
// memory. In the 32-bit x86 build a plain float copy goes through the x87
// unit, whose load quiets such a NaN; these cases fail there unless the
// channel copies the bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

// Signalling NaNs (quiet bit clear, payload not zero), each one distinct.
constexpr std::uint32_t kSignalling = 0x7FA00000;

std::uint32_t SignallingBits(int i) { return kSignalling + static_cast<std::uint32_t>(i) + 1; }

// The floats of a vector built from its bits in memory, never loaded as floats.
D3DXVECTOR3 SignallingVector(int first) {
    const std::uint32_t bits[3] = {SignallingBits(first), SignallingBits(first + 1),
                                   SignallingBits(first + 2)};
    D3DXVECTOR3 vector;
    std::memcpy(&vector, bits, sizeof vector);
    return vector;
}

void ExpectColourBits(const D3DCOLORVALUE& colour, int first, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Bits(colour.r), SignallingBits(first));
    EXPECT_EQ(Bits(colour.g), SignallingBits(first + 1));
    EXPECT_EQ(Bits(colour.b), SignallingBits(first + 2));
}

// The stored value behind each material value number, read from memory.
const float& Stored(const Mev_DX8_MaterialChannel& channel, int number) {
    const D3DMATERIAL8& m = channel.material;
    const float* const stored[12] = {
        &m.Diffuse.r,  &m.Diffuse.g,  &m.Diffuse.b,          &m.Emissive.r,
        &m.Emissive.g, &m.Emissive.b, &m.Specular.r,         &m.Specular.g,
        &m.Specular.b, &m.Power,      &channel.alphaDiffuse, &channel.textureBlendFactor,
    };
    return *stored[number];
}

TEST(SignallingNaNs, KeepTheirBitsInTheStoredValues) {
    MaterialWorld world(WorldOptions{true, true, false});
    for (int number = 0; number < 12; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        world.channel->SetInternalMaterialValue(number, FromBits(SignallingBits(number)));
        EXPECT_EQ(Bits(Stored(*world.channel, number)), SignallingBits(number));
    }
}

TEST(SignallingNaNs, KeepTheirBitsThroughSetMaterialStruct) {
    MaterialWorld world(WorldOptions{true, true, false});
    world.channel->SetMaterialStruct(SignallingVector(0), SignallingVector(3), SignallingVector(6),
                                     FromBits(SignallingBits(9)));
    ExpectColourBits(world.channel->material.Diffuse, 0, "Diffuse");
    ExpectColourBits(world.channel->material.Emissive, 3, "Emissive");
    ExpectColourBits(world.channel->material.Specular, 6, "Specular");
    EXPECT_EQ(Bits(world.channel->material.Power), SignallingBits(9));
}

// Also the stored diffuse alpha, which the evaluation copies into Diffuse a
// while slot 4 is empty.
TEST(SignallingNaNs, KeepTheirBitsFromAVectorInputAndTheStoredAlpha) {
    MaterialWorld world;
    world.diffuse->Hold(SignallingVector(0));
    world.emissive->Hold(SignallingVector(3));
    world.specular->Hold(SignallingVector(6));
    world.EmptySlot(4);
    SetBits(world.channel->alphaDiffuse, SignallingBits(9));
    world.channel->CallChannel();
    ExpectColourBits(world.channel->material.Diffuse, 0, "Diffuse");
    ExpectColourBits(world.channel->material.Emissive, 3, "Emissive");
    ExpectColourBits(world.channel->material.Specular, 6, "Specular");
    EXPECT_EQ(Bits(world.channel->material.Diffuse.a), SignallingBits(9));
}

// A copy, made or assigned, holds the same bits: the GNU compiler's 32-bit
// memberwise copy moves each float member through the x87 unit.
TEST(SignallingNaNs, KeepTheirBitsInACopyAndAnAssignment) {
    MaterialWorld world(WorldOptions{true, true, false});
    for (int number = 0; number < 12; ++number) {
        world.channel->SetInternalMaterialValue(number, FromBits(SignallingBits(number)));
    }
    SetBits(world.channel->material.Diffuse.a, SignallingBits(12));
    SetBits(world.channel->material.Emissive.a, SignallingBits(13));
    const Mev_DX8_MaterialChannel copy(*world.channel);
    Mev_DX8_MaterialChannel assigned(*world.channel);
    assigned.SetInternalMaterialValue(0, 1.0f);
    assigned.SetInternalMaterialValue(11, 1.0f);
    assigned = *world.channel;
    const Mev_DX8_MaterialChannel* const copies[] = {&copy, &assigned};
    for (const Mev_DX8_MaterialChannel* channel : copies) {
        SCOPED_TRACE(channel == &copy ? "copy" : "assignment");
        for (int number = 0; number < 12; ++number) {
            SCOPED_TRACE("number " + std::to_string(number));
            EXPECT_EQ(Bits(Stored(*channel, number)), SignallingBits(number));
        }
        EXPECT_EQ(Bits(channel->material.Diffuse.a), SignallingBits(12));
        EXPECT_EQ(Bits(channel->material.Emissive.a), SignallingBits(13));
    }
}

}  // namespace
