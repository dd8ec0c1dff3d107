// The module's two exported functions. A host loads the module file, looks
// both up by these undecorated names ("GetType", "InitDLL") and calls them
// through the pointer types below; a module linked against this one may
// call them directly. Installed with the class header.
#pragma once

#include "host/channel_type.h"
#include "host/platform/export.h"

class Qor_Channel;

extern "C" {

// The descriptor of the module's channel type: name "DX8 Material", both GUIDs
// kMaterialChannelGuid. Every call refills the same static record (the other
// fields keep what the host wrote) and returns its address, valid until the
// module is unloaded. Never null.
MEV_PLUGIN_API ChannelType* MEV_PLUGIN_CALL GetType();

// A new "DX8 Material" channel, constructed against the current host, or null
// when no storage could be had (then nothing was constructed). The caller
// owns it and ends it by deleting it through its virtual destructor.
MEV_PLUGIN_API Qor_Channel* MEV_PLUGIN_CALL InitDLL();

// What GetProcAddress (or dlsym) answers for "GetType" and "InitDLL".
typedef ChannelType*(MEV_PLUGIN_CALL* GetTypeFunction)();
typedef Qor_Channel*(MEV_PLUGIN_CALL* InitDllFunction)();
}
