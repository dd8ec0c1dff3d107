// validate: the module's exports and descriptor, and a channel's life from
// InitDLL through construction and set-up to deletion.

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "refhost/host/recorded_journal.h"
#include "tools/qorhost/material/declared_inputs.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/validate/check_support.h"
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

namespace {

// CheckCreateDelete uses this number twice: as how many channels are alive together, then as how
// many rounds make and delete a single one.
constexpr int kChannelsAtOnce = 1000;

// The input slots a material channel must declare, in slot order: the name
// of each and the type of input it takes.
struct ExpectedSlot {
    const char* name;
    const GUID& type;
};
// DeclarationFault compares slot i with entry i, so the order here is part of the rule. Names are
// compared byte for byte, so "Emmisive" must keep this spelling, or a module that declares it so
// would fail.
const ExpectedSlot kExpectedSlots[] = {
    {"Diffuse", kValueVectorChannelGuid},  {"Emmisive", kValueVectorChannelGuid},
    {"Specular", kValueVectorChannelGuid}, {"Power", kValueChannelGuid},
    {"Alpha Diffuse", kValueChannelGuid},  {"Texture Blend Factor", kValueChannelGuid}};
// Taken from the table, so a row added there also raises the number of slots a channel must
// declare.
constexpr int kExpectedSlotCount = sizeof kExpectedSlots / sizeof kExpectedSlots[0];

// What OneTimeInitialize writes into each input, by the name its slot is
// declared under.
struct ExpectedDefault {
    const char* name;
    // An input with one component gives only the first number; CheckOneTimeInitialize stops
    // comparing at ComponentCount.
    Components value;
};
// Found by name, not by position, so the order is free, but each name must match a declared one or
// CheckOneTimeInitialize fails.
const ExpectedDefault kExpectedDefaults[] = {
    {"Diffuse", {1.0f, 1.0f, 1.0f}},  {"Emmisive", {0.0f, 0.0f, 0.0f}},
    {"Specular", {0.0f, 0.0f, 0.0f}}, {"Power", {20.0f}},
    {"Alpha Diffuse", {0.0f}},        {"Texture Blend Factor", {0.0f}}};

// The declarations a material channel must make, slot by slot.
std::string DeclarationFault(const Qor_Channel& channel) {
    // The count comes first because the loop below looks at the expected slots only: a seventh
    // declaration would otherwise go unnoticed.
    if (channel.ChildCreationCount() != kExpectedSlotCount) {
        return "declares " + std::to_string(channel.ChildCreationCount()) +
               " input slots, expected " + std::to_string(kExpectedSlotCount);
    }
    for (int slot = 0; slot < kExpectedSlotCount; ++slot) {
        const ExpectedSlot& expected = kExpectedSlots[slot];
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        const std::string where = "slot " + std::to_string(slot);
        if (declaration == nullptr) {
            return where + " is not declared";
        }
        // The terminator is looked for within the array before strcmp runs; a name that fills the
        // whole array without one would make strcmp read past its end.
        if (std::memchr(declaration->displayName, '\0', sizeof declaration->displayName) ==
                nullptr ||
            std::strcmp(declaration->displayName, expected.name) != 0) {
            return where + " is not named \"" + expected.name + "\"";
        }
        if (!SameGuid(declaration->childType.typeGuid, expected.type)) {
            return where + " takes type " + GuidText(declaration->childType.typeGuid) +
                   ", expected " + GuidText(expected.type);
        }
    }
    if (std::strcmp(channel.ChannelName(), "DX8 Material") != 0) {
        return std::string("the channel is named \"") + channel.ChannelName() +
               "\", expected \"DX8 Material\"";
    }
    return std::string();
}

std::string CountText(std::size_t count) { return std::to_string(count); }

}  // namespace

bool CheckExports(const CheckContext& context, std::string* failure) {
    // The library is held only by a temporary, so it is let go again as soon as the answer is
    // known; OpenForCheck has set the failure text if it was null.
    return OpenForCheck(context.modulePath, failure) != nullptr;
}

bool CheckDescriptor(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    ChannelType* first = module->GetType();
    // Judged once before anything is overwritten, so that a fault found after the second call can
    // be put down to fields not being set again.
    const std::string fault = DescriptorFault(first);
    if (!fault.empty()) {
        return Fail(failure, fault);
    }
    // The engine writes into the record it is given; the next call must set
    // the descriptor's own fields again, in the same record.
    first->typeGuid = GUID_NULL;
    // sizeof counts the terminating zero, so 10 bytes are written and the spoiled name is still a
    // terminated string when DescriptorFault reads it.
    std::memcpy(first->name, "scribbled", sizeof "scribbled");
    ChannelType* again = module->GetType();
    // Must come before the second DescriptorFault: a fresh record with correct fields would pass
    // that without showing that the scribbled one is restored.
    if (again != first) {
        return Fail(failure, "a second GetType answered another record");
    }
    const std::string faultAgain = DescriptorFault(again);
    if (!faultAgain.empty()) {
        return Fail(failure, "after the host wrote into the record, " + faultAgain);
    }
    return true;
}

bool CheckCreateDelete(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    // Locals are destroyed in reverse order, so the host goes before the module. Swapping the two
    // would let the module go while the host still has adopted channels whose code lies in it, as
    // on the early returns below.
    refhost::Host host;
    // A copy, so every adoption in both loops is given the same record without asking the module
    // again.
    const ChannelType type = *module->GetType();
    std::vector<Qor_Channel*> channels;
    for (int made = 0; made < kChannelsAtOnce; ++made) {
        // On failure the index equals the number already made: if the fourth call answers null,
        // made is 3.
        Qor_Channel* channel = host.Adopt(module->InitDLL(), type);
        if (channel == nullptr) {
            return Fail(failure,
                        "InitDLL answered null after " + std::to_string(made) + " channels");
        }
        channels.push_back(channel);
    }
    // Sorting a copy brings equal pointers next to each other, where adjacent_find sees them. All
    // the channels are still alive here, so an equal address cannot be reused memory. This has to
    // precede the deletions, which would otherwise delete a repeated channel twice.
    std::vector<Qor_Channel*> sorted = channels;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        return Fail(failure, "InitDLL answered the same channel twice");
    }
    for (Qor_Channel* channel : channels) {
        host.Delete(channel);
    }
    // One at a time too, reusing what was given back.
    for (int made = 0; made < kChannelsAtOnce; ++made) {
        // An address may rightly come back here, since the previous channel is already deleted, so
        // repeats are not looked for.
        Qor_Channel* channel = host.Adopt(module->InitDLL(), type);
        if (channel == nullptr) {
            return Fail(failure, "InitDLL answered null on round " + std::to_string(made));
        }
        host.Delete(channel);
    }
    // Covers both loops: after 2000 adoptions and 2000 deletions only the channel the host made
    // for itself may remain.
    if (host.Channels().size() != 1) {
        return Fail(failure,
                    CountText(host.Channels().size()) +
                        " channels left after deleting, expected 1 (the graphics channel)");
    }
    return true;
}

bool CheckConstructionWithGraphics(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    refhost::Host host;
    // Recording must start before InitDLL runs, because the lookup sought below happens while the
    // channel is being constructed.
    host.Calls().Start();
    Qor_Channel* channel = host.Adopt(module->InitDLL(), *module->GetType());
    if (channel == nullptr) {
        return Fail(failure, "InitDLL answered null");
    }
    const std::vector<std::string> calls = host.Calls().Take();
    // Compared with whole journal entries, so both the GUID's text form and the index 0 must match
    // exactly.
    const std::string lookup = "GetChannelByGuid(" + GuidText(kGraphicsChannelGuid) + ", 0)";
    if (std::find(calls.begin(), calls.end(), lookup) == calls.end()) {
        return Fail(failure, "construction did not ask the host for the graphics channel");
    }
    if (!host.Messages().empty()) {
        return Fail(failure, "construction showed \"" + host.Messages().front() +
                                 "\" although the host has a graphics channel");
    }
    const std::string fault = DeclarationFault(*channel);
    // Fail answers false, so the result is true only for an empty fault, and otherwise the text is
    // stored on the way.
    return fault.empty() || Fail(failure, fault);
}

bool CheckConstructionWithoutGraphics(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    // Neither a graphics channel nor a device.
    refhost::Host host(refhost::HostOptions{false, false});
    Qor_Channel* channel = NewChannelWithInputs(host, *module, failure);
    if (channel == nullptr) {
        return false;
    }
    const char* const expected = "Couldn't initialize Direct Graphics !";
    // The size is tested first, so front() is not reached on an empty list. The same message shown
    // twice fails as well.
    if (host.Messages().size() != 1 || host.Messages().front() != expected) {
        return Fail(failure, "construction showed " + CountText(host.Messages().size()) +
                                 " messages, expected exactly \"" + expected + "\"");
    }
    // The missing graphics channel must not cut construction short: the same six slots and the
    // same name are required as with one.
    const std::string fault = DeclarationFault(*channel);
    if (!fault.empty()) {
        return Fail(failure, fault);
    }
    // Without a graphics channel the channel must still be usable.
    Qor_List dependencies;
    channel->DoDependencyInit(&dependencies);
    channel->OneTimeInitialize();
    // Nothing is compared here; the calls only have to return. Repeating the frame lets a later
    // one meet whatever the first left behind.
    for (int frame = 0; frame < 3; ++frame) {
        host.BeginFrame();
        channel->CallChannel();
    }
    host.Delete(channel);
    return true;
}

bool CheckDependencyInit(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    refhost::Host host;
    Qor_Channel* channel = NewChannelWithInputs(host, *module, failure);
    if (channel == nullptr) {
        return false;
    }
    Qor_List dependencies;
    channel->DoDependencyInit(&dependencies);
    // Types the list refused count too, so a module that names the graphics channel and one
    // refused type gives 2 and fails.
    const std::size_t named = static_cast<std::size_t>(dependencies.Count()) +
                              static_cast<std::size_t>(dependencies.Refused());
    if (named != 1 || !SameGuid(dependencies.Type(0), kGraphicsChannelGuid)) {
        return Fail(failure, "DoDependencyInit named " + CountText(named) +
                                 " types, expected exactly the graphics channel " +
                                 GuidText(kGraphicsChannelGuid));
    }
    // Before, after or without OneTimeInitialize: the order is the host's.
    channel->OneTimeInitialize();
    // A null list must be tolerated as well; there is no result to compare.
    channel->DoDependencyInit(nullptr);
    return true;
}

bool CheckOneTimeInitialize(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    refhost::Host host;
    // Without inputs first: there is nothing to write, and nothing may break.
    Qor_Channel* bare = host.Adopt(module->InitDLL(), *module->GetType());
    if (bare == nullptr) {
        return Fail(failure, "InitDLL answered null");
    }
    bare->OneTimeInitialize();

    Qor_Channel* channel = NewChannelWithInputs(host, *module, failure);
    if (channel == nullptr) {
        return false;
    }
    // Values the defaults must replace, in every input the host made.
    const std::vector<DeclaredSlot> slots = DeclaredSlots(*channel);
    for (const DeclaredSlot& declared : slots) {
        // An input that is not linked is passed over here and reported by name in the loop over
        // the defaults.
        if (Qor_Channel* input = LinkedInput(*channel, declared)) {
            // 7 differs from every default (0, 1 and 20), so an input that OneTimeInitialize
            // leaves alone is noticed. With 0 as the filler, an unwritten "Specular" would pass.
            HoldComponents(*input, declared.kind, {7.0f, 7.0f, 7.0f});
        }
    }
    channel->OneTimeInitialize();
    for (const ExpectedDefault& expected : kExpectedDefaults) {
        const DeclaredSlot* declared = FindDeclared(slots, expected.name);
        // Null either because no slot has that name or because its slot has no linked input; both
        // end in the same message.
        Qor_Channel* input = declared != nullptr ? LinkedInput(*channel, *declared) : nullptr;
        if (input == nullptr) {
            return Fail(failure, std::string("no input of the host's kinds is declared as \"") +
                                     expected.name + "\"");
        }
        const Components held = HeldComponents(*input, declared->kind);
        for (int component = 0; component < ComponentCount(declared->kind); ++component) {
            const float want = expected.value[static_cast<std::size_t>(component)];
            const float got = held[static_cast<std::size_t>(component)];
            // Bits rather than ==, which takes -0 and 0 for equal: an "Alpha Diffuse" holding
            // 0x80000000 must fail against 0x00000000.
            if (FloatBits(got) != FloatBits(want)) {
                return Fail(failure, "after OneTimeInitialize \"" + declared->name +
                                         "\" component " + std::to_string(component) + " holds " +
                                         FormatFloat(got) + ", expected " + FormatFloat(want));
            }
        }
    }
    return true;
}

}  // namespace qorhost
