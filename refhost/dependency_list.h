// Qor_List as the host defines it: the channel types a channel depends on,
// filled by Qor_Channel::AddChannelGuidDepend.
#pragma once

#include <vector>

#include "host/platform/export.h"
#include "host/platform/guid.h"

class QOR_HOST_API Qor_List {
public:
    std::vector<GUID> types;
};
