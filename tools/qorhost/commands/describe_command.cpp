// qorhost describe [MODULE]: the descriptor and the declared input slots.

#include <cstdio>
#include <cstring>
#include <memory>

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

int Describe(const std::string& path) {
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    const ChannelType& type = *module->GetType();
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
    auto path = std::make_shared<std::string>(DefaultModulePath());
    CLI::App& command = line.Add("describe", "the module's descriptor and input slots",
                                 [path] { return Describe(*path); });
    AddModuleArgument(command, path.get());
}

}  // namespace qorhost
