// A signalling NaN keeps its bits wherever the channel only moves a value
// through memory (the table's paths: tests/behaviour/behaviour_tables.h). In
// the 32-bit x86 build a plain float copy goes through the x87 unit, whose
// load quiets such a NaN; these cases fail there unless the channel copies
// the bytes. The ABI check program runs the same table on the shipped DLL.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "plugin/module_guids.h"
#include "tests/behaviour/behaviour_tables.h"
#include "tests/support/case_names.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using behaviour::SignallingBits;
using behaviour::SignallingPath;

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

void StoreSignalling(Mev_DX8_MaterialChannel& channel) {
    for (int number = 0; number < 12; ++number) {
        channel.SetInternalMaterialValue(number, FromBits(SignallingBits(number)));
    }
    SetBits(channel.material.Diffuse.a, SignallingBits(12));
    SetBits(channel.material.Emissive.a, SignallingBits(13));
}

void ExpectStoredSignalling(const Mev_DX8_MaterialChannel& channel) {
    for (int number = 0; number < 12; ++number) {
        SCOPED_TRACE("number " + std::to_string(number));
        EXPECT_EQ(Bits(Stored(channel, number)), SignallingBits(number));
    }
    EXPECT_EQ(Bits(channel.material.Diffuse.a), SignallingBits(12));
    EXPECT_EQ(Bits(channel.material.Emissive.a), SignallingBits(13));
}

class SignallingNaNs : public testing::TestWithParam<behaviour::SignallingCase> {};

TEST_P(SignallingNaNs, KeepTheirBitsOnThePath) {
    MaterialWorld world(WorldOptions{true, true,
                                     GetParam().path == SignallingPath::kVectorInputs ||
                                         GetParam().path == SignallingPath::kStoredAlpha});
    Mev_DX8_MaterialChannel& channel = *world.channel;
    switch (GetParam().path) {
        case SignallingPath::kStoredValues:
            for (int number = 0; number < 12; ++number) {
                SCOPED_TRACE("number " + std::to_string(number));
                channel.SetInternalMaterialValue(number, FromBits(SignallingBits(number)));
                EXPECT_EQ(Bits(Stored(channel, number)), SignallingBits(number));
            }
            break;
        case SignallingPath::kMaterialStruct:
            channel.SetMaterialStruct(SignallingVector(0), SignallingVector(3), SignallingVector(6),
                                      FromBits(SignallingBits(9)));
            ExpectColourBits(channel.material.Diffuse, 0, "Diffuse");
            ExpectColourBits(channel.material.Emissive, 3, "Emissive");
            ExpectColourBits(channel.material.Specular, 6, "Specular");
            EXPECT_EQ(Bits(channel.material.Power), SignallingBits(9));
            break;
        case SignallingPath::kVectorInputs:
            world.diffuse->Hold(SignallingVector(0));
            world.emissive->Hold(SignallingVector(3));
            world.specular->Hold(SignallingVector(6));
            channel.CallChannel();
            ExpectColourBits(channel.material.Diffuse, 0, "Diffuse");
            ExpectColourBits(channel.material.Emissive, 3, "Emissive");
            ExpectColourBits(channel.material.Specular, 6, "Specular");
            break;
        case SignallingPath::kStoredAlpha:
            world.EmptySlot(4);
            SetBits(channel.alphaDiffuse, SignallingBits(9));
            channel.CallChannel();
            EXPECT_EQ(Bits(channel.material.Diffuse.a), SignallingBits(9));
            break;
        case SignallingPath::kCopy: {
            StoreSignalling(channel);
            const Mev_DX8_MaterialChannel copy(channel);
            ExpectStoredSignalling(copy);
            break;
        }
        case SignallingPath::kAssignment: {
            StoreSignalling(channel);
            Mev_DX8_MaterialChannel assigned;
            assigned = channel;
            ExpectStoredSignalling(assigned);
            break;
        }
        case SignallingPath::kSaveAndLoad: {
            float* floats = &channel.material.Diffuse.r;
            for (int i = 0; i < 17; ++i) {
                SetBits(floats[i], SignallingBits(i));
            }
            SetBits(channel.alphaDiffuse, SignallingBits(17));
            SetBits(channel.textureBlendFactor, SignallingBits(18));
            hostlib::BlockSaver saver;
            ASSERT_TRUE(channel.SaveChannel(saver));
            Mev_DX8_MaterialChannel loaded;
            hostlib::BlockLoader loader(saver.Bytes(), saver.Size(),
                                        *hostlib::KnownBlockWidths(kMaterialChannelGuid));
            ASSERT_TRUE(loaded.LoadChannel(loader, nullptr));
            const float* back = &loaded.material.Diffuse.r;
            for (int i = 0; i < 17; ++i) {
                EXPECT_EQ(Bits(back[i]), SignallingBits(i)) << "material float " << i;
            }
            EXPECT_EQ(Bits(loaded.alphaDiffuse), SignallingBits(17));
            EXPECT_EQ(Bits(loaded.textureBlendFactor), SignallingBits(18));
            break;
        }
        case SignallingPath::kReturnedValues:
            for (int number = 0; number < 12; ++number) {
                SCOPED_TRACE("number " + std::to_string(number));
                channel.SetInternalMaterialValue(number, FromBits(SignallingBits(number)));
                const std::uint32_t internal = Bits(channel.GetInternalMaterialValue(number));
                EXPECT_TRUE(behaviour::ReturnedBitsAllowed(internal, SignallingBits(number)))
                    << std::hex << internal;
                const std::uint32_t value = Bits(channel.GetMaterialValue(number));
                EXPECT_TRUE(behaviour::ReturnedBitsAllowed(value, SignallingBits(number)))
                    << std::hex << value;
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SignallingNaNs,
                         testing::ValuesIn(behaviour::kSignallingCases,
                                           behaviour::kSignallingCases +
                                               behaviour::kSignallingCaseCount),
                         CaseName());

}  // namespace
