// The module's two exported functions, looked up by name by the host.
#pragma once

#include "host/channel_type.h"
#include "host/platform/export.h"

class Qor_Channel;

extern "C" {

// The descriptor of the module's channel type: name "DX8 Material", both GUIDs
// kMaterialChannelGuid. Every call refills the same static record (the other
// fields keep what the host wrote) and returns its address, valid until the
// module is unloaded. Never null.
MEV_PLUGIN_API ChannelType* GetType();

// A new "DX8 Material" channel, constructed against the current host, or null
// when no storage could be had (then nothing was constructed). The caller
// owns it and ends it by deleting it through its virtual destructor.
MEV_PLUGIN_API Qor_Channel* InitDLL();
}
