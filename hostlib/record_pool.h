// One shared copy of each record that channels hold by pointer: the slot
// declarations and type records. Every channel of a type declares the same
// slots, so a channel keeps pointers into this pool instead of records of
// its own (264 bytes a slot, 132 for the type). Records are never changed
// and never freed while the process runs, so a memberwise copy of a channel
// may share them. Internal to the host library; free of the C++ standard
// library. Safe to call from any thread: lookups take no lock, and a new
// record is published with one compare-and-swap.
#pragma once

#include <cstddef>

#include "host/channel_type.h"
#include "host/child_creation.h"

namespace hostlib::record_pool {

// The pool's copy of record: equal field for field to record (the padding
// after a ChannelType's hostFlag is not compared, and is zero in the copy),
// the same pointer for every equal record. Null when no storage can be had
// for a new one; the pool is then unchanged.
const ChildCreation* Intern(const ChildCreation& record);
const ChannelType* Intern(const ChannelType& record);

// The pool's copy of size bytes at bytes (size > 0), compared byte for byte,
// aligned for any record of pointers and integers. hint picks the one-entry
// memo tried before the pool's table: callers that intern the same record
// again and again under one hint (a slot index) skip the table. Null when no
// storage can be had.
const void* InternBytes(const void* bytes, std::size_t size, unsigned hint);

// The record of a channel that was never given a type: ChannelType().
const ChannelType* DefaultType();

}  // namespace hostlib::record_pool
