// Opening a "DX8 Material" module as the engine does: by path, its two entry
// points looked up by name, its descriptor checked before any channel is made.
#pragma once

#include <memory>
#include <string>

#include "host/channel_type.h"
#include "host/qor_channel.h"
#include "refhost/modules/module_file_kind.h"
#include "refhost/modules/module_library.h"

namespace qorhost {

// The module beside the running qorhost, as the build lays them out; for a
// natively installed qorhost, the one in the installed library folder.
std::string DefaultModulePath();

// path as the platform's loader must be given it: a bare file name means
// the file in the working folder, not one on the library search path.
std::string LoadablePath(const std::string& path);

// Which tool or build runs a module of kind, which this qorhost cannot, as a
// clause to end the line that refuses it ("; the windows build's qorhost.exe
// runs it under Wine"); empty when there is none to name.
std::string RunnerHint(const refhost::ModuleFileKind& kind);

// Null when the descriptor is what the engine expects of a material module:
// name "DX8 Material", typeGuid and kindGuid the material channel GUID.
// Otherwise the one thing that is wrong, as a phrase ("describes ...").
// type: may be null (then that is what is wrong).
std::string DescriptorFault(const ChannelType* type);

// Loads the module at path and checks its exports and descriptor. Null, with
// *error one line naming the file and what was wrong, when the file is
// missing, is no module, is a module of another system, machine or C++ ABI
// (then the line names what it is and what runs it), lacks GetType or
// InitDLL, or describes another type.
std::unique_ptr<refhost::ModuleLibrary> OpenMaterialModule(const std::string& path,
                                                           std::string* error);

// A new channel from the module's InitDLL, or null with *error naming the file.
// The caller owns the channel and deletes it through its virtual destructor.
Qor_Channel* CreateChannel(const refhost::ModuleLibrary& module, std::string* error);

}  // namespace qorhost
