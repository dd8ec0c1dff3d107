#include "refhost/record_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace refhost::record_pool {

namespace {

// A ChannelType's only padding follows hostFlag; so does a ChildCreation's,
// whose first member is a ChannelType. Those bytes are never compared.
constexpr std::size_t kTypeBytes = offsetof(ChannelType, hostFlag) + 1;
constexpr std::size_t kAfterType = sizeof(ChannelType);
static_assert(offsetof(ChildCreation, slotIndex) == kAfterType, "no gap after the type");

bool SameBytes(const void* a, const void* b, std::size_t from, std::size_t to) {
    return std::memcmp(static_cast<const char*>(a) + from, static_cast<const char*>(b) + from,
                       to - from) == 0;
}

// FNV-1a in 64 bits, also where std::size_t is 32 bits wide.
std::size_t HashBytes(const void* data, std::size_t from, std::size_t to, std::uint64_t hash) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = from; i < to; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

constexpr std::uint64_t kHashSeed = 1469598103934665603ull;

struct TypeKey {
    std::size_t operator()(const ChannelType& r) const {
        return HashBytes(&r, 0, kTypeBytes, kHashSeed);
    }
    bool operator()(const ChannelType& a, const ChannelType& b) const {
        return SameBytes(&a, &b, 0, kTypeBytes);
    }
};

struct DeclarationKey {
    std::size_t operator()(const ChildCreation& r) const {
        return HashBytes(&r, kAfterType, sizeof r, HashBytes(&r, 0, kTypeBytes, kHashSeed));
    }
    bool operator()(const ChildCreation& a, const ChildCreation& b) const {
        return SameBytes(&a, &b, 0, kTypeBytes) && SameBytes(&a, &b, kAfterType, sizeof a);
    }
};

// A channel type's constructor declares the same records in the same slots
// every time, so the last record seen for each slot index is tried before
// the hash table.
constexpr std::size_t kRecentSlots = 16;

// The recent records are read without the lock: a record is never changed
// once stored, so a pointer to it is all a reader needs to see published.
struct Pool {
    std::mutex mutex;
    std::unordered_set<ChildCreation, DeclarationKey, DeclarationKey> declarations;
    std::unordered_set<ChannelType, TypeKey, TypeKey> types;
    std::atomic<const ChildCreation*> recentDeclarations[kRecentSlots] = {};
    std::atomic<const ChannelType*> recentType{nullptr};
};

// Never destroyed, so that channels which outlive static destruction still
// point at live records; the elements of an unordered_set never move.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

const ChildCreation* Intern(const ChildCreation& record) {
    Pool& pool = ThePool();
    std::atomic<const ChildCreation*>& recent =
        pool.recentDeclarations[static_cast<std::uint32_t>(record.slotIndex) % kRecentSlots];
    const ChildCreation* last = recent.load(std::memory_order_acquire);
    if (last != nullptr && DeclarationKey()(*last, record)) {
        return last;
    }
    const std::lock_guard<std::mutex> lock(pool.mutex);
    const ChildCreation* stored = &*pool.declarations.insert(record).first;
    recent.store(stored, std::memory_order_release);
    return stored;
}

const ChannelType* Intern(const ChannelType& record) {
    Pool& pool = ThePool();
    const ChannelType* last = pool.recentType.load(std::memory_order_acquire);
    if (last != nullptr && TypeKey()(*last, record)) {
        return last;
    }
    const std::lock_guard<std::mutex> lock(pool.mutex);
    const ChannelType* stored = &*pool.types.insert(record).first;
    pool.recentType.store(stored, std::memory_order_release);
    return stored;
}

const ChannelType* DefaultType() {
    static const ChannelType* const kDefault = Intern(ChannelType());
    return kDefault;
}

}  // namespace refhost::record_pool
