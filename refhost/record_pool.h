// One shared copy of each slot declaration and type record that channels
// hold. Every channel of a type declares the same slots, so a channel keeps
// pointers into this pool instead of records of its own (264 bytes a slot,
// 132 for the type). Internal to the host library.
#pragma once

#include "host/channel_type.h"
#include "host/child_creation.h"

namespace refhost::record_pool {

// The pool's copy of record: equal field for field (padding aside) to
// record, never changed and never freed while the process runs. Safe to call
// from any thread. Throws std::bad_alloc only when a new record cannot be stored.
const ChildCreation* Intern(const ChildCreation& record);
const ChannelType* Intern(const ChannelType& record);

// The record of a channel that was never given a type: ChannelType().
const ChannelType* DefaultType();

}  // namespace refhost::record_pool
