// validate: the module's exports and descriptor, and a channel's life from
// InitDLL through construction and set-up to deletion.

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/guids.h"
#include "hostlib/dependency_list.h"
#include "hostlib/value_inputs.h"
#include "refhost/call_journal.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/validate/check_support.h"
#include "tools/qorhost/validate/validate_checks.h"

namespace qorhost {

namespace {

constexpr int kChannelsAtOnce = 1000;

// The declarations a material channel must make, slot by slot.
std::string DeclarationFault(const Qor_Channel& channel) {
    if (channel.ChildCreationCount() != kMaterialSlotCount) {
        return "declares " + std::to_string(channel.ChildCreationCount()) +
               " input slots, expected 6";
    }
    for (int slot = 0; slot < kMaterialSlotCount; ++slot) {
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        const std::string where = "slot " + std::to_string(slot);
        if (declaration == nullptr) {
            return where + " is not declared";
        }
        if (std::memchr(declaration->displayName, '\0', sizeof declaration->displayName) ==
                nullptr ||
            std::strcmp(declaration->displayName, kMaterialSlotNames[slot]) != 0) {
            return where + " is not named \"" + kMaterialSlotNames[slot] + "\"";
        }
        const GUID& expected = SlotIsVector(slot) ? kValueVectorChannelGuid : kValueChannelGuid;
        if (!SameGuid(declaration->childType.typeGuid, expected)) {
            return where + " takes type " + GuidText(declaration->childType.typeGuid) +
                   ", expected " + GuidText(expected);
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
    return OpenForCheck(context.modulePath, failure) != nullptr;
}

bool CheckDescriptor(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    ChannelType* first = module->GetType();
    const std::string fault = DescriptorFault(first);
    if (!fault.empty()) {
        return Fail(failure, fault);
    }
    // The engine writes into the record it is given; the next call must set
    // the descriptor's own fields again, in the same record.
    first->typeGuid = GUID_NULL;
    std::memcpy(first->name, "scribbled", sizeof "scribbled");
    ChannelType* again = module->GetType();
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
    refhost::Host host;
    const ChannelType type = *module->GetType();
    std::vector<Qor_Channel*> channels;
    for (int made = 0; made < kChannelsAtOnce; ++made) {
        Qor_Channel* channel = host.Adopt(module->InitDLL(), type);
        if (channel == nullptr) {
            return Fail(failure,
                        "InitDLL answered null after " + std::to_string(made) + " channels");
        }
        channels.push_back(channel);
    }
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
        Qor_Channel* channel = host.Adopt(module->InitDLL(), type);
        if (channel == nullptr) {
            return Fail(failure, "InitDLL answered null on round " + std::to_string(made));
        }
        host.Delete(channel);
    }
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
    host.Calls().Start();
    Qor_Channel* channel = host.Adopt(module->InitDLL(), *module->GetType());
    if (channel == nullptr) {
        return Fail(failure, "InitDLL answered null");
    }
    const std::vector<std::string> calls = host.Calls().Take();
    const std::string lookup = "GetChannelByGuid(" + GuidText(kGraphicsChannelGuid) + ", 0)";
    if (std::find(calls.begin(), calls.end(), lookup) == calls.end()) {
        return Fail(failure, "construction did not ask the host for the graphics channel");
    }
    if (!host.Messages().empty()) {
        return Fail(failure, "construction showed \"" + host.Messages().front() +
                                 "\" although the host has a graphics channel");
    }
    const std::string fault = DeclarationFault(*channel);
    return fault.empty() || Fail(failure, fault);
}

bool CheckConstructionWithoutGraphics(const CheckContext& context, std::string* failure) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenForCheck(context.modulePath, failure);
    if (module == nullptr) {
        return false;
    }
    refhost::Host host(refhost::HostOptions{false, false});
    Qor_Channel* channel = NewChannelWithInputs(host, *module, failure);
    if (channel == nullptr) {
        return false;
    }
    const char* const expected = "Couldn't initialize Direct Graphics !";
    if (host.Messages().size() != 1 || host.Messages().front() != expected) {
        return Fail(failure, "construction showed " + CountText(host.Messages().size()) +
                                 " messages, expected exactly \"" + expected + "\"");
    }
    const std::string fault = DeclarationFault(*channel);
    if (!fault.empty()) {
        return Fail(failure, fault);
    }
    // Without a graphics channel the channel must still be usable.
    Qor_List dependencies;
    channel->DoDependencyInit(&dependencies);
    channel->OneTimeInitialize();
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
    const std::size_t named = static_cast<std::size_t>(dependencies.Count()) +
                              static_cast<std::size_t>(dependencies.Refused());
    if (named != 1 || !SameGuid(dependencies.Type(0), kGraphicsChannelGuid)) {
        return Fail(failure, "DoDependencyInit named " + CountText(named) +
                                 " types, expected exactly the graphics channel " +
                                 GuidText(kGraphicsChannelGuid));
    }
    // Before, after or without OneTimeInitialize: the order is the host's.
    channel->OneTimeInitialize();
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
    // Values the defaults must replace.
    for (int slot = 0; slot < kMaterialSlotCount; ++slot) {
        Qor_Channel* input = channel->LinkedChild(slot);
        if (SlotIsVector(slot)) {
            static_cast<hostlib::HeldVector*>(input)->Hold({7.0f, 7.0f, 7.0f});
        } else {
            static_cast<hostlib::HeldValue*>(input)->Hold(7.0f);
        }
    }
    channel->OneTimeInitialize();
    const float expected[kMaterialSlotCount][3] = {
        {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {20.0f}, {0.0f}, {0.0f}};
    for (int slot = 0; slot < kMaterialSlotCount; ++slot) {
        Qor_Channel* input = channel->LinkedChild(slot);
        float held[3] = {};
        if (SlotIsVector(slot)) {
            const D3DXVECTOR3 vector = static_cast<hostlib::HeldVector*>(input)->Held();
            held[0] = vector.x;
            held[1] = vector.y;
            held[2] = vector.z;
        } else {
            held[0] = static_cast<hostlib::HeldValue*>(input)->Held();
        }
        for (int component = 0; component < (SlotIsVector(slot) ? 3 : 1); ++component) {
            if (FloatBits(held[component]) != FloatBits(expected[slot][component])) {
                return Fail(failure, std::string("after OneTimeInitialize \"") +
                                         kMaterialSlotNames[slot] + "\" component " +
                                         std::to_string(component) + " holds " +
                                         FormatFloat(held[component]) + ", expected " +
                                         FormatFloat(expected[slot][component]));
            }
        }
    }
    return true;
}

}  // namespace qorhost
