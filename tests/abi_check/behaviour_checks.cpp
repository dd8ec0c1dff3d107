// The behaviour tables (tests/behaviour/) run on the shipped DLL: the same
// cases the GoogleTest suites run on the GNU builds, here through the
// platform's C++ ABI against this build's host library and Wine's real
// device. Each check runs every case of one table and names the first case
// that fails. The module's calls on the device reach Wine's device through
// the host's recorder, which journals "SetMaterial"; what the device then
// holds is read back from it.

#include "tests/behaviour/behaviour_checks.h"

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/slot_call.h"
#include "tests/behaviour/behaviour_tables.h"
#include "tests/behaviour/check_support.h"

namespace abi_check {

namespace {

using behaviour::DistinctMaterial;
using behaviour::Journal;

Mev_DX8_MaterialChannel& Material(World& world) {
    return *static_cast<Mev_DX8_MaterialChannel*>(world.channel);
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

void* ExportedAddress(const Context& context, const char* name) {
    FARPROC address = GetProcAddress(context.module, name);
    void* pointer = nullptr;
    std::memcpy(&pointer, &address, sizeof address);
    return pointer;
}

// Three floats as their bits.
struct VectorBits {
    std::uint32_t x, y, z;
};

// A world as the shared checks' bench: what it reads back from the device
// is what Wine's device holds.
class WorldBench final : public behaviour::Bench {
public:
    // withGraphics: whether the world's host has its graphics channel.
    WorldBench(const Context& context, World* world, bool withGraphics)
        : context_(context), world_(world) {
        host = &world->host;
        channel = static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        graphics = withGraphics ? &world->graphics : nullptr;
        recorder = &world->recorder;
        diffuse = &world->diffuse;
        emissive = &world->emissive;
        specular = &world->specular;
        power = &world->power;
        alphaDiffuse = &world->alpha;
        textureBlendFactor = &world->factor;
    }
    ~WorldBench() override {
        delete replacing_;
        delete made_;
        delete world_;
    }
    WorldBench(const WorldBench&) = delete;
    WorldBench& operator=(const WorldBench&) = delete;

    void StartJournal() override {
        world_->host.Calls().Clear();
        world_->host.Calls().Start();
    }
    void StopJournal() override { world_->host.Calls().Stop(); }
    int JournalCount() override { return world_->host.Calls().Count(); }
    const char* JournalLine(int index) override { return world_->host.Calls().Line(index); }
    int MessageCount() override { return world_->host.MessageCount(); }
    void NextFrame() override { world_->host.NextFrame(); }
    bool DeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) override {
        DWORD onDevice = 0;
        const bool read = SUCCEEDED(context_.device->GetRenderState(state, &onDevice));
        *value = onDevice;
        return read;
    }
    void PresetDeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override {
        context_.device->SetRenderState(state, value);
    }
    bool DeviceMaterial(D3DMATERIAL8* material) override {
        return SUCCEEDED(context_.device->GetMaterial(material));
    }
    void PresetDeviceMaterial(const D3DMATERIAL8& material) override {
        context_.device->SetMaterial(&material);
    }

    Mev_DX8_MaterialChannel* MakeChannel() override {
        if (made_ == nullptr) {
            made_ = context_.initDll();
            if (made_ != nullptr) {
                made_->SetTypeRecord(*context_.getType());
            }
        }
        return static_cast<Mev_DX8_MaterialChannel*>(made_);
    }
    // Through the exported copy constructor and destructor, by their names.
    bool CopyChannelInto(void* storage, const Mev_DX8_MaterialChannel& from) override {
        void* const constructor =
            ExportedAddress(context_, "??0Mev_DX8_MaterialChannel@@QAE@ABV0@@Z");
        if (constructor == nullptr ||
            ExportedAddress(context_, "??1Mev_DX8_MaterialChannel@@UAE@XZ") == nullptr) {
            return false;
        }
        CallMember<void*, const void*>(storage, constructor, &from);
        return true;
    }
    void EndChannelIn(void* storage) override {
        CallMember<void>(storage, ExportedAddress(context_, "??1Mev_DX8_MaterialChannel@@UAE@XZ"));
    }

    bool AssignChannel(Mev_DX8_MaterialChannel& to, const Mev_DX8_MaterialChannel& from) override {
        void* const assign =
            ExportedAddress(context_, "??4Mev_DX8_MaterialChannel@@QAEAAV0@ABV0@@Z");
        if (assign == nullptr) {
            return false;
        }
        CallMember<void*, const Mev_DX8_MaterialChannel&>(&to, assign, from);
        return true;
    }
    // Through the table by slot, the floats as their bits in the same stack
    // slots, so that this program's own float loads cannot quiet them.
    void SetInternalBits(int number, std::uint32_t bits) override {
        CallSlot<void, int, std::uint32_t>(channel, 18, number, bits);
    }
    void SetMaterialStructBits(const std::uint32_t (&bits)[10]) override {
        CallSlot<void, VectorBits, VectorBits, VectorBits, std::uint32_t>(
            channel, 14, VectorBits{bits[0], bits[1], bits[2]},
            VectorBits{bits[3], bits[4], bits[5]}, VectorBits{bits[6], bits[7], bits[8]}, bits[9]);
    }
    void ReturnedBits(int number, std::uint32_t* internal, std::uint32_t* value) override {
        const float internalValue = CallSlot<float, int>(channel, 19, number);
        const float materialValue = CallSlot<float, int>(channel, 16, number);
        std::memcpy(internal, &internalValue, 4);
        std::memcpy(value, &materialValue, 4);
    }

    // In the derived module, through its functions; null when it is not bound.
    Mev_DX8_MaterialChannel* MakeReplacing() override {
        if (replacing_ == nullptr && context_.makeDerived != nullptr) {
            replacing_ = context_.makeDerived();
        }
        return static_cast<Mev_DX8_MaterialChannel*>(replacing_);
    }
    float RunReplacing(behaviour::DispatchStart start, const D3DMATERIAL8& argument) override {
        return context_.derivedRun(replacing_, static_cast<int>(start), &argument);
    }
    const char* ReplacingNoted(int index) override {
        return context_.derivedNoted(replacing_, index);
    }

private:
    const Context& context_;
    World* world_;
    Qor_Channel* made_ = nullptr;
    Qor_Channel* replacing_ = nullptr;
};

// Worlds with their six inputs linked, on the context's device.
class WorldMaker final : public behaviour::BenchMaker {
public:
    explicit WorldMaker(const Context& context) : context_(context) {}
    behaviour::Bench* Make(behaviour::BenchHost kind) override {
        const unsigned options = kind == behaviour::BenchHost::kDevice ? kWithGraphics
                                 : kind == behaviour::BenchHost::kNoDevice
                                     ? kWithGraphics | kDeviceless
                                     : kNoGraphics;
        World* world = MakeWorld(context_, options | kWithInputs);
        if (world == nullptr || world->channel == nullptr) {
            delete world;
            return nullptr;
        }
        behaviour::Bench* bench = new (std::nothrow)
            WorldBench(context_, world, kind != behaviour::BenchHost::kNoGraphics);
        if (bench == nullptr) {
            delete world;
        }
        return bench;
    }

private:
    const Context& context_;
};

// A check written once in tests/behaviour/, run on worlds of this host.
template <void (*Check)(behaviour::BenchMaker&, behaviour::Expectations&)>
void Shared(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    Check(maker, checker);
}

// One written once for a case, run for each case of its table.
template <typename Case, const Case* Cases, const int* Count,
          void (*Check)(behaviour::BenchMaker&, behaviour::Expectations&, const Case&)>
void EachCase(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    for (int c = 0; c < *Count; ++c) {
        checker.InCase(Cases[c].name);
        Check(maker, checker, Cases[c]);
    }
    checker.InCase(nullptr);
}

void SetUp(const Context& context, Checker& checker) {
    EachCase<behaviour::SetUpCase, behaviour::kSetUpCases, &behaviour::kSetUpCaseCount,
             behaviour::CheckSetUp>(context, checker);
    checker.InCase("InputsOfAnotherKind");
    Shared<behaviour::CheckSetUpWithInputsOfAnotherKind>(context, checker);
}

// The no-device cases, each for CallChannel and then for GetMaterial.
void WithoutADevice(const Context& context, Checker& checker) {
    EachCase<behaviour::NoDeviceCase, behaviour::kNoDeviceCases, &behaviour::kNoDeviceCaseCount,
             behaviour::CheckWithoutADevice>(context, checker);
}

void GetMaterialWithoutADevice(const Context& context, Checker& checker) {
    EachCase<behaviour::NoDeviceCase, behaviour::kNoDeviceCases, &behaviour::kNoDeviceCaseCount,
             behaviour::CheckGetMaterialWithoutADevice>(context, checker);
}

void FromStoredValues(const Context& context, Checker& checker) {
    EachCase<behaviour::StoredEvaluationCase, behaviour::kStoredEvaluationCases,
             &behaviour::kStoredEvaluationCaseCount, behaviour::CheckFromStoredValues>(context,
                                                                                       checker);
}

void SpecularSwitch(const Context& context, Checker& checker) {
    EachCase<behaviour::SpecularCase, behaviour::kSpecularCases, &behaviour::kSpecularCaseCount,
             behaviour::CheckSpecularSwitch>(context, checker);
}

void BadNumbers(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    for (int c = 0; c < behaviour::kBadNumberCount; ++c) {
        TextLine name;
        name.AddInt(behaviour::kBadNumbers[c]);
        checker.InCase(name.Text());
        behaviour::CheckBadNumber(maker, checker, behaviour::kBadNumbers[c]);
    }
    checker.InCase(nullptr);
}

void SettingANumber(const Context& context, Checker& checker) {
    EachCase<behaviour::ValueSetCase, behaviour::kValueSetCases, &behaviour::kValueSetCaseCount,
             behaviour::CheckSettingANumber>(context, checker);
}

void SettingANewMaterial(const Context& context, Checker& checker) {
    EachCase<behaviour::NewMaterialCase, behaviour::kNewMaterialCases,
             &behaviour::kNewMaterialCaseCount, behaviour::CheckSettingANewMaterial>(context,
                                                                                     checker);
}

void SaveRefusals(const Context& context, Checker& checker) {
    EachCase<behaviour::SaveRefusalCase, behaviour::kSaveRefusalCases,
             &behaviour::kSaveRefusalCaseCount, behaviour::CheckSaveRefusal>(context, checker);
}

void PartialAndDamagedBlocks(const Context& context, Checker& checker) {
    EachCase<behaviour::BlockCase, behaviour::kBlockCases, &behaviour::kBlockCaseCount,
             behaviour::CheckLoadingBlocks>(context, checker);
}

void DamagedBaseData(const Context& context, Checker& checker) {
    EachCase<behaviour::BaseDamageCase, behaviour::kBaseDamageCases,
             &behaviour::kBaseDamageCaseCount, behaviour::CheckBaseCannotLoad>(context, checker);
}

void SignallingNaNs(const Context& context, Checker& checker) {
    EachCase<behaviour::SignallingCase, behaviour::kSignallingCases,
             &behaviour::kSignallingCaseCount, behaviour::CheckSignallingNaNs>(context, checker);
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

// The channel's own operations reach the replacements of a class in another
// module through the table the shipped DLL's code calls through.
void Dispatch(const Context& context, Checker& checker) {
    if (context.makeDerived == nullptr) {
        checker.Skip(context.derivedMissing);
        return;
    }
    EachCase<behaviour::DispatchCase, behaviour::kDispatchCases, &behaviour::kDispatchCaseCount,
             behaviour::CheckDispatch>(context, checker);
}

}  // namespace

const NamedCheck kBehaviourChecks[] = {
    {"Behaviour.SetUp.DefaultsIntoThePresentInputs", SetUp},
    {"Behaviour.Evaluation.FirstCallOfAFrame", Shared<behaviour::CheckFirstEvaluation>},
    {"Behaviour.Evaluation.LaterCallsReadOnlyThePower", Shared<behaviour::CheckLaterEvaluation>},
    {"Behaviour.Evaluation.WithoutADevice", WithoutADevice},
    {"Behaviour.Evaluation.GetMaterialWithoutADevice", GetMaterialWithoutADevice},
    {"Behaviour.Evaluation.FromStoredValues", FromStoredValues},
    {"Behaviour.Evaluation.SecondRequestWithoutDevice",
     Shared<behaviour::CheckSecondRequestWithoutDevice>},
    {"Behaviour.Evaluation.SecondRequestAnotherDevice",
     Shared<behaviour::CheckSecondRequestAnotherDevice>},
    {"Behaviour.Evaluation.SpecularSwitch", SpecularSwitch},
    {"Behaviour.Evaluation.TextureFactor", Shared<behaviour::CheckTextureFactor>},
    {"Behaviour.SignallingNaNs.KeepTheirBitsOnEveryPath", SignallingNaNs},
    {"Behaviour.Values.FromTheInputs", Shared<behaviour::CheckValuesFromInputs>},
    {"Behaviour.Values.Stored", Shared<behaviour::CheckStoredValues>},
    {"Behaviour.Values.SettingRoutesThroughSlot1", Shared<behaviour::CheckRoutedSet>},
    {"Behaviour.Values.AnInputOfAnotherKindIsOnlyAskedItsType",
     Shared<behaviour::CheckValuesThroughAnotherKind>},
    {"Behaviour.Values.BadNumbers", BadNumbers},
    {"Behaviour.Values.SettingANumber", SettingANumber},
    {"Behaviour.Values.SettingANewMaterial", SettingANewMaterial},
    {"Behaviour.Values.SettingTheMaterialStruct", Shared<behaviour::CheckSettingTheMaterialStruct>},
    {"Behaviour.Persistence.BlocksInOrderAfterTheBase", SavedBlocks},
    {"Behaviour.Persistence.TheSaveJournal", Shared<behaviour::CheckSaveJournal>},
    {"Behaviour.Persistence.ASaverThatRefusesWrites", SaveRefusals},
    {"Behaviour.Persistence.TheLoadJournalAndEveryBit", Shared<behaviour::CheckLoadJournal>},
    {"Behaviour.Persistence.PartialAndDamagedBlocks", PartialAndDamagedBlocks},
    {"Behaviour.Persistence.DamagedBaseData", DamagedBaseData},
    {"Behaviour.Dispatch.TheChannelsOwnCallsGoThroughItsTable", Dispatch},
    {nullptr, nullptr},
};

}  // namespace abi_check
