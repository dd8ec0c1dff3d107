// One shared copy of each record that channels hold by pointer: type
// records, slot declarations, the tables that gather a channel's type and
// slots, and channel names. Every channel of a type declares the same
// slots and most bear one of a few names, so a channel keeps pointers into
// a pool instead of records of its own (264 bytes a slot, 132 for the
// type, 80 for a name). Records are never changed, so a memberwise copy of
// a channel may share them.
//
// Declarations, type records and their tables are few, whatever a scene
// holds: they live in the process's shared pool and are never freed. Names
// are as many as a scene has channels: each host keeps its own pool of
// names (HostObject::Names), which goes with the host, and a refused load
// gives back what it added (Rollback). A pool is never searched for records
// that no channel uses: the copies a channel's implicit copy operations
// make are not seen by the host, so no count of a record's users could be
// trusted, and a copy may outlive the channel it was made from. Internal to
// the host library; free of the C++ standard library. Safe to call from any
// thread.
#pragma once

#include <cstddef>
#include <cstring>

#include "host/channel_type.h"
#include "host/child_creation.h"
#include "host/platform/export.h"
#include "hostlib/block_widths.h"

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

// A pool of names, one host's; opaque.
struct Pool;
// A new, empty pool; null when no storage can be had.
Pool* NewPool();
// Frees pool (may be null) and every record in it: nothing may use them after.
void DeletePool(Pool* pool);

// pool's copy of the name as a channel keeps it: at most kLongestName of
// its characters; null and "" are "", answered without storage. pool null:
// the shared pool. Null when no storage can be had.
const char* InternName(Pool* pool, const char* name);

// What pool holds now, to give back to with Rollback.
struct Mark {
    const void* newest;    // the newest record then
    std::size_t capacity;  // of its table then
};
Mark MarkOf(Pool* pool);
// Frees every record pool made since mark and gives its table back the size
// it had (unless no storage can be had for that smaller table: then the
// larger one stays). Only for what nothing uses: the names a refused load
// gave the channels it made and has deleted, while no other thread names
// channels of the pool's host. Never throws.
void Rollback(Pool* pool, Mark mark);

// Gives back, unless kept, the names pool made during its life: a load
// declares one before what undoes its channels, so that it runs after them.
// Does nothing for the shared pool, which other records share.
class NamesSince {
public:
    explicit NamesSince(Pool* pool) : pool_(pool), mark_(pool != nullptr ? MarkOf(pool) : Mark{}) {}
    NamesSince(const NamesSince&) = delete;
    NamesSince& operator=(const NamesSince&) = delete;
    ~NamesSince() {
        if (pool_ != nullptr) {
            Rollback(pool_, mark_);
        }
    }
    void Keep() { pool_ = nullptr; }

private:
    Pool* pool_;
    Mark mark_;
};

// The bytes pool holds (its records and its table) and its records (pool
// null: the shared pool's), for tests and measurements.
QOR_HOST_API std::size_t HeldBytes(const Pool* pool);
QOR_HOST_API std::size_t RecordCount(const Pool* pool);

// The record of a channel that was never given a type: ChannelType().
const ChannelType* DefaultType();

// A ChannelType's only padding follows hostFlag; so does that of a
// ChildCreation's first member, a ChannelType. Both are zeroed in the copy
// that is compared and kept.
inline constexpr std::size_t kTypeBytes = offsetof(ChannelType, hostFlag) + 1;

// Zeroes what Intern does not compare, the padding after the type's
// hostFlag, as it is zero in every copy the pool made: the record then
// compares with one as a single run of bytes (SameRecord).
inline void ClearPadding(ChildCreation& record) {
    std::memset(reinterpret_cast<unsigned char*>(&record.childType) + kTypeBytes, 0,
                sizeof(ChannelType) - kTypeBytes);
}

// Whether kept (a copy the pool made) holds what record holds, compared as
// Intern compares them: the padding after a ChannelType's hostFlag is not.
// A ChildCreation's padding is cleared first (ClearPadding): its 264 bytes
// are compared as every channel of a type declares its slots, and one
// compare of them all, inline, costs half of two around the padding.
inline bool SameRecord(const ChildCreation& kept, const ChildCreation& cleared) {
    // As bytes: the padding is cleared in both.
    return std::memcmp(reinterpret_cast<const unsigned char*>(&kept),
                       reinterpret_cast<const unsigned char*>(&cleared), sizeof kept) == 0;
}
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
    kStepCount = 16
};
const void* Recall(unsigned memo);
void Remember(unsigned memo, const void* step);

}  // namespace hostlib::record_pool
