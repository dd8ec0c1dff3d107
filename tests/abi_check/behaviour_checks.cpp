// The behaviour tables (tests/behaviour/) run on the shipped DLL: the same
// cases the GoogleTest suites run on the GNU builds, here through the
// platform's C++ ABI against this build's host library and Wine's real
// device. Each check runs every case of one table and names the first case
// that fails. The module's calls on the device reach Wine's device through
// the host's recorder, which journals "SetMaterial"; what the device then
// holds is read back from it.

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "hostlib/load_group.h"
#include "plugin/module_guids.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/slot_call.h"
#include "tests/behaviour/behaviour_tables.h"

namespace abi_check {

namespace {

using behaviour::Journal;

Mev_DX8_MaterialChannel& Material(World& world) {
    return *static_cast<Mev_DX8_MaterialChannel*>(world.channel);
}

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Field i (Diffuse r .. Power) holds 100 + i.
D3DMATERIAL8 DistinctMaterial() {
    float values[17];
    for (int i = 0; i < 17; ++i) {
        values[i] = 100.0f + static_cast<float>(i);
    }
    D3DMATERIAL8 material;
    std::memcpy(&material, values, sizeof material);
    return material;
}

TextLine Number(const char* what, std::uint32_t value, std::uint32_t expected) {
    return TextLine()
        .Add(what)
        .Add(" 0x")
        .AddHex(value, 8)
        .Add(", expected 0x")
        .AddHex(expected, 8);
}

// Runs body on a fresh world made with options whose journal records from
// the call on; a world that cannot be made is a fault.
template <typename Body>
void WithWorld(const Context& context, Checker& checker, unsigned options, Body body) {
    World* world = MakeWorld(context, options);
    if (checker.Expect(world != nullptr && world->channel != nullptr, "no world could be made")) {
        body(*world);
    }
    delete world;
}

void SetUp(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kSetUpCaseCount; ++c) {
        const behaviour::SetUpCase& setUp = behaviour::kSetUpCases[c];
        checker.InCase(setUp.name);
        WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
            for (int slot = 0; slot < 6; ++slot) {
                if ((setUp.filledSlots & (1u << slot)) == 0) {
                    world.channel->LinkChild(slot, nullptr);
                }
            }
            Mev_DX8_MaterialChannel& channel = Material(world);
            channel.material = DistinctMaterial();
            channel.alphaDiffuse = behaviour::kStoredAlphaDiffuse;
            channel.textureBlendFactor = behaviour::kStoredTextureBlendFactor;
            const D3DMATERIAL8 before = channel.material;
            world.host.Calls().Start();
            world.channel->OneTimeInitialize();
            ExpectJournal(checker, world.host.Calls(), setUp.journal, nullptr);
            checker.Expect(SameBytes(&channel.material, &before, sizeof before),
                           "the material changed");
            checker.Expect(SameBytes(&channel.alphaDiffuse, &behaviour::kStoredAlphaDiffuse, 4) &&
                               SameBytes(&channel.textureBlendFactor,
                                         &behaviour::kStoredTextureBlendFactor, 4),
                           "alphaDiffuse or textureBlendFactor changed");
        });
    }
    checker.InCase("InputsOfAnotherKind");
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        world.channel->LinkChild(0, &world.power);
        world.channel->LinkChild(3, &world.diffuse);
        world.host.Calls().Start();
        world.channel->OneTimeInitialize();
        ExpectJournal(checker, world.host.Calls(), behaviour::kSetUpWithInputsOfAnotherKind,
                      nullptr);
        checker.Expect(world.power.GetValue() == 12.5f, "the value input in slot 0 was written");
    });
}

void FirstEvaluation(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        world.Hold(behaviour::kEvaluationInputs);
        D3DMATERIAL8 cleared = {};
        context.device->SetMaterial(&cleared);
        world.host.Calls().Start();
        world.channel->CallChannel();
        ExpectJournal(checker, world.host.Calls(), behaviour::kFirstEvaluation, nullptr);
        const float* expected = behaviour::kFirstEvaluationMaterial;
        checker.Expect(SameBytes(&Material(world).material, expected, sizeof(D3DMATERIAL8)),
                       "the channel's material is not the one the inputs give");
        D3DMATERIAL8 onDevice = {};
        checker.Expect(SUCCEEDED(context.device->GetMaterial(&onDevice)) &&
                           SameBytes(&onDevice, expected, sizeof onDevice),
                       "the device's material is not the one the inputs give");
    });
}

void LaterEvaluation(const Context& context, Checker& checker) {
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        world.Hold(behaviour::kEvaluationInputs);
        world.channel->CallChannel();
        D3DMATERIAL8 expected = Material(world).material;
        expected.Power = behaviour::kLaterInputs.power;
        world.Hold(behaviour::kLaterInputs);
        world.host.Calls().Start();
        world.channel->CallChannel();
        ExpectJournal(checker, world.host.Calls(), behaviour::kLaterEvaluation, nullptr);
        checker.Expect(SameBytes(&Material(world).material, &expected, sizeof expected),
                       "more than the power changed in the frame's second call");
    });
}

// evaluate(world) for each case of a host that cannot give a device, in a
// world whose inputs hold the evaluation's values, with the journal started;
// then the journal is held to the case's.
template <typename Evaluate>
void EachNoDeviceCase(const Context& context, Checker& checker, Evaluate evaluate) {
    for (int c = 0; c < behaviour::kNoDeviceCaseCount; ++c) {
        const behaviour::NoDeviceCase& noDevice = behaviour::kNoDeviceCases[c];
        checker.InCase(noDevice.name);
        const unsigned options =
            kWithInputs | (noDevice.graphicsChannel ? kWithGraphics | kDeviceless : kNoGraphics);
        WithWorld(context, checker, options, [&](World& world) {
            world.Hold(behaviour::kEvaluationInputs);
            world.host.Calls().Start();
            evaluate(world);
            ExpectJournal(checker, world.host.Calls(), noDevice.journal, nullptr);
        });
    }
}

void WithoutADevice(const Context& context, Checker& checker) {
    EachNoDeviceCase(context, checker, [&](World& world) {
        world.channel->CallChannel();
        checker.Expect(Material(world).material.Power == behaviour::kEvaluationInputs.power,
                       "the material was not updated");
        checker.Expect(world.graphics.SetCount(D3DRS_SPECULARENABLE) == 0 &&
                           world.graphics.SetCount(D3DRS_TEXTUREFACTOR) == 0,
                       "a render state was set without a device");
    });
}

void GetMaterialWithoutADevice(const Context& context, Checker& checker) {
    EachNoDeviceCase(context, checker, [&](World& world) {
        // A 68-byte record returned by value, through the hidden pointer.
        const D3DMATERIAL8 answered = Material(world).GetMaterial();
        checker.Expect(SameBytes(&answered, behaviour::kFirstEvaluationMaterial, sizeof answered),
                       "GetMaterial did not answer the material the inputs give");
        checker.Expect(SameBytes(&Material(world).material, &answered, sizeof answered),
                       "GetMaterial answered another material than the channel holds");
    });
}

bool Asked(abihost::FixedJournal& journal, const char* line) {
    for (int i = 0; i < journal.Count(); ++i) {
        if (std::strcmp(journal.Line(i), line) == 0) {
            return true;
        }
    }
    return false;
}

void FromStoredValues(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kStoredEvaluationCaseCount; ++c) {
        const behaviour::StoredEvaluationCase& stored = behaviour::kStoredEvaluationCases[c];
        checker.InCase(stored.name);
        WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
            world.Hold(behaviour::kEvaluationInputs);
            for (int slot = 0; slot < 6; ++slot) {
                if ((stored.filledSlots & (1u << slot)) == 0) {
                    world.channel->LinkChild(slot, nullptr);
                }
            }
            if (stored.otherKinds) {
                world.channel->LinkChild(0, &world.power);
                world.channel->LinkChild(3, &world.emissive);
            }
            Qor_Channel* const inputs[6] = {&world.diffuse, &world.emissive, &world.specular,
                                            &world.power,   &world.alpha,    &world.factor};
            for (int slot = 0; slot < 6; ++slot) {
                checker.Expect(inputs[slot]->SetTypeRecord(behaviour::RecordUnder(
                                   stored.records, slot, inputs[slot]->TypeRecord())),
                               "no storage for an input's type record");
            }
            Material(world).material = DistinctMaterial();
            Material(world).alphaDiffuse = behaviour::kStoredEvaluationAlpha;
            Material(world).textureBlendFactor = behaviour::kStoredEvaluationFactor;
            world.host.Calls().Start();
            world.channel->CallChannel();
            checker.Expect(
                SameBytes(&Material(world).material, stored.material, sizeof(D3DMATERIAL8)),
                "the material is not the table's");
            const std::uint32_t factor = world.graphics.LastValue(D3DRS_TEXTUREFACTOR);
            checker.Expect(factor == stored.textureFactor,
                           Number("D3DRS_TEXTUREFACTOR", factor, stored.textureFactor));
            for (const char* unasked : stored.unasked) {
                checker.Expect(unasked == nullptr || !Asked(world.host.Calls(), unasked),
                               TextLine().Add("the journal holds ").Add(unasked));
            }
        });
    }
}

// Answers the device to the first request only.
class DeviceOnFirstRequest : public hostlib::DeviceGraphicsChannel {
public:
    explicit DeviceOnFirstRequest(IDirect3DDevice8* device)
        : hostlib::DeviceGraphicsChannel(device), requests(0) {}
    IDirect3DDevice8* GetDevice() override {
        return requests++ == 0 ? hostlib::DeviceGraphicsChannel::GetDevice() : nullptr;
    }
    int requests;
};

void SecondRequestWithoutDevice(const Context& context, Checker& checker) {
    const behaviour::SecondRequestCase& expected = behaviour::kSecondRequestWithoutDevice;
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        world.Hold(behaviour::kEvaluationInputs);
        DeviceOnFirstRequest* graphics = new (std::nothrow) DeviceOnFirstRequest(context.device);
        if (!checker.Expect(graphics != nullptr, "no graphics channel")) {
            return;
        }
        D3DMATERIAL8 cleared = {};
        context.device->SetMaterial(&cleared);
        Material(world).graphics = graphics;
        world.channel->CallChannel();
        Material(world).graphics = &world.graphics;
        checker.Expect(
            graphics->requests == expected.requests,
            TextLine().Add("the device was asked for ").AddInt(graphics->requests).Add(" times"));
        D3DMATERIAL8 onDevice = {};
        context.device->GetMaterial(&onDevice);
        checker.Expect(SameBytes(&onDevice, &cleared, sizeof cleared) != expected.materialSent,
                       "the device's material is not what the table says");
        checker.Expect(graphics->SetCount(D3DRS_SPECULARENABLE) == 1 &&
                           graphics->LastValue(D3DRS_SPECULARENABLE) == expected.specularEnabled,
                       "D3DRS_SPECULARENABLE was not set once to the table's value");
        checker.Expect(graphics->SetCount(D3DRS_TEXTUREFACTOR) == 1 &&
                           graphics->LastValue(D3DRS_TEXTUREFACTOR) == expected.textureFactor,
                       Number("D3DRS_TEXTUREFACTOR", graphics->LastValue(D3DRS_TEXTUREFACTOR),
                              expected.textureFactor));
        delete graphics;
    });
}

// Answers one device to the first request and another to the second.
class AnotherDeviceOnSecondRequest : public hostlib::DeviceGraphicsChannel {
public:
    AnotherDeviceOnSecondRequest(IDirect3DDevice8* first, IDirect3DDevice8* second)
        : hostlib::DeviceGraphicsChannel(first), requests(0), first_(first), second_(second) {}
    IDirect3DDevice8* GetDevice() override {
        UseDevice(requests++ == 0 ? first_ : second_);
        return hostlib::DeviceGraphicsChannel::GetDevice();
    }
    int requests;

private:
    IDirect3DDevice8* first_;
    IDirect3DDevice8* second_;
};

void SecondRequestAnotherDevice(const Context& context, Checker& checker) {
    const behaviour::AnotherDeviceCase& expected = behaviour::kSecondRequestAnotherDevice;
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        world.Hold(behaviour::kEvaluationInputs);
        hostlib::RecordingDevice* second = new (std::nothrow) hostlib::RecordingDevice(&world.host);
        AnotherDeviceOnSecondRequest* graphics =
            second != nullptr ? new (std::nothrow)
                                    AnotherDeviceOnSecondRequest(&world.recorder, second)
                              : nullptr;
        if (checker.Expect(graphics != nullptr, "no graphics channel")) {
            const unsigned firstBefore = world.recorder.MaterialCount();
            Material(world).graphics = graphics;
            world.channel->CallChannel();
            Material(world).graphics = &world.graphics;
            checker.Expect(graphics->requests == expected.requests,
                           TextLine()
                               .Add("the device was asked for ")
                               .AddInt(graphics->requests)
                               .Add(" times"));
            checker.Expect(
                world.recorder.MaterialCount() - firstBefore == expected.materialsToFirst &&
                    second->MaterialCount() == expected.materialsToSecond,
                TextLine()
                    .Add("materials to the first device ")
                    .AddInt(static_cast<std::int32_t>(world.recorder.MaterialCount() - firstBefore))
                    .Add(", to the second ")
                    .AddInt(static_cast<std::int32_t>(second->MaterialCount())));
        }
        delete graphics;
        delete second;
    });
}

void SpecularSwitch(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kSpecularCaseCount; ++c) {
        const behaviour::SpecularCase& specular = behaviour::kSpecularCases[c];
        checker.InCase(specular.name);
        WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
            D3DXVECTOR3 vector;
            std::memcpy(&vector, specular.specular, sizeof vector);
            world.specular.SetVector(vector);
            context.device->SetRenderState(D3DRS_SPECULARENABLE, 7);
            world.channel->CallChannel();
            checker.Expect(world.graphics.SetCount(D3DRS_SPECULARENABLE) == 1,
                           "D3DRS_SPECULARENABLE was not set once");
            DWORD onDevice = 0;
            context.device->GetRenderState(D3DRS_SPECULARENABLE, &onDevice);
            checker.Expect(onDevice == specular.enabled,
                           Number("D3DRS_SPECULARENABLE", onDevice, specular.enabled));
        });
    }
}

// Each answer is the case's byte with the product exact or in single
// precision, and the module keeps to one choice on both paths and in every
// case (the choice is the module's).
void TextureFactor(const Context& context, Checker& checker) {
    behaviour::FactorChoice choice;
    for (int c = 0; c < behaviour::kFactorCaseCount; ++c) {
        const behaviour::FactorCase& factor = behaviour::kFactorCases[c];
        checker.InCase(factor.name);
        WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
            const auto judge = [&](const char* path) {
                DWORD onDevice = 0;
                context.device->GetRenderState(D3DRS_TEXTUREFACTOR, &onDevice);
                const behaviour::FactorChoice::Verdict verdict =
                    choice.Take(factor, onDevice >> 24, path);
                TextLine line;
                line.Add(path).Add(", D3DRS_TEXTUREFACTOR 0x").AddHex(onDevice, 8);
                if (verdict == behaviour::FactorChoice::Verdict::kMixed) {
                    line.Add(": only the exact product explains ")
                        .Add(choice.ExactCase())
                        .Add(" (")
                        .Add(choice.ExactPath())
                        .Add("), only the single-precision one ")
                        .Add(choice.SingleCase())
                        .Add(" (")
                        .Add(choice.SinglePath())
                        .Add(")");
                } else {
                    line.Add(", expected alpha 0x")
                        .AddHex(factor.alphaByte, 2)
                        .Add(" or 0x")
                        .AddHex(factor.singleAlphaByte, 2);
                }
                checker.Expect((onDevice & 0x00FFFFFFu) == 0 &&
                                   verdict == behaviour::FactorChoice::Verdict::kAgrees,
                               line);
            };
            // Once from the input, once from the stored factor with the slot empty.
            world.factor.SetValue(FromBits(factor.factor));
            context.device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
            world.channel->CallChannel();
            judge("from the input");
            world.channel->LinkChild(5, nullptr);
            std::memcpy(&Material(world).textureBlendFactor, &factor.factor, 4);
            context.device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
            world.channel->CallChannel();
            judge("stored");
        });
    }
}

// ---- Signalling NaNs ----

std::uint32_t BitsOf(const float& value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetBits(float& target, std::uint32_t bits) { std::memcpy(&target, &bits, sizeof bits); }

struct VectorBits {
    std::uint32_t x, y, z;
};

VectorBits SignallingVector(int first) {
    return {behaviour::SignallingBits(first), behaviour::SignallingBits(first + 1),
            behaviour::SignallingBits(first + 2)};
}

// The float at index (0..16 the material, Diffuse r .. Power; 17
// alphaDiffuse; 18 textureBlendFactor) against SignallingBits(expected).
void ExpectSignalling(Checker& checker, const Mev_DX8_MaterialChannel& channel, int index,
                      int expected) {
    const float* value = index < 17    ? &channel.material.Diffuse.r + index
                         : index == 17 ? &channel.alphaDiffuse
                                       : &channel.textureBlendFactor;
    checker.Expect(BitsOf(*value) == behaviour::SignallingBits(expected),
                   TextLine()
                       .Add("float ")
                       .AddInt(index)
                       .Add(" is 0x")
                       .AddHex(BitsOf(*value), 8)
                       .Add(", expected 0x")
                       .AddHex(behaviour::SignallingBits(expected), 8));
}

// Material float index of each value number (Diffuse r .. Power, then
// alphaDiffuse as 17 and textureBlendFactor as 18).
constexpr int kNumberIndex[12] = {0, 1, 2, 12, 13, 14, 8, 9, 10, 16, 17, 18};

void StoreSignalling(Mev_DX8_MaterialChannel& channel) {
    for (int number = 0; number < 12; ++number) {
        CallSlot<void, int, std::uint32_t>(&channel, 18, number, behaviour::SignallingBits(number));
    }
    SetBits(channel.material.Diffuse.a, behaviour::SignallingBits(12));
    SetBits(channel.material.Emissive.a, behaviour::SignallingBits(13));
}

void ExpectStoredSignalling(Checker& checker, const Mev_DX8_MaterialChannel& channel) {
    for (int number = 0; number < 12; ++number) {
        ExpectSignalling(checker, channel, kNumberIndex[number], number);
    }
    ExpectSignalling(checker, channel, 3, 12);   // Diffuse a
    ExpectSignalling(checker, channel, 15, 13);  // Emissive a
}

// Storage for a second channel, made by the module's exported copy
// constructor (or default constructor) and ended by its deleting destructor.
Mev_DX8_MaterialChannel* MakeChannel(const Context& context, const Mev_DX8_MaterialChannel* from) {
    FARPROC constructor =
        GetProcAddress(context.module, from != nullptr ? "??0Mev_DX8_MaterialChannel@@QAE@ABV0@@Z"
                                                       : "??0Mev_DX8_MaterialChannel@@QAE@XZ");
    void* storage = ::operator new(sizeof(Mev_DX8_MaterialChannel), std::nothrow);
    if (constructor == nullptr || storage == nullptr) {
        ::operator delete(storage);
        return nullptr;
    }
    void* address = nullptr;
    std::memcpy(&address, &constructor, sizeof address);
    if (from != nullptr) {
        CallMember<void*, const Mev_DX8_MaterialChannel&>(storage, address, *from);
    } else {
        CallMember<void*>(storage, address);
    }
    return static_cast<Mev_DX8_MaterialChannel*>(storage);
}

void EndChannel(Mev_DX8_MaterialChannel* channel) {
    if (channel != nullptr) {
        CallSlot<void*, unsigned>(channel, 0, 1u);
    }
}

void SignallingNaNs(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kSignallingCaseCount; ++c) {
        const behaviour::SignallingCase& signalling = behaviour::kSignallingCases[c];
        checker.InCase(signalling.name);
        WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
            Mev_DX8_MaterialChannel& channel = Material(world);
            switch (signalling.path) {
                case behaviour::SignallingPath::kStoredValues:
                    for (int number = 0; number < 12; ++number) {
                        CallSlot<void, int, std::uint32_t>(&channel, 18, number,
                                                           behaviour::SignallingBits(number));
                        ExpectSignalling(checker, channel, kNumberIndex[number], number);
                    }
                    break;
                case behaviour::SignallingPath::kMaterialStruct:
                    // The floats as their bits in the same stack slots, so
                    // that this program's own float loads cannot quiet them.
                    CallSlot<void, VectorBits, VectorBits, VectorBits, std::uint32_t>(
                        &channel, 14, SignallingVector(0), SignallingVector(3), SignallingVector(6),
                        behaviour::SignallingBits(9));
                    for (int i = 0; i < 3; ++i) {
                        ExpectSignalling(checker, channel, i, i);           // Diffuse
                        ExpectSignalling(checker, channel, 12 + i, 3 + i);  // Emissive
                        ExpectSignalling(checker, channel, 8 + i, 6 + i);   // Specular
                    }
                    ExpectSignalling(checker, channel, 16, 9);
                    break;
                case behaviour::SignallingPath::kVectorInputs: {
                    hostlib::HeldVector* const inputs[3] = {&world.diffuse, &world.emissive,
                                                            &world.specular};
                    const int firsts[3] = {0, 12, 8};
                    for (int v = 0; v < 3; ++v) {
                        const VectorBits bits = SignallingVector(3 * v);
                        D3DXVECTOR3 vector;
                        std::memcpy(&vector, &bits, sizeof vector);
                        inputs[v]->Hold(vector);
                    }
                    channel.CallChannel();
                    for (int v = 0; v < 3; ++v) {
                        for (int i = 0; i < 3; ++i) {
                            ExpectSignalling(checker, channel, firsts[v] + i, 3 * v + i);
                        }
                    }
                    break;
                }
                case behaviour::SignallingPath::kStoredAlpha:
                    channel.LinkChild(4, nullptr);
                    SetBits(channel.alphaDiffuse, behaviour::SignallingBits(9));
                    channel.CallChannel();
                    ExpectSignalling(checker, channel, 3, 9);
                    break;
                case behaviour::SignallingPath::kCopy: {
                    StoreSignalling(channel);
                    Mev_DX8_MaterialChannel* copy = MakeChannel(context, &channel);
                    if (checker.Expect(copy != nullptr, "no copy could be made")) {
                        ExpectStoredSignalling(checker, *copy);
                    }
                    EndChannel(copy);
                    break;
                }
                case behaviour::SignallingPath::kAssignment: {
                    StoreSignalling(channel);
                    Mev_DX8_MaterialChannel* assigned = MakeChannel(context, nullptr);
                    FARPROC assign = GetProcAddress(context.module,
                                                    "??4Mev_DX8_MaterialChannel@@QAEAAV0@ABV0@@Z");
                    if (checker.Expect(assigned != nullptr && assign != nullptr,
                                       "no channel to assign to, or no assignment exported")) {
                        void* address = nullptr;
                        std::memcpy(&address, &assign, sizeof address);
                        CallMember<void*, const Mev_DX8_MaterialChannel&>(assigned, address,
                                                                          channel);
                        ExpectStoredSignalling(checker, *assigned);
                    }
                    EndChannel(assigned);
                    break;
                }
                case behaviour::SignallingPath::kSaveAndLoad: {
                    float* floats = &channel.material.Diffuse.r;
                    for (int i = 0; i < 17; ++i) {
                        SetBits(floats[i], behaviour::SignallingBits(i));
                    }
                    SetBits(channel.alphaDiffuse, behaviour::SignallingBits(17));
                    SetBits(channel.textureBlendFactor, behaviour::SignallingBits(18));
                    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
                    Mev_DX8_MaterialChannel* loaded = MakeChannel(context, nullptr);
                    hostlib::BlockLoader* loader = nullptr;
                    if (checker.Expect(saver != nullptr && loaded != nullptr, "no storage") &&
                        checker.Expect(channel.SaveChannel(*saver), "SaveChannel answered false")) {
                        loader = LoaderOf(*saver);
                        TextLine why;
                        if (checker.Expect(
                                loader != nullptr && LoadRefusingMisfits(*loader, *loaded, &why),
                                why)) {
                            for (int i = 0; i < 19; ++i) {
                                ExpectSignalling(checker, *loaded, i, i);
                            }
                        }
                    }
                    delete loader;
                    EndChannel(loaded);
                    delete saver;
                    break;
                }
                case behaviour::SignallingPath::kReturnedValues:
                    channel.LinkChild(1, nullptr);
                    for (int number = 0; number < 12; ++number) {
                        const std::uint32_t expected = behaviour::SignallingBits(number);
                        CallSlot<void, int, std::uint32_t>(&channel, 18, number, expected);
                        const float internal = CallSlot<float, int>(&channel, 19, number);
                        const float value = CallSlot<float, int>(&channel, 16, number);
                        checker.Expect(behaviour::ReturnedBitsAllowed(BitsOf(internal), expected) &&
                                           behaviour::ReturnedBitsAllowed(BitsOf(value), expected),
                                       TextLine()
                                           .Add("number ")
                                           .AddInt(number)
                                           .Add(" answered 0x")
                                           .AddHex(BitsOf(internal), 8)
                                           .Add(" and 0x")
                                           .AddHex(BitsOf(value), 8)
                                           .Add(", stored 0x")
                                           .AddHex(expected, 8));
                    }
                    break;
            }
        });
    }
}

// A world whose inputs hold the value access table's values and whose
// channel stores DistinctMaterial() with the table's stored floats.
template <typename Body>
void WithValueWorld(const Context& context, Checker& checker, Body body, unsigned more = 0) {
    WithWorld(context, checker, kWithGraphics | kWithInputs | more, [&](World& world) {
        world.Hold(behaviour::kValueInputs);
        Material(world).material = DistinctMaterial();
        Material(world).alphaDiffuse = behaviour::kStoredAlphaDiffuse;
        Material(world).textureBlendFactor = behaviour::kStoredTextureBlendFactor;
        body(world);
    });
}

TextLine NumberFault(const char* what, int number) {
    return TextLine().Add(what).Add(" of number ").AddInt(number).Add(" is not the table's");
}

void ValuesFromInputs(const Context& context, Checker& checker) {
    WithValueWorld(context, checker, [&](World& world) {
        for (int number = 0; number < 12; ++number) {
            checker.Expect(world.channel != nullptr && Material(world).GetMaterialValue(number) ==
                                                           behaviour::kValuesFromInputs[number],
                           NumberFault("GetMaterialValue", number));
        }
    });
}

void StoredValues(const Context& context, Checker& checker) {
    WithValueWorld(context, checker, [&](World& world) {
        for (int number = 0; number < 12; ++number) {
            checker.Expect(Material(world).GetInternalMaterialValue(number) ==
                               behaviour::kStoredValues[number],
                           NumberFault("GetInternalMaterialValue", number));
        }
    });
}

void RoutedSet(const Context& context, Checker& checker) {
    WithValueWorld(context, checker, [&](World& world) {
        world.host.Calls().Start();
        Material(world).SetMaterialValue(behaviour::kRoutedNumber, behaviour::kRoutedValue);
        ExpectJournal(checker, world.host.Calls(), behaviour::kRoutedSet, nullptr);
        const D3DMATERIAL8 distinct = DistinctMaterial();
        checker.Expect(SameBytes(&Material(world).material, &distinct, sizeof distinct),
                       "the stored material changed");
        checker.Expect(
            Material(world).GetMaterialValue(behaviour::kRoutedNumber) == behaviour::kRoutedValue,
            "the input does not answer the value set");
    });
}

bool StartsWith(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

void ValuesThroughAnotherKind(const Context& context, Checker& checker) {
    const behaviour::AnotherKindCase& given = behaviour::kValuesThroughAnotherKind;
    WithValueWorld(context, checker, [&](World& world) {
        Mev_DX8_MaterialChannel& channel = Material(world);
        world.channel->LinkChild(given.slot, &world.power);
        world.host.Calls().Start();
        for (int number = 0; number < 3; ++number) {
            channel.SetMaterialValue(number, given.values[number]);
            checker.Expect(channel.GetMaterialValue(number) == given.values[number],
                           NumberFault("GetMaterialValue", number));
        }
        abihost::FixedJournal& calls = world.host.Calls();
        calls.Stop();
        checker.Expect(SameBytes(&channel.material, given.material, sizeof(D3DMATERIAL8)),
                       "the stored material is not the table's");
        const behaviour::InputValues held = world.Held();
        checker.Expect(SameBytes(&held, &behaviour::kValueInputs, sizeof held),
                       "the inputs do not hold the table's values");
        checker.Expect(calls.Count() <= abihost::FixedJournal::kCapacity,
                       "the journal holds more lines than it keeps");
        for (int i = 0; i < calls.Count(); ++i) {
            checker.Expect(
                !StartsWith(calls.Line(i), given.input) ||
                    std::strcmp(calls.Line(i), given.onlyCall) == 0,
                TextLine().Add("the input of another kind was asked: ").Add(calls.Line(i)));
        }
    });
}

void BadNumbers(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kBadNumberCount; ++c) {
        const int number = behaviour::kBadNumbers[c];
        TextLine name;
        name.AddInt(number);
        checker.InCase(name.Text());
        WithValueWorld(context, checker, [&](World& world) {
            Mev_DX8_MaterialChannel& channel = Material(world);
            world.host.Calls().Start();
            channel.SetMaterialValue(number, 5.0f);
            channel.SetInternalMaterialValue(number, 5.0f);
            checker.Expect(channel.GetMaterialValue(number) == 0.0f &&
                               channel.GetInternalMaterialValue(number) == 0.0f,
                           "it does not read as 0");
            const D3DMATERIAL8 distinct = DistinctMaterial();
            checker.Expect(SameBytes(&channel.material, &distinct, sizeof distinct) &&
                               channel.alphaDiffuse == behaviour::kStoredAlphaDiffuse &&
                               channel.textureBlendFactor == behaviour::kStoredTextureBlendFactor,
                           "a stored value changed");
            checker.Expect(world.host.Calls().Count() == 0, "it took a host call");
        });
    }
}

void EmptySlots(World& world, unsigned filledSlots) {
    for (int slot = 0; slot < 6; ++slot) {
        if ((filledSlots & (1u << slot)) == 0) {
            world.channel->LinkChild(slot, nullptr);
        }
    }
}

// The stored values and what the inputs hold against a table's.
void ExpectState(Checker& checker, World& world, const float (&material)[17], float alphaDiffuse,
                 float textureBlendFactor, const behaviour::InputValues& held) {
    const Mev_DX8_MaterialChannel& channel = Material(world);
    checker.Expect(SameBytes(&channel.material, material, sizeof(D3DMATERIAL8)),
                   "the stored material is not the table's");
    checker.Expect(channel.alphaDiffuse == alphaDiffuse, "alphaDiffuse is not the table's");
    checker.Expect(channel.textureBlendFactor == textureBlendFactor,
                   "textureBlendFactor is not the table's");
    const behaviour::InputValues now = world.Held();
    checker.Expect(SameBytes(&now, &held, sizeof now), "the inputs do not hold the table's values");
}

void SettingANumber(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kValueSetCaseCount; ++c) {
        const behaviour::ValueSetCase& set = behaviour::kValueSetCases[c];
        checker.InCase(set.name);
        WithValueWorld(
            context, checker,
            [&](World& world) {
                Mev_DX8_MaterialChannel& channel = Material(world);
                EmptySlots(world, set.filledSlots);
                world.host.Calls().Start();
                if (set.internal) {
                    channel.SetInternalMaterialValue(set.number, set.value);
                } else {
                    channel.SetMaterialValue(set.number, set.value);
                }
                abihost::FixedJournal& calls = world.host.Calls();
                calls.Stop();
                checker.Expect(set.calls != behaviour::SetCalls::kNone || calls.Count() == 0,
                               "the setter took a host call");
                for (int i = 0; i < calls.Count(); ++i) {
                    checker.Expect(set.calls != behaviour::SetCalls::kSlotLookupsOnly ||
                                       StartsWith(calls.Line(i), "GetChild("),
                                   TextLine().Add("an input was asked: ").Add(calls.Line(i)));
                }
                ExpectState(checker, world, set.material, set.alphaDiffuse, set.textureBlendFactor,
                            set.held);
                world.Hold(behaviour::kValueInputs);
                checker.Expect(channel.GetMaterialValue(set.number) == set.answer,
                               NumberFault("GetMaterialValue", set.number));
            },
            set.refusingSpecular ? kRefusingSpecular : 0u);
    }
}

void SettingANewMaterial(const Context& context, Checker& checker) {
    D3DMATERIAL8 argument;
    std::memcpy(&argument, behaviour::kNewMaterialArgument, sizeof argument);
    for (int c = 0; c < behaviour::kNewMaterialCaseCount; ++c) {
        const behaviour::NewMaterialCase& given = behaviour::kNewMaterialCases[c];
        checker.InCase(given.name);
        WithValueWorld(context, checker, [&](World& world) {
            EmptySlots(world, given.filledSlots);
            Material(world).SetNewMaterial(argument);
            ExpectState(checker, world, given.material, given.alphaDiffuse,
                        given.textureBlendFactor, given.held);
        });
    }
}

void SettingTheMaterialStruct(const Context& context, Checker& checker) {
    const behaviour::MaterialStructCase& given = behaviour::kMaterialStruct;
    WithValueWorld(context, checker, [&](World& world) {
        world.host.Calls().Start();
        Material(world).SetMaterialStruct({given.diffuse[0], given.diffuse[1], given.diffuse[2]},
                                          {given.emissive[0], given.emissive[1], given.emissive[2]},
                                          {given.specular[0], given.specular[1], given.specular[2]},
                                          given.power);
        checker.Expect(world.host.Calls().Count() == 0, "it took a host call");
        ExpectState(checker, world, given.material, behaviour::kStoredAlphaDiffuse,
                    behaviour::kStoredTextureBlendFactor, behaviour::kValueInputs);
    });
}

std::uint32_t Read32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The channel's own blocks follow the base class's data in the table's
// order and widths, each payload the member's bytes.
void SavedBlocks(const Context& context, Checker& checker) {
    hostlib::BlockSaver* base = new (std::nothrow) hostlib::BlockSaver();
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        if (!checker.Expect(base != nullptr && saver != nullptr, "no saver")) {
            return;
        }
        Mev_DX8_MaterialChannel& channel = Material(world);
        channel.material = DistinctMaterial();
        channel.textureBlendFactor = 0.75f;
        channel.alphaDiffuse = 0.125f;
        world.channel->Qor_Channel::SaveChannel(*base);
        checker.Expect(world.channel->SaveChannel(*saver), "SaveChannel answered false");
        const void* const payloads[3] = {&channel.material, &channel.textureBlendFactor,
                                         &channel.alphaDiffuse};
        unsigned long at = base->Size();
        checker.Expect(SameBytes(saver->Bytes(), base->Bytes(), at),
                       "the base class's data does not come first");
        for (int i = 0; i < behaviour::kSavedBlockCount; ++i) {
            const behaviour::SavedBlock& block = behaviour::kSavedBlocks[i];
            checker.InCase(block.tag);
            if (!checker.Expect(at + 8 + block.size <= saver->Size(), "the block is missing")) {
                return;
            }
            checker.Expect(SameBytes(saver->Bytes() + at, block.tag, 4),
                           TextLine().Add("block ").AddInt(i).Add(" has another tag"));
            checker.Expect(Read32(saver->Bytes() + at + 4) == block.size,
                           TextLine()
                               .Add("its size is ")
                               .AddInt(static_cast<std::int32_t>(Read32(saver->Bytes() + at + 4))));
            checker.Expect(i >= 3 || SameBytes(saver->Bytes() + at + 8, payloads[i], block.size),
                           "its payload is not the member's bytes");
            at += 8 + block.size;
        }
        checker.InCase(nullptr);
        checker.Expect(at == saver->Size(), "more was saved after the blocks");
    });
    delete saver;
    delete base;
}

// The journal's lines from `from` on against two tables' lines in turn,
// followed by `more` lines that the caller compares.
void ExpectJournalFrom(Checker& checker, abihost::FixedJournal& journal, int from,
                       const Journal& first, const Journal& second, int more = 0) {
    const int count = first.count + second.count;
    checker.Expect(journal.Count() - from == count + more, TextLine()
                                                               .Add("the journal holds ")
                                                               .AddInt(journal.Count() - from)
                                                               .Add(" lines, expected ")
                                                               .AddInt(count + more));
    for (int i = 0; i < count && from + i < journal.Count(); ++i) {
        const char* expected = i < first.count ? first.lines[i] : second.lines[i - first.count];
        checker.Expect(std::strcmp(journal.Line(from + i), expected) == 0,
                       TextLine()
                           .Add("line ")
                           .AddInt(i)
                           .Add(" is \"")
                           .Add(journal.Line(from + i))
                           .Add("\", expected \"")
                           .Add(expected)
                           .Add("\""));
    }
}

// Appends the table's blocks to saver.
void AddBlocks(hostlib::BlockSaver& saver, const behaviour::CaseBlock* blocks, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint8_t payload[128];
        behaviour::FillPayload(blocks[i], payload);
        saver.SaveTag(blocks[i].tag);
        saver.SaveBlockSize(blocks[i].size);
        saver.SaveDataToFile(payload, blocks[i].size);
    }
}

const hostlib::BlockWidthTable& MaterialWidths() {
    return *hostlib::KnownBlockWidths(kMaterialChannelGuid);
}

// The three persisted members, bit for bit.
struct Persisted {
    std::uint32_t material[17];
    std::uint32_t factor;
    std::uint32_t alpha;
};

Persisted PersistedOf(const Mev_DX8_MaterialChannel& channel) {
    Persisted persisted;
    std::memcpy(persisted.material, &channel.material, sizeof persisted.material);
    std::memcpy(&persisted.factor, &channel.textureBlendFactor, 4);
    std::memcpy(&persisted.alpha, &channel.alphaDiffuse, 4);
    return persisted;
}

// What the channel holds before a load, unlike what a file carries.
void HoldBeforeLoad(Mev_DX8_MaterialChannel& channel) {
    channel.material = DistinctMaterial();
    channel.material.Power = 7.0f;
    channel.textureBlendFactor = 0.25f;
    channel.alphaDiffuse = 0.375f;
}

// The base data, then the three blocks; the journal of each saver call.
void SaveJournal(const Context& context, Checker& checker) {
    hostlib::BlockSaver* saver = nullptr;
    WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
        saver = new (std::nothrow) hostlib::BlockSaver(&world.host);
        if (!checker.Expect(saver != nullptr, "no saver")) {
            return;
        }
        world.host.Calls().Start();
        checker.Expect(world.channel->SaveChannel(*saver), "SaveChannel answered false");
        world.host.Calls().Stop();
        abihost::FixedJournal& calls = world.host.Calls();
        ExpectJournalFrom(checker, calls, 0, behaviour::kBaseSaveJournal, Journal{nullptr, 0},
                          3 * behaviour::kSavedBlockCount);
        // Then each block of the channel's own: its tag, its size, its data.
        for (int i = 0; i < behaviour::kSavedBlockCount; ++i) {
            const behaviour::SavedBlock& block = behaviour::kSavedBlocks[i];
            const int at = behaviour::kBaseSaveJournal.count + 3 * i;
            const auto size = static_cast<std::int32_t>(block.size);
            const TextLine expected[3] = {TextLine().Add("SaveTag(\"").Add(block.tag).Add("\")"),
                                          TextLine().Add("SaveBlockSize(").AddInt(size).Add(")"),
                                          TextLine().Add("SaveDataToFile(").AddInt(size).Add(")")};
            for (int j = 0; j < 3; ++j) {
                checker.Expect(std::strcmp(calls.Line(at + j), expected[j].Text()) == 0,
                               TextLine()
                                   .Add("line ")
                                   .AddInt(at + j)
                                   .Add(" is \"")
                                   .Add(calls.Line(at + j))
                                   .Add("\", expected \"")
                                   .Add(expected[j].Text())
                                   .Add("\""));
            }
        }
    });
    delete saver;
}

// A saver refusing its writes from one on: the channel's answer and every
// call the saver receives.
void SaveRefusals(const Context& context, Checker& checker) {
    for (int c = 0; c < behaviour::kSaveRefusalCaseCount; ++c) {
        const behaviour::SaveRefusalCase& refusal = behaviour::kSaveRefusalCases[c];
        checker.InCase(refusal.name);
        WithWorld(context, checker, kWithGraphics | kWithInputs, [&](World& world) {
            hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver(&world.host);
            if (!checker.Expect(saver != nullptr, "no saver")) {
                return;
            }
            saver->RefuseWritesAfter(refusal.writesTaken);
            world.host.Calls().Start();
            const bool answer = world.channel->SaveChannel(*saver);
            world.host.Calls().Stop();
            checker.Expect(answer == refusal.answer, refusal.answer ? "SaveChannel answered false"
                                                                    : "SaveChannel answered true");
            ExpectJournal(checker, world.host.Calls(), refusal.journal, nullptr);
            delete saver;
        });
    }
}

// A whole save loaded into a new channel: what the load asks, and every bit.
void LoadJournal(const Context& context, Checker& checker) {
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
    Qor_Channel* fresh = nullptr;
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        fresh = context.initDll();
        if (!checker.Expect(saver != nullptr && fresh != nullptr, "no saver or channel")) {
            return;
        }
        fresh->SetTypeRecord(*context.getType());
        Material(world).material = DistinctMaterial();
        Material(world).textureBlendFactor = 0.75f;
        Material(world).alphaDiffuse = -0.0f;
        checker.Expect(world.channel->SaveChannel(*saver), "SaveChannel answered false");
        hostlib::BlockLoader loader(saver->Bytes(), saver->Size(), MaterialWidths(), 0,
                                    &world.host);
        world.host.Calls().Clear();
        world.host.Calls().Start();
        // A group of the host's own, which the channel passes on to its base.
        int groupMarker = 0;
        Qor_ChannelGroup* group = reinterpret_cast<Qor_ChannelGroup*>(&groupMarker);
        checker.Expect(fresh->LoadChannel(loader, group), "LoadChannel answered false");
        world.host.Calls().Stop();
        checker.Expect(hostlib::LastBaseLoadGroup() == group,
                       "the base's LoadChannel was not handed the host's group");
        ExpectJournalFrom(checker, world.host.Calls(), 0, behaviour::kBaseLoadJournal,
                          behaviour::kLoadOfAllBlocks);
        const Persisted saved = PersistedOf(Material(world));
        const Persisted loaded = PersistedOf(*static_cast<Mev_DX8_MaterialChannel*>(fresh));
        checker.Expect(SameBytes(&saved, &loaded, sizeof saved), "a loaded bit differs");
        checker.Expect(loader.Intact(), "the loader recorded a fault");
    });
    delete fresh;
    delete saver;
}

// The offset of the header of the block with tag in a run of blocks; size
// when there is none.
unsigned long FindBlock(const std::uint8_t* bytes, unsigned long size, const char* tag) {
    unsigned long at = 0;
    while (at + 8 <= size) {
        if (SameBytes(bytes + at, tag, 4)) {
            return at;
        }
        std::uint32_t blockSize;
        std::memcpy(&blockSize, bytes + at + 4, 4);
        at += 8 + blockSize;
    }
    return size;
}

void* ExportedAddress(const Context& context, const char* name) {
    FARPROC address = GetProcAddress(context.module, name);
    void* pointer = nullptr;
    std::memcpy(&pointer, &address, sizeof address);
    return pointer;
}

// Partial and damaged blocks after whole base data, loaded into a copy of
// the channel (made by the module's exported copy constructor) placed in
// guarded storage, so that a write past its end shows.
void PartialAndDamagedBlocks(const Context& context, Checker& checker) {
    void* const constructor = ExportedAddress(context, "??0Mev_DX8_MaterialChannel@@QAE@ABV0@@Z");
    void* const destructor = ExportedAddress(context, "??1Mev_DX8_MaterialChannel@@UAE@XZ");
    if (!checker.Expect(constructor != nullptr && destructor != nullptr,
                        "the copy constructor or the destructor is not exported")) {
        return;
    }
    constexpr unsigned long kGuard = 64;
    constexpr unsigned long kStorage = sizeof(Mev_DX8_MaterialChannel) + kGuard;
    for (int c = 0; c < behaviour::kBlockCaseCount; ++c) {
        const behaviour::BlockCase& load = behaviour::kBlockCases[c];
        checker.InCase(load.name);
        hostlib::BlockSaver* file = new (std::nothrow) hostlib::BlockSaver();
        auto* storage = new (std::nothrow) std::uint8_t[kStorage];
        WithWorld(context, checker, kWithGraphics, [&](World& world) {
            if (!checker.Expect(file != nullptr && storage != nullptr, "no room")) {
                return;
            }
            HoldBeforeLoad(Material(world));
            world.channel->Qor_Channel::SaveChannel(*file);
            AddBlocks(*file, load.blocks, load.blockCount);
            std::memset(storage, 0xCD, kStorage);
            CallMember<void*, const void*>(storage, constructor, &Material(world));
            auto* channel = reinterpret_cast<Mev_DX8_MaterialChannel*>(storage);
            GraphicsChannel* const graphicsBefore = channel->graphics;
            const Persisted before = PersistedOf(*channel);

            hostlib::BlockLoader loader(file->Bytes(), file->Size(), MaterialWidths(), 0,
                                        &world.host);
            world.host.Calls().Clear();
            world.host.Calls().Start();
            checker.Expect(channel->LoadChannel(loader, nullptr), "LoadChannel answered false");
            world.host.Calls().Stop();
            const Persisted after = PersistedOf(*channel);
            ExpectJournalFrom(checker, world.host.Calls(), 0, behaviour::kBaseLoadJournal,
                              load.journal);
            checker.Expect(
                SameBytes(after.material,
                          load.materialLoaded ? behaviour::kFileMaterialBits : before.material,
                          sizeof after.material),
                load.materialLoaded ? "the material was not loaded" : "the material changed");
            checker.Expect(
                after.factor == (load.factorLoaded ? behaviour::kFileFactorBits : before.factor),
                Number("the factor", after.factor, before.factor));
            checker.Expect(
                after.alpha == (load.alphaLoaded ? behaviour::kFileAlphaBits : before.alpha),
                Number("the alpha", after.alpha, before.alpha));
            checker.Expect(channel->graphics == graphicsBefore,
                           "the member after the material was written");
            bool guardsIntact = true;
            for (unsigned long i = sizeof(Mev_DX8_MaterialChannel); i < kStorage; ++i) {
                guardsIntact = guardsIntact && storage[i] == 0xCD;
            }
            checker.Expect(guardsIntact, "bytes past the channel were written");
            CallMember<void>(storage, destructor);

            if (load.errorTag == nullptr) {
                checker.Expect(loader.ErrorCount() == 0, "the loader recorded a fault");
                return;
            }
            if (!checker.Expect(loader.ErrorCount() == 1, "the loader did not record one fault")) {
                return;
            }
            const hostlib::LoadError& error = loader.ErrorAt(0);
            checker.Expect(std::strcmp(error.tag, load.errorTag) == 0,
                           TextLine().Add("the fault names ").Add(error.tag));
            checker.Expect(
                error.blockSize == load.errorSize && error.widthExpected == load.errorWidth,
                TextLine()
                    .Add("the fault names ")
                    .AddInt(static_cast<std::int32_t>(error.blockSize))
                    .Add(" bytes where ")
                    .AddInt(static_cast<std::int32_t>(error.widthExpected))
                    .Add(" were expected"));
            checker.Expect(error.offset == FindBlock(file->Bytes(), file->Size(), load.errorTag),
                           "the fault names another offset");
        });
        delete[] storage;
        delete file;
    }
    checker.InCase(nullptr);
}

// Damaged base data: the load fails, asks for nothing of the channel's own,
// and changes nothing.
void DamagedBaseData(const Context& context, Checker& checker) {
    const behaviour::CaseBlock kChannelBlocks[] = {{"MATV", behaviour::Payload::kMaterial, 68},
                                                   {"MATF", behaviour::Payload::kFactor, 4},
                                                   {"MADA", behaviour::Payload::kAlpha, 4}};
    for (int c = 0; c < behaviour::kBaseDamageCaseCount; ++c) {
        const behaviour::BaseDamageCase& damage = behaviour::kBaseDamageCases[c];
        checker.InCase(damage.name);
        hostlib::BlockSaver* file = new (std::nothrow) hostlib::BlockSaver();
        WithWorld(context, checker, kWithGraphics, [&](World& world) {
            if (!checker.Expect(file != nullptr, "no saver")) {
                return;
            }
            AddBlocks(*file, damage.base, damage.baseCount);
            AddBlocks(*file, kChannelBlocks, 3);
            HoldBeforeLoad(Material(world));
            world.channel->AssignName("Before");
            const Persisted before = PersistedOf(Material(world));
            hostlib::BlockLoader loader(file->Bytes(), file->Size(), MaterialWidths(), 0,
                                        &world.host);
            world.host.Calls().Clear();
            world.host.Calls().Start();
            checker.Expect(!world.channel->LoadChannel(loader, nullptr),
                           "LoadChannel answered true");
            world.host.Calls().Stop();
            ExpectJournalFrom(checker, world.host.Calls(), 0, damage.journal, Journal{nullptr, 0});
            const Persisted after = PersistedOf(Material(world));
            checker.Expect(SameBytes(&before, &after, sizeof before), "a persisted member changed");
            checker.Expect(std::strcmp(world.channel->ChannelName(), "Before") == 0,
                           "the name changed");
        });
        delete file;
    }
    checker.InCase(nullptr);
}

// The channel's own operations reach the replacements of a class in another
// module through the table the shipped DLL's code calls through.
void Dispatch(const Context& context, Checker& checker) {
    if (context.makeDerived == nullptr) {
        checker.Skip(context.derivedMissing);
        return;
    }
    D3DMATERIAL8 argument = DistinctMaterial();
    const float* const colours[3] = {behaviour::kDispatchDiffuse, behaviour::kDispatchEmissive,
                                     behaviour::kDispatchSpecular};
    D3DCOLORVALUE* const targets[3] = {&argument.Diffuse, &argument.Emissive, &argument.Specular};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(targets[i], colours[i], sizeof(D3DCOLORVALUE));
    }
    for (int c = 0; c < behaviour::kDispatchCaseCount; ++c) {
        const behaviour::DispatchCase& dispatch = behaviour::kDispatchCases[c];
        checker.InCase(dispatch.name);
        // The world is the current host the derived channel is made against.
        WithWorld(context, checker, kWithGraphics, [&](World&) {
            Qor_Channel* derived = context.makeDerived();
            if (!checker.Expect(derived != nullptr, "the derived module made no channel")) {
                return;
            }
            const float answer =
                context.derivedRun(derived, static_cast<int>(dispatch.start), &argument);
            int i = 0;
            for (; i < dispatch.calls.count; ++i) {
                const char* noted = context.derivedNoted(derived, i);
                if (!checker.Expect(
                        noted != nullptr && std::strcmp(noted, dispatch.calls.lines[i]) == 0,
                        TextLine()
                            .Add("call ")
                            .AddInt(i)
                            .Add(": expected ")
                            .Add(dispatch.calls.lines[i])
                            .Add(", got ")
                            .Add(noted != nullptr ? noted : "(nothing)"))) {
                    break;
                }
            }
            checker.Expect(i < dispatch.calls.count || context.derivedNoted(derived, i) == nullptr,
                           TextLine().Add("a call more: ").Add(context.derivedNoted(derived, i)));
            if (dispatch.start == behaviour::DispatchStart::kGetMaterial) {
                checker.Expect(answer == 42.0f, "GetMaterial did not answer what CallChannel left");
            } else if (dispatch.start == behaviour::DispatchStart::kGetMaterialValue) {
                checker.Expect(answer == 107.0f,
                               "GetMaterialValue did not answer the replacement's");
            }
            delete derived;
        });
    }
}

}  // namespace

const NamedCheck kBehaviourChecks[] = {
    {"Behaviour.SetUp.DefaultsIntoThePresentInputs", SetUp},
    {"Behaviour.Evaluation.FirstCallOfAFrame", FirstEvaluation},
    {"Behaviour.Evaluation.LaterCallsReadOnlyThePower", LaterEvaluation},
    {"Behaviour.Evaluation.WithoutADevice", WithoutADevice},
    {"Behaviour.Evaluation.GetMaterialWithoutADevice", GetMaterialWithoutADevice},
    {"Behaviour.Evaluation.FromStoredValues", FromStoredValues},
    {"Behaviour.Evaluation.SecondRequestWithoutDevice", SecondRequestWithoutDevice},
    {"Behaviour.Evaluation.SecondRequestAnotherDevice", SecondRequestAnotherDevice},
    {"Behaviour.Evaluation.SpecularSwitch", SpecularSwitch},
    {"Behaviour.Evaluation.TextureFactor", TextureFactor},
    {"Behaviour.SignallingNaNs.KeepTheirBitsOnEveryPath", SignallingNaNs},
    {"Behaviour.Values.FromTheInputs", ValuesFromInputs},
    {"Behaviour.Values.Stored", StoredValues},
    {"Behaviour.Values.SettingRoutesThroughSlot1", RoutedSet},
    {"Behaviour.Values.AnInputOfAnotherKindIsOnlyAskedItsType", ValuesThroughAnotherKind},
    {"Behaviour.Values.BadNumbers", BadNumbers},
    {"Behaviour.Values.SettingANumber", SettingANumber},
    {"Behaviour.Values.SettingANewMaterial", SettingANewMaterial},
    {"Behaviour.Values.SettingTheMaterialStruct", SettingTheMaterialStruct},
    {"Behaviour.Persistence.BlocksInOrderAfterTheBase", SavedBlocks},
    {"Behaviour.Persistence.TheSaveJournal", SaveJournal},
    {"Behaviour.Persistence.ASaverThatRefusesWrites", SaveRefusals},
    {"Behaviour.Persistence.TheLoadJournalAndEveryBit", LoadJournal},
    {"Behaviour.Persistence.PartialAndDamagedBlocks", PartialAndDamagedBlocks},
    {"Behaviour.Persistence.DamagedBaseData", DamagedBaseData},
    {"Behaviour.Dispatch.TheChannelsOwnCallsGoThroughItsTable", Dispatch},
    {nullptr, nullptr},
};

}  // namespace abi_check
