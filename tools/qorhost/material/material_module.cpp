/*
 * Opening a module goes through stages, and the first that fails ends it: the path is put into the
 * form the loader needs, the library is opened, and its descriptor is compared with the expected
 * name and GUIDs. A refusal reaches the caller as null plus one line of text that starts with the
 * path the user typed. Channels are made later, from a module that has passed.
 */
#include "tools/qorhost/material/material_module.h"

#include <sys/stat.h>

#include <cstring>

#include "host/guids.h"
#include "plugin/module_guids.h"
#include "refhost/host/recorded_journal.h"

namespace qorhost {

#if defined(QORHOST_INSTALLED_MODULE_DIR)
namespace {

// Only looks: nothing is opened, so a FIFO planted there cannot block.
bool FileExists(const std::string& path) {
    struct stat status {};
    // Whatever makes stat fail counts as absent, a folder that may not be searched included; a
    // directory of that name counts as present.
    return stat(path.c_str(), &status) == 0;
}

}  // namespace
#endif

std::string DefaultModulePath() {
    const std::string name = refhost::ModuleFileName("376A9C13-8D66-49EC-BAE5-D59BE13BC519");
    std::string beside = refhost::PathBesideExecutable(name);
#if defined(QORHOST_INSTALLED_MODULE_DIR)
    // An installed qorhost is in the program folder, the module in the library folder.
    std::string installed =
        refhost::PathBesideExecutable(std::string(QORHOST_INSTALLED_MODULE_DIR) + "/" + name);
    // The neighbour wins when both exist, and is also the answer when neither does, so a later
    // load error names that place.
    if (!FileExists(beside) && FileExists(installed)) {
        return installed;
    }
#endif
    return beside;
}

std::string DescriptorFault(const ChannelType* type) {
    if (type == nullptr) {
        return "GetType answered null";
    }
    // The search stays within the array's bounds, and has to come before strcmp and the message
    // below, which both read up to a NUL.
    if (std::memchr(type->name, '\0', sizeof type->name) == nullptr) {
        return "GetType describes a type whose name is not closed by a NUL";
    }
    if (std::strcmp(type->name, "DX8 Material") != 0) {
        return std::string("GetType describes \"") + type->name + "\", not \"DX8 Material\"";
    }
    if (!SameGuid(type->typeGuid, kMaterialChannelGuid)) {
        return "GetType gives the type GUID " + GuidText(type->typeGuid) + ", not " +
               GuidText(kMaterialChannelGuid);
    }
    if (!SameGuid(type->kindGuid, kMaterialChannelGuid)) {
        return "GetType gives the kind GUID " + GuidText(type->kindGuid) + ", not " +
               GuidText(kMaterialChannelGuid);
    }
    return std::string();
}

std::unique_ptr<refhost::ModuleLibrary> OpenMaterialModule(const std::string& path,
                                                           std::string* error) {
    const std::string loadable = LoadablePath(path);
    std::unique_ptr<refhost::ModuleLibrary> module = refhost::ModuleLibrary::Open(loadable, error);
    // With path "m.so" and loadable "./m.so", an error "./m.so: reason" becomes "m.so: reason";
    // text without that prefix is kept as it is.
    if (module == nullptr) {
        // Named as the user gave it.
        if (error->rfind(loadable + ": ", 0) == 0) {
            *error = path + error->substr(loadable.size());
        }
        // The kind is read only to choose a hint. If that read fails, its own reason is dropped
        // and the loader's error stands alone.
        refhost::ModuleFileKind kind;
        std::string unread;
        if (refhost::ReadModuleFileKind(loadable, &kind, &unread) &&
            !refhost::ForeignModuleReason(kind).empty()) {
            *error += RunnerHint(kind);
        }
        return nullptr;
    }
    const std::string fault = DescriptorFault(module->GetType());
    if (!fault.empty()) {
        *error = path + ": " + fault;
        return nullptr;
    }
    return module;
}

Qor_Channel* CreateChannel(const refhost::ModuleLibrary& module, std::string* error) {
    Qor_Channel* channel = module.InitDLL();
    if (channel == nullptr) {
        *error = module.Path() + ": InitDLL answered null instead of a channel";
    }
    return channel;
}

}  // namespace qorhost
