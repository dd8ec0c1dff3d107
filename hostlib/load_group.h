// What the channel base was handed when it last loaded: a host's way to see
// that a channel type passes the group it was given on to its base.
#pragma once

#include "host/platform/export.h"

class Qor_ChannelGroup;

namespace hostlib {

// The group the base's LoadChannel was last called with (null before the
// first call, and for a call with none).
QOR_HOST_API Qor_ChannelGroup* LastBaseLoadGroup();

}  // namespace hostlib
