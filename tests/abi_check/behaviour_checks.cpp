// The behaviour checks on the shipped DLL: the checks written once in
// tests/behaviour/, the same the GoogleTest suites run on the GNU builds,
// here through the platform's C++ ABI against this build's host library and
// Wine's real device (world_bench.h), and the one that reads this build's
// saved bytes. Each check runs every case of one table and names the first
// case that fails. The module's calls on the device reach Wine's device
// through the host's recorder, which journals "SetMaterial"; what the device
// then holds is read back from it.

#include "tests/behaviour/behaviour_checks.h"

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/slot_call.h"
#include "tests/abi_check/world_bench.h"
#include "tests/behaviour/behaviour_tables.h"
#include "tests/behaviour/check_support.h"

namespace abi_check {

namespace {

using behaviour::DistinctMaterial;
using behaviour::Journal;

// Runs the table of set-up cases, then one more case that stands outside the table and so has to
// be named by hand.
void SetUp(const Context& context, Checker& checker) {
    // The count goes in by address: the address of an object with static storage can be a template
    // argument even where its value is not a constant the compiler knows.
    EachCase<behaviour::SetUpCase, behaviour::kSetUpCases, &behaviour::kSetUpCaseCount,
             behaviour::CheckSetUp>(context, checker);
    checker.InCase("InputsOfAnotherKind");
    Shared<behaviour::CheckSetUpWithInputsOfAnotherKind>(context, checker);
}

// The table holds bare integers, so each number's own decimal text serves as its case name. One
// WorldMaker serves the whole loop.
void BadNumbers(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    for (int c = 0; c < behaviour::kBadNumberCount; ++c) {
        // InCase keeps the pointer it is given, not a copy of the text, so this buffer has to live
        // until CheckBadNumber has returned.
        TextLine name;
        name.AddInt(behaviour::kBadNumbers[c]);
        checker.InCase(name.Text());
        behaviour::CheckBadNumber(maker, checker, behaviour::kBadNumbers[c]);
    }
    // The last name's buffer ended with its loop pass; clearing the case keeps the checker from
    // holding a dangling pointer.
    checker.InCase(nullptr);
}

// Copies the bytes rather than casting the pointer, since a block may start at an offset that is
// not a multiple of four. The value comes out in the machine's own byte order.
std::uint32_t Read32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The channel's own blocks follow the base class's data in the table's
// order and widths, each payload the member's bytes.
void SavedBlocks(const Context& context, Checker& checker) {
    // Both savers are made outside the world and tested inside its body, so that a failed
    // allocation is recorded as a fault. A return in the body leaves only the lambda, so the
    // deletes at the end still run.
    hostlib::BlockSaver* base = new (std::nothrow) hostlib::BlockSaver();
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver();
    WithWorld(context, checker, kWithGraphics, [&](World& world) {
        if (!checker.Expect(base != nullptr && saver != nullptr, "no saver")) {
            return;
        }
        Mev_DX8_MaterialChannel& channel = Material(world);
        // No inputs are linked in this world, so the values are put straight into the members. The
        // two factors differ, so blocks saved in swapped order would show in their payloads.
        channel.material = DistinctMaterial();
        channel.textureBlendFactor = 0.75f;
        channel.alphaDiffuse = 0.125f;
        // The qualified name bypasses the virtual call: this saver receives the base class's data
        // alone, and its size tells where the channel's own blocks must start in the other saver.
        world.channel->Qor_Channel::SaveChannel(*base);
        checker.Expect(world.channel->SaveChannel(*saver), "SaveChannel answered false");
        const void* const payloads[3] = {&channel.material, &channel.textureBlendFactor,
                                         &channel.alphaDiffuse};
        unsigned long at = base->Size();
        checker.Expect(SameBytes(saver->Bytes(), base->Bytes(), at),
                       "the base class's data does not come first");
        // Walks the blocks with a running offset. Each one is a 4-byte tag, a 4-byte size and then
        // the payload, so a 4-byte payload at offset 100 puts the next block at 112.
        for (int i = 0; i < behaviour::kSavedBlockCount; ++i) {
            const behaviour::SavedBlock& block = behaviour::kSavedBlocks[i];
            checker.InCase(block.tag);
            // Has to come before the reads below, which would otherwise run past the saved bytes.
            // It stops at the first block that does not fit, because the offsets of those after it
            // would mean nothing.
            if (!checker.Expect(at + 8 + block.size <= saver->Size(), "the block is missing")) {
                return;
            }
            checker.Expect(SameBytes(saver->Bytes() + at, block.tag, 4),
                           TextLine().Add("block ").AddInt(i).Add(" has another tag"));
            // The stored size counts the payload alone, without the 8 bytes of tag and size in
            // front of it.
            checker.Expect(Read32(saver->Bytes() + at + 4) == block.size,
                           TextLine()
                               .Add("its size is ")
                               .AddInt(static_cast<std::int32_t>(Read32(saver->Bytes() + at + 4))));
            // The test of i comes first so that payloads is not indexed past its three entries; a
            // block from the fourth on is held to its tag and size only.
            checker.Expect(i >= 3 || SameBytes(saver->Bytes() + at + 8, payloads[i], block.size),
                           "its payload is not the member's bytes");
            at += 8 + block.size;
        }
        // The last expectation concerns the whole stream, so a fault there must not carry the last
        // block's tag.
        checker.InCase(nullptr);
        // After the last block the offset must equal the total size; trailing bytes would make the
        // two differ.
        checker.Expect(at == saver->Size(), "more was saved after the blocks");
    });
    delete saver;
    delete base;
}

// The channel's own operations reach the replacements of a class in another
// module through the table the shipped DLL's code calls through.
void Dispatch(const Context& context, Checker& checker) {
    // Without the derived module there is no replacing class to reach, so the check is skipped
    // with the recorded reason. A skip does not count as a failure in the exit code.
    if (context.makeDerived == nullptr) {
        checker.Skip(context.derivedMissing);
        return;
    }
    EachCase<behaviour::DispatchCase, behaviour::kDispatchCases, &behaviour::kDispatchCaseCount,
             behaviour::CheckDispatch>(context, checker);
}

}  // namespace

// RunGroup and ListChecks walk this table up to the null name, so that entry must stay last.
// Shared and EachCase are instantiated here into plain functions of the signature NamedCheck
// holds; each run gets a fresh Checker.
const NamedCheck kBehaviourChecks[] = {
    {"Behaviour.SetUp.DefaultsIntoThePresentInputs", SetUp},
    {"Behaviour.Evaluation.FirstCallOfAFrame", Shared<behaviour::CheckFirstEvaluation>},
    {"Behaviour.Evaluation.LaterCallsReadOnlyThePower", Shared<behaviour::CheckLaterEvaluation>},
    {"Behaviour.Evaluation.WithoutADevice",
     EachCase<behaviour::NoDeviceCase, behaviour::kNoDeviceCases, &behaviour::kNoDeviceCaseCount,
              behaviour::CheckWithoutADevice>},
    {"Behaviour.Evaluation.GetMaterialWithoutADevice",
     EachCase<behaviour::NoDeviceCase, behaviour::kNoDeviceCases, &behaviour::kNoDeviceCaseCount,
              behaviour::CheckGetMaterialWithoutADevice>},
    {"Behaviour.Evaluation.FromStoredValues",
     EachCase<behaviour::StoredEvaluationCase, behaviour::kStoredEvaluationCases,
              &behaviour::kStoredEvaluationCaseCount, behaviour::CheckFromStoredValues>},
    {"Behaviour.Evaluation.SecondRequestWithoutDevice",
     Shared<behaviour::CheckSecondRequestWithoutDevice>},
    {"Behaviour.Evaluation.SecondRequestAnotherDevice",
     Shared<behaviour::CheckSecondRequestAnotherDevice>},
    {"Behaviour.Evaluation.SpecularSwitch",
     EachCase<behaviour::SpecularCase, behaviour::kSpecularCases, &behaviour::kSpecularCaseCount,
              behaviour::CheckSpecularSwitch>},
    {"Behaviour.Evaluation.TextureFactor", Shared<behaviour::CheckTextureFactor>},
    {"Behaviour.SignallingNaNs.KeepTheirBitsOnEveryPath",
     EachCase<behaviour::SignallingCase, behaviour::kSignallingCases,
              &behaviour::kSignallingCaseCount, behaviour::CheckSignallingNaNs>},
    {"Behaviour.Values.FromTheInputs", Shared<behaviour::CheckValuesFromInputs>},
    {"Behaviour.Values.Stored", Shared<behaviour::CheckStoredValues>},
    {"Behaviour.Values.SettingRoutesThroughSlot1", Shared<behaviour::CheckRoutedSet>},
    {"Behaviour.Values.AnInputOfAnotherKindIsOnlyAskedItsType",
     Shared<behaviour::CheckValuesThroughAnotherKind>},
    {"Behaviour.Values.BadNumbers", BadNumbers},
    {"Behaviour.Values.SettingANumber",
     EachCase<behaviour::ValueSetCase, behaviour::kValueSetCases, &behaviour::kValueSetCaseCount,
              behaviour::CheckSettingANumber>},
    {"Behaviour.Values.SettingANewMaterial",
     EachCase<behaviour::NewMaterialCase, behaviour::kNewMaterialCases,
              &behaviour::kNewMaterialCaseCount, behaviour::CheckSettingANewMaterial>},
    {"Behaviour.Values.SettingTheMaterialStruct", Shared<behaviour::CheckSettingTheMaterialStruct>},
    {"Behaviour.Persistence.BlocksInOrderAfterTheBase", SavedBlocks},
    {"Behaviour.Persistence.TheSaveJournal", Shared<behaviour::CheckSaveJournal>},
    {"Behaviour.Persistence.ASaverThatRefusesWrites",
     EachCase<behaviour::SaveRefusalCase, behaviour::kSaveRefusalCases,
              &behaviour::kSaveRefusalCaseCount, behaviour::CheckSaveRefusal>},
    {"Behaviour.Persistence.TheLoadJournalAndEveryBit", Shared<behaviour::CheckLoadJournal>},
    {"Behaviour.Persistence.PartialAndDamagedBlocks",
     EachCase<behaviour::BlockCase, behaviour::kBlockCases, &behaviour::kBlockCaseCount,
              behaviour::CheckLoadingBlocks>},
    {"Behaviour.Persistence.DamagedBaseData",
     EachCase<behaviour::BaseDamageCase, behaviour::kBaseDamageCases,
              &behaviour::kBaseDamageCaseCount, behaviour::CheckBaseCannotLoad>},
    {"Behaviour.Dispatch.TheChannelsOwnCallsGoThroughItsTable", Dispatch},
    {nullptr, nullptr},
};

}  // namespace abi_check
