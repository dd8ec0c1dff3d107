// Loading a channel module the way the engine does: by file name, with its
// two entry points looked up by name.
#pragma once

#include <memory>
#include <string>

#include "host/channel_type.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"

namespace refhost {

class Host;

// The module file name for a channel type GUID in text form (upper case, no
// braces): the GUID text and the platform's suffix (".dll" or ".so").
QOR_HOST_API std::string ModuleFileName(const std::string& guidText);

// fileName in the folder of the running program's executable.
QOR_HOST_API std::string PathBesideExecutable(const std::string& fileName);

class QOR_HOST_API ModuleLibrary {
public:
    using GetTypeFunction = ChannelType* (*)();
    using InitDllFunction = Qor_Channel* (*)();

    // Loads the module at path and finds GetType and InitDLL. Null when the
    // file cannot be opened for reading (the reason, such as "permission
    // denied", is given), is not a regular file (a FIFO or a device is
    // refused before the platform's loader could wait on it), cannot be
    // loaded or lacks an entry point; *error (may be null) then holds one
    // line naming the file and what was wrong.
    static std::unique_ptr<ModuleLibrary> Open(const std::string& path, std::string* error);

    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    // Unloads the module. Every channel it made must be deleted before.
    ~ModuleLibrary();

    const std::string& Path() const { return path_; }
    // The module's descriptor; the module owns the record.
    ChannelType* GetType() const { return getType_(); }
    // A new channel from the module, owned by the caller, or null.
    Qor_Channel* InitDLL() const { return initDll_(); }

    // Registers the module's type (as its GetType describes it now) with
    // host, so that host can create its channels by type GUID.
    void RegisterWith(Host& host) const;

private:
    ModuleLibrary(std::string path, void* handle, GetTypeFunction getType, InitDllFunction initDll);

    std::string path_;
    void* handle_;
    GetTypeFunction getType_;
    InitDllFunction initDll_;
};

}  // namespace refhost
