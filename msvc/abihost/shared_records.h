// One kept copy of each slot declaration and type record that this host's
// channels hold: the channel base keeps pointers to records the host owns, so
// that every channel of a type shares them. Internal to abihost.
#pragma once

#include "host/channel_type.h"
#include "host/child_creation.h"

namespace shared_records {

// A copy of record equal to it byte for byte, kept until the process ends
// and never changed; the same pointer for every equal record. Null when no
// storage can be had for a new one. One thread at a time, as this host runs.
const ChildCreation* Keep(const ChildCreation& record);
const ChannelType* Keep(const ChannelType& record);

// The record of a channel that was never given a type: ChannelType().
const ChannelType* DefaultType();

}  // namespace shared_records
