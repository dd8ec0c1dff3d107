// One shared copy of each record that channels hold by pointer: type
// records, slot declarations, the tables that gather a channel's type and
// slots, and channel names. Every channel of a type declares the same
// slots and most bear one of a few names, so a channel keeps pointers into
// this pool instead of records of its own (264 bytes a slot, 132 for the
// type, 80 for a name). Records are never changed and never freed while the
// process runs, so a memberwise copy of a channel may share them. Internal
// to the host library; free of the C++ standard library. Safe to call from
// any thread.
#pragma once

#include <cstddef>

#include "host/channel_type.h"
#include "host/child_creation.h"

namespace hostlib::record_pool {

// Which one-entry memo a caller's records go through before the pool's
// table: a caller that interns the same record again and again under one
// memo (a channel type's constructor declaring its slots) takes no lock.
enum Memo : unsigned {
    kSlotRecordMemo = 0,  // + the slot index, 0 to 7
    kTypeRecordMemo = 8,
    kSlotTableMemo = 16,  // + the slot index, 0 to 7
    kSlotCountMemo = 24,
    kTypeTableMemo = 25,
    kNameMemo = 26,
    kStepRecordMemo = 27,
    kMemoCount = 32
};

// The pool's copy of size bytes at bytes (size > 0), compared byte for
// byte, aligned for any record of pointers and integers; the same pointer
// for every equal run of bytes. memo: below kMemoCount. Null when no
// storage can be had for a new record; the pool is then unchanged.
const void* InternBytes(const void* bytes, std::size_t size, unsigned memo);

// The pool's copy of record: equal field for field to record (the padding
// after a ChannelType's hostFlag is not compared, and is zero in the copy).
// Null when no storage can be had.
const ChildCreation* Intern(const ChildCreation& record);
const ChannelType* Intern(const ChannelType& record);

// The pool's copy of the NUL-terminated text; "" is answered without
// storage. Null when no storage can be had.
const char* InternText(const char* text);

// The record of a channel that was never given a type: ChannelType().
const ChannelType* DefaultType();

// Whether kept (a copy the pool made) holds what record holds, compared as
// Intern compares them: the padding after a ChannelType's hostFlag is not.
bool SameRecord(const ChildCreation& kept, const ChildCreation& record);
bool SameRecord(const ChannelType& kept, const ChannelType& record);

// One-entry memos of steps between shared records, so that what every
// channel of a type does in turn (its constructor declaring its slots one
// after another) is looked up once per type and then only recognised: a
// step is a record of the pool, never changed, that its maker reads as it
// wrote it. Recall answers the step remembered under memo, or null;
// Remember publishes step (null forgets). memo: below kStepCount.
enum StepMemo : unsigned {
    kSlotStep = 0,  // + the slot index, 0 to 7
    kSlotCountStep = 8,
    kTypeStep = 9,
    kNameStep = 10,
    kStepCount = 16
};
const void* Recall(unsigned memo);
void Remember(unsigned memo, const void* step);

}  // namespace hostlib::record_pool
