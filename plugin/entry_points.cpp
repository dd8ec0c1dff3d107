#include "plugin/entry_points.h"

#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "plugin/module_guids.h"

namespace {

// Default-constructed when the module is loaded; the one record of its kind.
ChannelType typeDescriptor;

}  // namespace

ChannelType* MEV_PLUGIN_CALL GetType() {
    // Only the first 13 bytes of name are written: a longer name the host
    // put there keeps its tail behind the NUL.
    std::memcpy(typeDescriptor.name, "DX8 Material", sizeof "DX8 Material");
    typeDescriptor.typeGuid = kMaterialChannelGuid;
    typeDescriptor.kindGuid = kMaterialChannelGuid;
    typeDescriptor.hostValue3 = 1;
    return &typeDescriptor;
}

Qor_Channel* MEV_PLUGIN_CALL InitDLL() {
    // The nothrow form: without storage no constructor runs and the answer is
    // null. The deleting destructor gives the storage back on this side.
    return new (std::nothrow) Mev_DX8_MaterialChannel();
}
