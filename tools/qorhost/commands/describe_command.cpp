// qorhost describe [MODULE] [--format text|json]: the descriptor and the
// declared input slots.

#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "refhost/host/host.h"
#include "refhost/host/recorded_journal.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/bridged_module.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/module_version.h"

namespace qorhost {

namespace {

// A record's name field, which the module need not have closed.
std::string FieldText(const char* field, std::size_t size) {
    // The search is bounded by size, so a field with no NUL is taken whole and nothing past it is
    // read: in a 32-byte field "abc" followed by a NUL gives 3 characters, while 32 filled bytes
    // give 32.
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : size);
}

// Parsing writes into these members through the pointers that AddDescribeCommand hands out; an
// argument left off the command line keeps the value set here.
struct DescribeRequest {
    std::string module = DefaultModulePath();
    std::string format = "text";
};

// What describe says of a channel, however it was made.
struct Description {
    std::string channelName;
    // By slot; null for a slot not declared.
    std::vector<const ChildCreation*> slots;
};

// Reduces a live channel to its name and borrowed declaration pointers. The description owns none
// of them, so it has to be printed while the channel's host still exists, as both callers do.
Description Describe(const Qor_Channel& channel) {
    Description description{channel.ChannelName(), {}};
    // Null answers are pushed too, because the printers take an entry's index as its slot number;
    // skipping one would renumber every slot after it.
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        description.slots.push_back(channel.ChildDeclaration(slot));
    }
    return description;
}

// The same facts as the text, as one JSON object; a slot the channel does
// not declare is {"slot": N, "declared": false}, and a module file without a
// version has "version": null.
int PrintJson(const std::string& path, const ChannelType& type, const Description& channel) {
    using Json = nlohmann::ordered_json;
    // Starts as an explicit array so that a channel with no slots prints [], since a default Json
    // would print null.
    Json slots = Json::array();
    for (std::size_t slot = 0; slot < channel.slots.size(); ++slot) {
        const ChildCreation* declaration = channel.slots[slot];
        if (declaration == nullptr) {
            // Each inner pair begins with a string, so the library builds an object from these
            // braces, not a nested array.
            slots.push_back({{"slot", slot}, {"declared", false}});
            continue;
        }
        slots.push_back(
            {{"slot", slot},
             {"declared", true},
             {"display_name", FieldText(declaration->displayName, sizeof declaration->displayName)},
             {"type_name",
              FieldText(declaration->childType.name, sizeof declaration->childType.name)},
             {"type_guid", GuidText(declaration->childType.typeGuid)},
             {"kind_guid", GuidText(declaration->childType.kindGuid)}});
    }
    const std::string version = ModuleFileVersion(path);
    // ordered_json keeps the members in the order written here; a plain json object would sort
    // them by key.
    const Json document = {{"module", path},
                           {"version", version.empty() ? Json(nullptr) : Json(version)},
                           {"name", FieldText(type.name, sizeof type.name)},
                           {"type_guid", GuidText(type.typeGuid)},
                           {"kind_guid", GuidText(type.kindGuid)},
                           {"channel", channel.channelName},
                           {"slots", std::move(slots)}};
    // The module's texts need not be UTF-8: a bad byte becomes U+FFFD.
    const std::string text = document.dump(2, ' ', true, Json::error_handler_t::replace) + "\n";
    // The dump escapes control characters, so the text holds no NUL that could end fputs early.
    static_cast<void>(std::fputs(text.c_str(), stdout));
    return kExitSuccess;
}

// The text form's first half, printed before a channel is made: when making the channel fails,
// these lines are already on stdout and the error follows on stderr.
void PrintHead(const std::string& path, const ChannelType& type) {
    std::printf("module      %s\n", path.c_str());
    std::printf("version     %s\n", ModuleVersionLine(path).c_str());
    std::printf("name        %s\n", type.name);
    std::printf("type GUID   %s\n", GuidText(type.typeGuid).c_str());
    std::printf("kind GUID   %s\n", GuidText(type.kindGuid).c_str());
}

int PrintChannel(const Description& channel) {
    std::printf("channel     %s\n", channel.channelName.c_str());
    std::printf("slots       %zu\n", channel.slots.size());
    for (std::size_t slot = 0; slot < channel.slots.size(); ++slot) {
        const ChildCreation* declaration = channel.slots[slot];
        if (declaration == nullptr) {
            std::printf("  %zu  (not declared)\n", slot);
            continue;
        }
        // The quotes are joined on first so that the padding below falls outside them: a
        // four-letter name becomes 6 characters and gets 17 spaces to fill the 23. A longer name
        // is not cut and pushes the rest of its line right.
        const std::string display =
            "\"" + FieldText(declaration->displayName, sizeof declaration->displayName) + "\"";
        const std::string kind =
            FieldText(declaration->childType.name, sizeof declaration->childType.name);
        std::printf("  %zu  %-23s %-13s type %s  kind %s\n", slot, display.c_str(), kind.c_str(),
                    GuidText(declaration->childType.typeGuid).c_str(),
                    GuidText(declaration->childType.kindGuid).c_str());
    }
    return kExitSuccess;
}

// A module of the MSVC C++ ABI, through the bridge: its channel made on a
// host with a graphics channel, as the engine makes one.
int DescribeBridged(const DescribeRequest& request) {
    const std::string& path = request.module;
    std::string error;
    std::unique_ptr<BridgedModule> module = BridgedModule::Open(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    const ChannelType& type = module->Type();
    // JSON has to be a single document, so nothing is printed for it until the channel exists; a
    // failure then leaves stdout empty.
    if (request.format != "json") {
        PrintHead(path, type);
    }
    // Declared after module, so it is destroyed first, while the module it was made from is still
    // open.
    std::unique_ptr<BridgedScene> scene =
        BridgedScene::Make(*module, nullptr, kQorBridgeGraphics | kQorBridgeRecorder, &error);
    if (scene == nullptr) {
        return Failure(error);
    }
    const Description channel{scene->Bridge().channelName(scene->Handle()), scene->Declarations()};
    return request.format == "json" ? PrintJson(path, type, channel) : PrintChannel(channel);
}

// Chooses the route by the module's path, then follows the same steps as DescribeBridged with a
// channel made directly. The Describe called at the end is the overload that takes a channel.
int Describe(const DescribeRequest& request) {
    const std::string& path = request.module;
    if (RunsThroughBridge(path)) {
        return DescribeBridged(request);
    }
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    const ChannelType& type = *module->GetType();
    if (request.format != "json") {
        PrintHead(path, type);
    }
    // Declared after module so that the host, and the channel it adopts, go away before the
    // library does.
    refhost::Host host;
    // The result of CreateChannel is passed on unchecked and only Adopt's answer is tested; the
    // message reported below is the one CreateChannel left in error.
    Qor_Channel* channel = host.Adopt(CreateChannel(*module, &error), type);
    if (channel == nullptr) {
        return Failure(error);
    }
    return request.format == "json" ? PrintJson(path, type, Describe(*channel))
                                    : PrintChannel(Describe(*channel));
}

}  // namespace

// The lambda's copy of the shared pointer keeps the request alive after this function returns,
// which the options need as well: they hold plain pointers to its members and write through them
// during parsing, before the lambda runs.
void AddDescribeCommand(CommandLine& line) {
    auto request = std::make_shared<DescribeRequest>();
    CLI::App& command = line.Add("describe", "the module's descriptor and input slots",
                                 [request] { return Describe(*request); });
    AddModuleArgument(command, &request->module);
    AddFormatOption(command, &request->format);
}

}  // namespace qorhost
