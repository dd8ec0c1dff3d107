// qorhost describe [MODULE] [--format text|json]: the descriptor and the
// declared input slots.

#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "refhost/call_journal.h"
#include "refhost/host.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/module_version.h"

namespace qorhost {

namespace {

// A record's name field, which the module need not have closed.
std::string FieldText(const char* field, std::size_t size) {
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) - field : size);
}

struct DescribeRequest {
    std::string module = DefaultModulePath();
    std::string format = "text";
};

// The same facts as the text, as one JSON object; a slot the channel does
// not declare is {"slot": N, "declared": false}.
int PrintJson(const std::string& path, const ChannelType& type, Qor_Channel& channel) {
    using Json = nlohmann::ordered_json;
    Json slots = Json::array();
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        if (declaration == nullptr) {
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
    const Json document = {{"module", path},
                           {"version", ModuleVersionLine(path)},
                           {"name", FieldText(type.name, sizeof type.name)},
                           {"type_guid", GuidText(type.typeGuid)},
                           {"kind_guid", GuidText(type.kindGuid)},
                           {"channel", channel.ChannelName()},
                           {"slots", std::move(slots)}};
    // The module's texts need not be UTF-8: a bad byte becomes U+FFFD.
    const std::string text = document.dump(2, ' ', true, Json::error_handler_t::replace) + "\n";
    static_cast<void>(std::fputs(text.c_str(), stdout));
    return kExitSuccess;
}

int Describe(const DescribeRequest& request) {
    const std::string& path = request.module;
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    const ChannelType& type = *module->GetType();
    if (request.format == "json") {
        refhost::Host host;
        Qor_Channel* channel = host.Adopt(CreateChannel(*module, &error), type);
        return channel == nullptr ? Failure(error) : PrintJson(path, type, *channel);
    }
    std::printf("module      %s\n", path.c_str());
    std::printf("version     %s\n", ModuleVersionLine(path).c_str());
    std::printf("name        %s\n", type.name);
    std::printf("type GUID   %s\n", GuidText(type.typeGuid).c_str());
    std::printf("kind GUID   %s\n", GuidText(type.kindGuid).c_str());

    refhost::Host host;
    Qor_Channel* channel = host.Adopt(CreateChannel(*module, &error), type);
    if (channel == nullptr) {
        return Failure(error);
    }
    std::printf("channel     %s\n", channel->ChannelName());
    std::printf("slots       %d\n", channel->ChildCreationCount());
    for (int slot = 0; slot < channel->ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = channel->ChildDeclaration(slot);
        if (declaration == nullptr) {
            std::printf("  %d  (not declared)\n", slot);
            continue;
        }
        const std::string display =
            "\"" + FieldText(declaration->displayName, sizeof declaration->displayName) + "\"";
        const std::string kind =
            FieldText(declaration->childType.name, sizeof declaration->childType.name);
        std::printf("  %d  %-23s %-13s type %s  kind %s\n", slot, display.c_str(), kind.c_str(),
                    GuidText(declaration->childType.typeGuid).c_str(),
                    GuidText(declaration->childType.kindGuid).c_str());
    }
    return kExitSuccess;
}

}  // namespace

void AddDescribeCommand(CommandLine& line) {
    auto request = std::make_shared<DescribeRequest>();
    CLI::App& command = line.Add("describe", "the module's descriptor and input slots",
                                 [request] { return Describe(*request); });
    AddModuleArgument(command, &request->module);
    AddFormatOption(command, &request->format);
}

}  // namespace qorhost
