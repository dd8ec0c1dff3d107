// The module as a whole: its descriptor, what construction asks of the host,
// the copy operations reached through their exported names, a subclass in
// another module, and deletion through the host's base class.

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/slot_call.h"
#include "tests/abi_check/world_bench.h"

namespace abi_check {

namespace {

// {376A9C13-8D66-49EC-BAE5-D59BE13BC519} in the Windows in-memory layout.
const unsigned char kMaterialGuidBytes[16] = {0x13, 0x9C, 0x6A, 0x37, 0x66, 0x8D, 0xEC, 0x49,
                                              0xBA, 0xE5, 0xD5, 0x9B, 0xE1, 0x3B, 0xC5, 0x19};

// The module's channel against this host's Qor_Channel: constructed through
// its exported constructor in storage far larger than a channel, it stores
// the graphics channel where its own build put the member. That offset less
// the material before it is the size of the Qor_Channel the module was
// built for. A module built for another size writes past, or into, every
// channel a host of these headers allocates or derives, so the other checks
// are not run after this one failed.
void BuiltForThisHostsQorChannel(const Context& context, Checker& checker) {
    constexpr unsigned long kStorage = 4096;
    constexpr unsigned char kFill = 0xCD;
    World* world = MakeWorld(context, kWithGraphics);
    void* constructor = ExportedAddress(context, "??0Mev_DX8_MaterialChannel@@QAE@XZ");
    void* destructor = ExportedAddress(context, "??1Mev_DX8_MaterialChannel@@UAE@XZ");
    auto* storage = new (std::nothrow) unsigned char[kStorage];
    if (checker.Expect(world != nullptr && world->channel != nullptr && storage != nullptr,
                       "no world could be made") &&
        checker.Expect(constructor != nullptr && destructor != nullptr,
                       "the default constructor or the destructor is not exported")) {
        // The offset follows from this host's headers alone: only the member's address is taken,
        // and nothing is read through it.
        const auto& hosts = *static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        const unsigned long expected =
            static_cast<unsigned long>(reinterpret_cast<const unsigned char*>(&hosts.graphics) -
                                       reinterpret_cast<const unsigned char*>(&hosts));
        // A known fill first, so that a graphics pointer found afterwards can only have been put
        // there by the constructor.
        std::memset(storage, kFill, kStorage);
        CallMember<void*>(storage, constructor);
        const GraphicsChannel* graphics = &world->graphics;
        unsigned long found = kStorage;
        // Looks for the four bytes of the pointer at every fourth offset and keeps the first
        // match. kStorage doubles as "not found", since the last offset tried is 4096 - 4 = 4092.
        for (unsigned long at = 0; at + sizeof graphics <= kStorage && found == kStorage;
             at += sizeof graphics) {
            if (SameBytes(storage + at, &graphics, sizeof graphics)) {
                found = at;
            }
        }
        // The member follows the base and the material, so the base's size is the offset less 68
        // bytes (17 floats). An offset of 168 would mean a base of 100.
        const unsigned long material = sizeof(D3DMATERIAL8);
        if (found == kStorage) {
            checker.Expect(false, TextLine()
                                      .Add("the constructor stored the graphics channel nowhere "
                                           "in the first ")
                                      .AddInt(kStorage)
                                      .Add(" bytes of the channel"));
        } else if (found != expected) {
            checker.Expect(false, TextLine()
                                      .Add("the module was built for a Qor_Channel of ")
                                      .AddInt(static_cast<std::int32_t>(found - material))
                                      .Add(" bytes (its graphics member at ")
                                      .AddInt(static_cast<std::int32_t>(found))
                                      .Add("); this host's Qor_Channel is ")
                                      .AddInt(static_cast<std::int32_t>(sizeof(Qor_Channel)))
                                      .Add(" bytes (graphics at ")
                                      .AddInt(static_cast<std::int32_t>(expected))
                                      .Add("): rebuild the module against this host's headers"));
        }
        // A channel of another layout is not destroyed: its destructor would
        // run on what the host's base class holds there. Its storage is given
        // up with it.
        if (found == expected) {
            // The object was built in raw bytes, so its destructor is called by hand before the
            // bytes are released; delete[] alone would not run it.
            CallMember<void>(storage, destructor);
            delete[] storage;
        }
        // Cleared in either case, which turns the delete[] below into a no-op; that one serves the
        // path on which nothing was constructed.
        storage = nullptr;
    }
    delete[] storage;
    delete world;
}

// Reads the record by raw offset and not through ChannelType's members, so the module is held to
// fixed positions whatever the host's declaration says. The 13 bytes of the name are 12 characters
// and the NUL.
void DescriptorBytes(const Context& context, Checker& checker) {
    ChannelType* first = context.getType();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(first);
    checker.Expect(SameBytes(bytes, "DX8 Material", 13),
                   "name is not \"DX8 Material\" and its NUL");
    checker.Expect(SameBytes(bytes + 80, kMaterialGuidBytes, 16),
                   "typeGuid at 80 is not the type's");
    checker.Expect(SameBytes(bytes + 96, kMaterialGuidBytes, 16),
                   "kindGuid at 96 is not the type's");
    // Four little-endian 32-bit values and one byte for the bool: 4 x 4 + 1 = 17, hence bytes 112
    // to 128.
    const unsigned char hostValues[17] = {1, 0, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    checker.Expect(SameBytes(bytes + 112, hostValues, sizeof hostValues),
                   "bytes 112 to 128 are not 1, 50, 1, 0 and false");

    // One record at one address, and what the host wrote stays but for the
    // fields GetType sets: written once (tests/behaviour/).
    behaviour::CheckDescriptorCalls(checker, context.getType);
    behaviour::CheckDescriptorKeepsTheHosts(checker, context.getType);
}

// What InitDLL asks of the host, and what the channel it answers holds:
// written once (tests/behaviour/).
void ConstructionWithGraphics(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    // The last argument says whether a graphics channel is to be expected; it is the one
    // difference from ConstructionWithoutGraphics.
    behaviour::CheckConstructionCalls(maker, checker, true);
    behaviour::CheckConstructedValues(maker, checker, true);
}

void ConstructionWithoutGraphics(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    behaviour::CheckConstructionCalls(maker, checker, false);
    behaviour::CheckConstructedValues(maker, checker, false);
}

// Distinct values in every member the copy operations copy.
void FillMembers(Mev_DX8_MaterialChannel& channel) {
    // Runs from 1.5 for float 0 to 17.5 for float 16, all exactly representable, so comparisons
    // with == hold. The graphics pointer is left as construction set it.
    float* values = &channel.material.Diffuse.r;
    for (int i = 0; i < 17; ++i) {
        values[i] = 1.5f + static_cast<float>(i);
    }
    channel.textureBlendFactor = 0.75f;
    channel.alphaDiffuse = 0.625f;
}

// Compares this class's own members only; the base part is for the callers, which look at a linked
// child.
bool SameMembers(const Mev_DX8_MaterialChannel& a, const Mev_DX8_MaterialChannel& b) {
    return SameBytes(&a.material, &b.material, sizeof a.material) && a.graphics == b.graphics &&
           a.textureBlendFactor == b.textureBlendFactor && a.alphaDiffuse == b.alphaDiffuse;
}

// Goes through the exported address, so that it is the module's code that copies, whatever this
// side's compiler would make of the class.
void CopyConstructor(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics | kWithInputs);
    void* constructor = ExportedAddress(context, "??0Mev_DX8_MaterialChannel@@QAE@ABV0@@Z");
    void* destructor = ExportedAddress(context, "??1Mev_DX8_MaterialChannel@@UAE@XZ");
    unsigned char* storage = new (std::nothrow) unsigned char[sizeof(Mev_DX8_MaterialChannel)];
    if (checker.Expect(world != nullptr && world->channel != nullptr && storage != nullptr,
                       "no world could be made") &&
        checker.Expect(constructor != nullptr && destructor != nullptr,
                       "the copy constructor or the destructor is not exported")) {
        auto& original = *static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        FillMembers(original);
        // A reference parameter travels as an address, so the original is passed as a pointer. A
        // constructor answers its this pointer under this convention, which the next check relies
        // on.
        void* answer = CallMember<void*, const void*>(storage, constructor, &original);
        auto& copy = *reinterpret_cast<Mev_DX8_MaterialChannel*>(storage);
        checker.Expect(answer == storage, "the constructor did not answer the new object");
        checker.Expect(TableOf(&copy) == TableOf(&original), "the copy has another table");
        checker.Expect(SameMembers(copy, original), "the copy's members differ");
        // The child is compared by address: the copy shares the input with the original.
        checker.Expect(copy.LinkedChild(0) == &world->diffuse &&
                           std::strcmp(copy.ChannelName(), "DX8 Material") == 0,
                       "the base part was not copied");
        // 1.5 is what FillMembers gave float 0, so the original still holding it shows that the
        // two materials are separate.
        copy.material.Diffuse.r = -1.0f;
        checker.Expect(original.material.Diffuse.r == 1.5f,
                       "writing the copy changed the original");
        // The destructor runs while the storage and the world still exist, as it uses both.
        CallMember<void>(storage, destructor);
    }
    delete[] storage;
    delete world;
}

// Unlike the copy constructor, assignment lands on a finished channel, so the target is first made
// by the module itself.
void CopyAssignment(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics | kWithInputs);
    void* assignment = ExportedAddress(context, "??4Mev_DX8_MaterialChannel@@QAEAAV0@ABV0@@Z");
    Qor_Channel* target = world != nullptr ? context.initDll() : nullptr;
    if (checker.Expect(world != nullptr && world->channel != nullptr && target != nullptr,
                       "no world could be made") &&
        checker.Expect(assignment != nullptr, "the copy assignment is not exported")) {
        auto& source = *static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        auto& assigned = *static_cast<Mev_DX8_MaterialChannel*>(target);
        FillMembers(source);
        // Read before the call, since the target must remain what it was: assignment copies
        // members, not the table pointer.
        void* const* const table = TableOf(target);
        // The operator's reference result arrives as an address, which must be the target's.
        void* answer = CallMember<void*, const void*>(target, assignment, &source);
        checker.Expect(answer == target, "the assignment did not answer the channel assigned to");
        checker.Expect(TableOf(target) == table, "the assignment changed the table");
        checker.Expect(SameMembers(assigned, source), "the members differ after the assignment");
        checker.Expect(assigned.LinkedChild(5) == &world->factor, "the base part was not assigned");
    }
    delete target;
    delete world;
}

// Shows that SetMaterial and GetMaterial call CallChannel through the table, so that an override
// compiled into another module is the one reached.
void SubclassInAnotherModule(const Context& context, Checker& checker) {
    if (context.makeDerived == nullptr) {
        checker.Skip(context.derivedMissing);
        return;
    }
    World* world = MakeWorld(context, kWithGraphics | kWithInputs);
    Qor_Channel* derived = world != nullptr ? context.makeDerived() : nullptr;
    // A null world leaves derived null as well, so this one test covers both.
    if (checker.Expect(derived != nullptr, "the derived module made no channel")) {
        auto& channel = *static_cast<Mev_DX8_MaterialChannel*>(derived);
        world->host.Calls().Start();
        // The derived CallChannel sets the power to 42 and does nothing else.
        channel.SetMaterial();
        checker.Expect(context.derivedCalls(derived) == 1,
                       "SetMaterial did not reach the replaced CallChannel");
        // The count goes from 1 to 2, so GetMaterial evaluates anew instead of returning what
        // SetMaterial left.
        const D3DMATERIAL8 material = channel.GetMaterial();
        checker.Expect(context.derivedCalls(derived) == 2,
                       "GetMaterial did not reach the replaced CallChannel");
        checker.Expect(material.Power == 42.0f, "GetMaterial did not return what it set");
        // The module's evaluation would show as calls to the host or as a texture factor set on
        // the graphics channel; both counts must be zero.
        checker.Expect(
            world->host.Calls().Count() == 0 && world->graphics.SetCount(D3DRS_TEXTUREFACTOR) == 0,
            "the module's own evaluation ran");
        world->host.Calls().Clear();
        delete derived;
        const char* const expected[] = {"~Qor_Channel()"};
        ExpectJournal(checker, world->host.Calls(), expected, 1);
    }
    delete world;
}

void DeletionThroughBase(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics | kWithInputs);
    if (checker.Expect(world != nullptr && world->channel != nullptr, "no world could be made")) {
        Qor_Channel* channel = world->channel;
        // The world lets go of the channel first; otherwise deleting the world would meet a
        // channel already destroyed.
        world->channel = nullptr;
        world->host.Calls().Start();
        delete channel;
        world->host.Calls().Stop();
        const char* const expected[] = {"~Qor_Channel()"};
        ExpectJournal(checker, world->host.Calls(), expected, 1);
        // What the channel borrowed is still the host's.
        checker.Expect(
            world->graphics.GetDevice() == &world->recorder && world->power.GetValue() == 12.5f,
            "the graphics channel or an input did not survive the channel");
    }
    delete world;
}

// The run-time type information as the platform's compiler lays it out: the
// word before the table's first slot points to the object's locator.
struct TypeDescriptor {
    const void* typeInfoTable;
    void* spare;
    char name[1];  // NUL-terminated, decorated
};
// One entry for a class in the hierarchy. Only the type pointer is followed; the other fields keep
// the structure's shape.
struct BaseClassDescriptor {
    const TypeDescriptor* type;
    std::uint32_t containedBases;
    std::int32_t where[3];
    std::uint32_t attributes;
};
// baseCount includes the class itself, so a class with two bases counts 3; bases leads to an array
// of that many pointers.
struct ClassHierarchyDescriptor {
    std::uint32_t signature;
    std::uint32_t attributes;
    std::uint32_t baseCount;
    const BaseClassDescriptor* const* bases;
};
// The form used in 32-bit code, where the type and the hierarchy are plain addresses.
struct CompleteObjectLocator {
    std::uint32_t signature;
    std::uint32_t offset;
    std::uint32_t constructorOffset;
    const TypeDescriptor* type;
    const ClassHierarchyDescriptor* hierarchy;
};

void TypeInformation(const Context& context, Checker& checker) {
    World* world = MakeWorld(context, kWithGraphics);
    if (checker.Expect(world != nullptr && world->channel != nullptr, "no world could be made")) {
        // TableOf answers the address of slot 0, so index -1 is the word in front of it.
        const auto* locator =
            static_cast<const CompleteObjectLocator*>(TableOf(world->channel)[-1]);
        // Signature 0 marks the 32-bit layout, and offset 0 says that this table serves the start
        // of the object.
        checker.Expect(locator->signature == 0 && locator->offset == 0,
                       "the word before the table is no locator of a whole object");
        checker.Expect(std::strcmp(locator->type->name, ".?AVMev_DX8_MaterialChannel@@") == 0,
                       TextLine().Add("the locator names ").Add(locator->type->name));
        // The class itself, then its bases, most derived first.
        const char* const names[] = {".?AVMev_DX8_MaterialChannel@@", ".?AVQor_Channel@@",
                                     ".?AVDllInterface@@"};
        const ClassHierarchyDescriptor& hierarchy = *locator->hierarchy;
        // The loop reads three entries, so it must not run when the hierarchy has fewer.
        if (checker.Expect(hierarchy.baseCount == 3,
                           TextLine()
                               .Add("the hierarchy holds ")
                               .AddInt(static_cast<std::int32_t>(hierarchy.baseCount))
                               .Add(" classes, expected 3"))) {
            for (int i = 0; i < 3; ++i) {
                checker.Expect(std::strcmp(hierarchy.bases[i]->type->name, names[i]) == 0,
                               TextLine().Add("class ").AddInt(i).Add(" is ").Add(
                                   hierarchy.bases[i]->type->name));
            }
        }
    }
    delete world;
}

// The module turns off the loader's thread notifications when it is
// loaded (it has nothing to do for a thread), which the loader notes in the
// module's entry of its list as LDR_NO_DLL_CALLS.
void ThreadNotificationsOff(const Context& context, Checker& checker) {
    // The list is circular and its head is no module, so the walk starts after the head and ends
    // when it comes round to it, or at the first match.
    const PEB* peb = NtCurrentTeb()->Peb;
    const LIST_ENTRY* head = &peb->LdrData->InLoadOrderModuleList;
    const LDR_DATA_TABLE_ENTRY* found = nullptr;
    for (const LIST_ENTRY* link = head->Flink; link != head && found == nullptr;
         link = link->Flink) {
        // The link is a member inside the entry; CONTAINING_RECORD steps back from it to the
        // entry's start.
        const LDR_DATA_TABLE_ENTRY* entry =
            CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InLoadOrderLinks);
        // A module handle is the module's load address, which is what DllBase holds.
        if (entry->DllBase == static_cast<void*>(context.module)) {
            found = entry;
        }
    }
    if (checker.Expect(found != nullptr, "the module is not in the loader's list")) {
        checker.Expect((found->Flags & LDR_NO_DLL_CALLS) != 0,
                       "the module's DllMain did not turn thread notifications off "
                       "(DisableThreadLibraryCalls)");
    }
}

}  // namespace

// A table of its own, so that this check can be run and judged before those in kModuleChecks.
const NamedCheck kLayoutChecks[] = {
    {"Layout.BuiltForThisHostsQorChannel", BuiltForThisHostsQorChannel},
    {nullptr, nullptr},
};

// The null pair ends this list too, so new checks go above it.
const NamedCheck kModuleChecks[] = {
    {"Descriptor.BytesAndOneAddress", DescriptorBytes},
    {"Construction.CallsInOrderWithGraphics", ConstructionWithGraphics},
    {"Construction.CallsInOrderWithoutGraphics", ConstructionWithoutGraphics},
    {"Copy.ConstructorThroughItsExport", CopyConstructor},
    {"Copy.AssignmentThroughItsExport", CopyAssignment},
    {"Subclass.ReplacedCallChannelReachedBySetMaterialAndGetMaterial", SubclassInAnotherModule},
    {"Deletion.ThroughAQorChannelPointer", DeletionThroughBase},
    {"TypeInformation.TheTableLeadsToTheClassAndItsBases", TypeInformation},
    {"Loading.ThreadNotificationsAreOff", ThreadNotificationsOff},
    {nullptr, nullptr},
};

}  // namespace abi_check
