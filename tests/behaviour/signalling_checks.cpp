// A signalling NaN keeps its bits wherever the channel only moves a value
// through memory (the paths of kSignallingCases). In a 32-bit x86 build a
// plain float copy goes through the x87 unit, whose load quiets such a NaN;
// these cases fail there unless the channel copies the bytes.

#include <cstring>
#include <new>

#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "plugin/module_guids.h"
#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"

namespace behaviour {

namespace {

// Takes the float by reference and copies its bytes, so reading it never loads it as a float. A
// by-value parameter could quiet the NaN on the way in, and the check would then blame the
// channel.
std::uint32_t BitsOf(const float& value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The counterpart of BitsOf: the pattern travels as an integer and lands by memcpy, so no float
// assignment touches it.
void SetBits(float& target, std::uint32_t bits) { std::memcpy(&target, &bits, sizeof bits); }

// The float at index (0..16 the material, Diffuse r .. Power; 17
// alphaDiffuse; 18 textureBlendFactor), read from memory.
template <typename Channel>
auto& FloatAt(Channel& channel, int index) {
    // Treats the material as one run of 17 floats starting at Diffuse.r: Diffuse 0 to 3, Ambient 4
    // to 7, Specular 8 to 11, Emissive 12 to 15, Power 16. All branches are lvalues of one type,
    // so the result is a reference and no float is loaded. The index is not checked; callers stay
    // within 0 to 18.
    return index < 17    ? (&channel.material.Diffuse.r)[index]
           : index == 17 ? channel.alphaDiffuse
                         : channel.textureBlendFactor;
}

// The float at index against SignallingBits(expected).
void ExpectSignalling(Expectations& expect, const Mev_DX8_MaterialChannel& channel, int index,
                      int expected) {
    // Compared as integers, because a NaN is unequal even to itself when compared as a float.
    const std::uint32_t bits = BitsOf(FloatAt(channel, index));
    expect.Expect(bits == SignallingBits(expected), TextLine()
                                                        .Add("float ")
                                                        .AddInt(index)
                                                        .Add(" is 0x")
                                                        .AddHex(bits, 8)
                                                        .Add(", expected 0x")
                                                        .AddHex(SignallingBits(expected), 8));
}

// Material float index of each value number.
constexpr int kNumberIndex[12] = {0, 1, 2, 12, 13, 14, 8, 9, 10, 16, 17, 18};

// Plants patterns 0 to 13: one for each value number, then two for alphas that no number reaches.
// Ambient and Specular a are left alone, and ExpectStoredSignalling does not look at them either.
void StoreSignalling(Bench& bench) {
    for (int number = 0; number < 12; ++number) {
        bench.SetInternalBits(number, SignallingBits(number));
    }
    // The twelve numbers cover only r, g and b of the colours, so these two alphas are written
    // straight into memory.
    SetBits(bench.channel->material.Diffuse.a, SignallingBits(12));
    SetBits(bench.channel->material.Emissive.a, SignallingBits(13));
}

// Must mirror StoreSignalling. Number 3, for example, is looked up at kNumberIndex[3] = 12,
// Emissive r, and has to hold pattern 3 there.
void ExpectStoredSignalling(Expectations& expect, const Mev_DX8_MaterialChannel& channel) {
    for (int number = 0; number < 12; ++number) {
        ExpectSignalling(expect, channel, kNumberIndex[number], number);
    }
    ExpectSignalling(expect, channel, 3, 12);   // Diffuse a
    ExpectSignalling(expect, channel, 15, 13);  // Emissive a
}

// Diffuse, Emissive and Specular r, g, b against SignallingBits(0..8).
void ExpectColoursSignalling(Expectations& expect, const Mev_DX8_MaterialChannel& channel) {
    // The patterns run diffuse, emissive, specular, but the struct keeps Specular before Emissive.
    // With i = 1, float 1 holds pattern 1, float 13 pattern 4 and float 9 pattern 7.
    for (int i = 0; i < 3; ++i) {
        ExpectSignalling(expect, channel, i, i);           // Diffuse
        ExpectSignalling(expect, channel, 12 + i, 3 + i);  // Emissive
        ExpectSignalling(expect, channel, 8 + i, 6 + i);   // Specular
    }
}

// Makes the copy in raw bytes owned here, so its lifetime is managed by hand: check it, end the
// channel, then free the bytes.
void Copied(Expectations& expect, Bench& bench) {
    StoreSignalling(bench);
    auto* storage = new (std::nothrow) std::uint8_t[sizeof(Mev_DX8_MaterialChannel)];
    // The && keeps a null storage from reaching CopyChannelInto, and EndChannelIn runs only if a
    // copy was made.
    if (expect.Expect(storage != nullptr, "no room for a copy") &&
        expect.Expect(bench.CopyChannelInto(storage, *bench.channel), "no copy could be made")) {
        ExpectStoredSignalling(expect, *reinterpret_cast<Mev_DX8_MaterialChannel*>(storage));
        bench.EndChannelIn(storage);
    }
    // Reached on every outcome; deleting null does nothing.
    delete[] storage;
}

void Assigned(Expectations& expect, Bench& bench) {
    StoreSignalling(bench);
    Mev_DX8_MaterialChannel* assigned = bench.MakeChannel();
    if (expect.Expect(assigned != nullptr, "no channel to assign to") &&
        expect.Expect(bench.AssignChannel(*assigned, *bench.channel), "no assignment")) {
        ExpectStoredSignalling(expect, *assigned);
    }
}

// Fills all 19 floats, Ambient included, with float i holding pattern i, so the loaded channel can
// be checked without kNumberIndex.
void SavedAndLoaded(Expectations& expect, Bench& bench) {
    Mev_DX8_MaterialChannel& channel = *bench.channel;
    for (int i = 0; i < 19; ++i) {
        SetBits(FloatAt(channel, i), SignallingBits(i));
    }
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
    Mev_DX8_MaterialChannel* loaded = bench.MakeChannel();
    if (expect.Expect(saver != nullptr && loaded != nullptr, "no storage") &&
        expect.Expect(channel.SaveChannel(*saver), "SaveChannel answered false")) {
        // The lookup's result is dereferenced at once, so the host library must describe
        // kMaterialChannelGuid. The loader is given the saver's bytes, which is why the saver is
        // deleted only after this scope has closed.
        hostlib::BlockLoader loader(saver->Bytes(), saver->Size(),
                                    *hostlib::KnownBlockWidths(kMaterialChannelGuid));
        // A damaged block, or one of another width, is refused as a host
        // refuses it: before the load or by the loader as it is read.
        if (expect.Expect(loader.Intact(), "the saved blocks are damaged") &&
            expect.Expect(loaded->LoadChannel(loader, nullptr), "LoadChannel answered false") &&
            expect.Expect(loader.Intact(), "a block does not fit its member")) {
            for (int i = 0; i < 19; ++i) {
                ExpectSignalling(expect, *loaded, i, i);
            }
        }
    }
    delete saver;
}

// Emptying slot 1 makes the routed getter answer from the stored value as well, so both answers
// can be held against the one pattern just stored.
void Returned(Expectations& expect, Bench& bench) {
    bench.channel->LinkChild(1, nullptr);
    for (int number = 0; number < 12; ++number) {
        const std::uint32_t expected = SignallingBits(number);
        bench.SetInternalBits(number, expected);
        std::uint32_t internal = 0;
        std::uint32_t value = 0;
        bench.ReturnedBits(number, &internal, &value);
        // Exact equality would be too strict here: 32-bit x86 calling conventions return a float
        // in an x87 register, which can quiet the NaN outside the channel's control.
        // ReturnedBitsAllowed decides which answers pass.
        expect.Expect(
            ReturnedBitsAllowed(internal, expected) && ReturnedBitsAllowed(value, expected),
            TextLine()
                .Add("number ")
                .AddInt(number)
                .Add(" answered 0x")
                .AddHex(internal, 8)
                .Add(" and 0x")
                .AddHex(value, 8)
                .Add(", stored 0x")
                .AddHex(expected, 8));
    }
}

}  // namespace

// Runs one path per call on a device bench. The switch has no default, so a path added to the enum
// without a case here would pass with nothing checked.
void CheckSignallingNaNs(BenchMaker& maker, Expectations& expect,
                         const SignallingCase& signalling) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Mev_DX8_MaterialChannel& channel = *bench.channel;
        switch (signalling.path) {
            case SignallingPath::kStoredValues:
                for (int number = 0; number < 12; ++number) {
                    bench.SetInternalBits(number, SignallingBits(number));
                    ExpectSignalling(expect, channel, kNumberIndex[number], number);
                }
                break;
            case SignallingPath::kMaterialStruct: {
                // Patterns 0 to 8 are the colours in the order diffuse, emissive, specular, and
                // pattern 9 is the power, found again at float 16.
                std::uint32_t bits[10];
                for (int i = 0; i < 10; ++i) {
                    bits[i] = SignallingBits(i);
                }
                bench.SetMaterialStructBits(bits);
                ExpectColoursSignalling(expect, channel);
                ExpectSignalling(expect, channel, 16, 9);
                break;
            }
            case SignallingPath::kVectorInputs: {
                // The order matters: v = 1 is emissive and gets patterns 3, 4 and 5, as
                // ExpectColoursSignalling expects.
                hostlib::HeldVector* const inputs[3] = {bench.diffuse, bench.emissive,
                                                        bench.specular};
                for (int v = 0; v < 3; ++v) {
                    const std::uint32_t bits[3] = {SignallingBits(3 * v), SignallingBits(3 * v + 1),
                                                   SignallingBits(3 * v + 2)};
                    D3DXVECTOR3 vector;
                    // Copied as bytes, since building the vector from three float arguments could
                    // quiet them before the input holds them.
                    std::memcpy(&vector, bits, sizeof vector);
                    inputs[v]->Hold(vector);
                }
                // The inputs' values reach the material only during this call, so the check has to
                // follow it.
                channel.CallChannel();
                ExpectColoursSignalling(expect, channel);
                break;
            }
            case SignallingPath::kStoredAlpha:
                // With slot 4 empty the alpha has to come from alphaDiffuse; CallChannel then
                // moves it into Diffuse a, float 3.
                channel.LinkChild(4, nullptr);
                SetBits(channel.alphaDiffuse, SignallingBits(9));
                channel.CallChannel();
                ExpectSignalling(expect, channel, 3, 9);
                break;
            case SignallingPath::kCopy: Copied(expect, bench); break;
            case SignallingPath::kAssignment: Assigned(expect, bench); break;
            case SignallingPath::kSaveAndLoad: SavedAndLoaded(expect, bench); break;
            case SignallingPath::kReturnedValues: Returned(expect, bench); break;
        }
    });
}

}  // namespace behaviour
