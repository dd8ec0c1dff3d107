#include "hostlib/record_pool.h"

#include <cstdint>
#include <cstring>
#include <new>

#if !defined(__GNUC__) && !defined(__clang__)
#include <intrin.h>
#endif

namespace hostlib::record_pool {

namespace {

// One stored record: its size and hash, the record its pool made before it,
// then its bytes.
struct alignas(8) Node {
    std::uint32_t size;
    std::uint32_t hash;
    const Node* older;

    const void* Bytes() const { return this + 1; }
};

// The memos are read without the lock, so they are published and read as
// atomics; the compilers of every build (GCC, clang and clang-cl) take the
// GNU builtins, Microsoft's own compiler its interlocked intrinsics.
#if defined(__GNUC__) || defined(__clang__)
const Node* LoadMemo(const Node* const& slot) { return __atomic_load_n(&slot, __ATOMIC_ACQUIRE); }
void StoreMemo(const Node*& slot, const Node* node) {
    __atomic_store_n(&slot, node, __ATOMIC_RELEASE);
}
bool TryLock(long& lock) { return __atomic_exchange_n(&lock, 1L, __ATOMIC_ACQUIRE) == 0; }
void Unlock(long& lock) { __atomic_store_n(&lock, 0L, __ATOMIC_RELEASE); }
#else
const Node* LoadMemo(const Node* const& slot) {
    return static_cast<const Node*>(_InterlockedCompareExchangePointer(
        reinterpret_cast<void* volatile*>(const_cast<const Node**>(&slot)), nullptr, nullptr));
}
void StoreMemo(const Node*& slot, const Node* node) {
    _InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&slot), const_cast<Node*>(node));
}
bool TryLock(long& lock) { return _InterlockedExchange(&lock, 1) == 0; }
void Unlock(long& lock) { _InterlockedExchange(&lock, 0); }
#endif

}  // namespace

// The table: open addressing over a power of two of slots, at most half
// full, grown by doubling; and, newest first, every record it holds. The
// shared pool is zero before any code runs, in every build: no constructor.
struct Pool {
    long lock;
    const Node** slots;
    std::size_t capacity;  // 0 until the first record
    std::size_t count;
    std::size_t bytes;  // the records' storage and the table's
    const Node* newest;
    const Node* memos[kMemoCount];
};

namespace {

Pool shared;
const Node* steps[kStepCount];  // each a record of the shared pool: its bytes are the step

Pool& PoolOf(Pool* pool) { return pool != nullptr ? *pool : shared; }

// Holds a pool's lock for its lifetime. The work under it is a few
// compares, so a waiting thread spins.
class Locked {
public:
    explicit Locked(Pool& pool) : pool_(pool) {
        while (!TryLock(pool_.lock)) {
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { Unlock(pool_.lock); }

private:
    Pool& pool_;
};

// FNV-1a over 32-bit words, then the bytes that do not fill a word.
std::uint32_t HashOf(const void* bytes, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(size);
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, at + i, sizeof word);
        hash = (hash ^ word) * 16777619u;
    }
    for (; i < size; ++i) {
        hash = (hash ^ at[i]) * 16777619u;
    }
    return hash ^ (hash >> 15);
}

bool Holds(const Node* node, const void* bytes, std::size_t size) {
    return node->size == size && std::memcmp(node->Bytes(), bytes, size) == 0;
}

// The slot of the node that holds the bytes, or of the empty slot where it
// belongs. The table has room.
const Node** SlotFor(Pool& pool, const void* bytes, std::size_t size, std::uint32_t hash) {
    const std::size_t mask = pool.capacity - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Node* node = pool.slots[at];
        if (node == nullptr || (node->hash == hash && Holds(node, bytes, size))) {
            return &pool.slots[at];
        }
    }
}

// What a slot of the table takes: one pointer.
constexpr std::size_t kSlotSize = sizeof(void*);

// Gives the table capacity slots (a power of two, above 0, room for every
// record at most half full). False when no storage can be had: the table
// stays as it was.
bool Rehash(Pool& pool, std::size_t capacity) {
    auto** slots = new (std::nothrow) const Node*[capacity];
    if (slots == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < capacity; ++i) {
        slots[i] = nullptr;
    }
    const Node** old = pool.slots;
    pool.bytes = pool.bytes + capacity * kSlotSize - pool.capacity * kSlotSize;
    pool.slots = slots;
    pool.capacity = capacity;
    for (const Node* node = pool.newest; node != nullptr; node = node->older) {
        *SlotFor(pool, node->Bytes(), node->size, node->hash) = node;
    }
    delete[] old;
    return true;
}

// Doubles the table (or makes its first one). False when no storage can be had.
bool Grow(Pool& pool) {
    if (pool.capacity > static_cast<std::size_t>(-1) / 4 / kSlotSize) {
        return false;
    }
    return Rehash(pool, pool.capacity == 0 ? 256 : pool.capacity * 2);
}

// Frees the table of a pool that holds no records.
void FreeTable(Pool& pool) {
    delete[] pool.slots;
    pool.bytes -= pool.capacity * kSlotSize;
    pool.slots = nullptr;
    pool.capacity = 0;
}

const Node* InternNode(Pool& pool, const void* bytes, std::size_t size) {
    // Records are small; a size past 32 bits is no record.
    if (size > 0xFFFFFFFFu - sizeof(Node)) {
        return nullptr;
    }
    const std::uint32_t hash = HashOf(bytes, size);
    const Locked locked(pool);
    if ((pool.count + 1) * 2 > pool.capacity && !Grow(pool)) {
        return nullptr;
    }
    const Node** slot = SlotFor(pool, bytes, size, hash);
    if (*slot != nullptr) {
        return *slot;
    }
    void* storage = ::operator new[](sizeof(Node) + size, std::nothrow);
    if (storage == nullptr) {
        return nullptr;
    }
    // A Node is trivial: the storage holds one once its fields are written.
    auto* node = static_cast<Node*>(storage);
    node->size = static_cast<std::uint32_t>(size);
    node->hash = hash;
    node->older = pool.newest;
    std::memcpy(node + 1, bytes, size);
    *slot = node;
    pool.newest = node;
    ++pool.count;
    pool.bytes += sizeof(Node) + size;
    return node;
}

// Takes node out of the table, moving back the nodes after it in its run
// so that every lookup still finds them, and frees it.
void Remove(Pool& pool, const Node* node) {
    const std::size_t mask = pool.capacity - 1;
    std::size_t hole =
        static_cast<std::size_t>(SlotFor(pool, node->Bytes(), node->size, node->hash) - pool.slots);
    pool.slots[hole] = nullptr;
    for (std::size_t at = (hole + 1) & mask; pool.slots[at] != nullptr; at = (at + 1) & mask) {
        const std::size_t home = pool.slots[at]->hash & mask;
        // The node at `at` may fill the hole unless its home lies after the
        // hole, up to `at`, going round the table.
        const bool homeAfterHole =
            hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (!homeAfterHole) {
            pool.slots[hole] = pool.slots[at];
            pool.slots[at] = nullptr;
            hole = at;
        }
    }
    --pool.count;
    pool.bytes -= sizeof(Node) + node->size;
    ::operator delete[](const_cast<Node*>(node));
}

static_assert(offsetof(ChildCreation, slotIndex) == sizeof(ChannelType), "no gap after the type");

void ClearTypePadding(ChannelType& type) {
    std::memset(reinterpret_cast<unsigned char*>(&type) + kTypeBytes, 0,
                sizeof(ChannelType) - kTypeBytes);
}

const ChannelType defaultType;

// InternBytes into pool.
const void* InternInto(Pool& pool, const void* bytes, std::size_t size, unsigned memo) {
    const Node*& memoSlot = pool.memos[memo % kMemoCount];
    const Node* last = LoadMemo(memoSlot);
    if (last != nullptr && Holds(last, bytes, size)) {
        return last->Bytes();
    }
    const Node* node = InternNode(pool, bytes, size);
    if (node == nullptr) {
        return nullptr;
    }
    StoreMemo(memoSlot, node);
    return node->Bytes();
}

// Whether kept, a name of length characters (at most kLongestName) and
// its NUL, is name as a channel keeps it: cut to kLongestName characters.
// name is read no further than its NUL.
bool SameName(const char* kept, std::size_t length, const char* name) {
    if (std::strcmp(kept, name) == 0) {
        return true;
    }
    if (length != kLongestName) {
        return false;
    }
    // A longer name was kept cut: only its first kLongestName characters count.
    for (std::size_t i = 0; i < length; ++i) {
        if (kept[i] != name[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

const void* InternBytes(const void* bytes, std::size_t size, unsigned memo) {
    return InternInto(shared, bytes, size, memo);
}

const ChildCreation* Intern(const ChildCreation& record) {
    ChildCreation kept = record;
    ClearTypePadding(kept.childType);
    return static_cast<const ChildCreation*>(InternBytes(
        &kept, sizeof kept, kSlotRecordMemo + (static_cast<unsigned>(record.slotIndex) & 7u)));
}

const ChannelType* Intern(const ChannelType& record) {
    ChannelType kept = record;
    ClearTypePadding(kept);
    return static_cast<const ChannelType*>(InternBytes(&kept, sizeof kept, kTypeRecordMemo));
}

const char* InternName(Pool* pool, const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return "";
    }
    Pool& into = PoolOf(pool);
    // Channels of a type mostly bear one name: the last is recognised
    // without a copy.
    const Node* last = LoadMemo(into.memos[kNameMemo]);
    if (last != nullptr &&
        SameName(static_cast<const char*>(last->Bytes()), last->size - 1, name)) {
        return static_cast<const char*>(last->Bytes());
    }
    char text[kLongestName + 1] = {};
    std::size_t length = 0;
    for (; length < kLongestName && name[length] != '\0'; ++length) {
        text[length] = name[length];
    }
    return static_cast<const char*>(InternInto(into, text, length + 1, kNameMemo));
}

Pool* NewPool() { return new (std::nothrow) Pool(); }

void DeletePool(Pool* pool) {
    if (pool == nullptr) {
        return;
    }
    for (const Node* node = pool->newest; node != nullptr;) {
        const Node* older = node->older;
        ::operator delete[](const_cast<Node*>(node));
        node = older;
    }
    delete[] pool->slots;
    delete pool;
}

Mark MarkOf(Pool* pool) {
    Pool& of = PoolOf(pool);
    const Locked locked(of);
    return {of.newest, of.capacity};
}

void Rollback(Pool* pool, Mark mark) {
    Pool& of = PoolOf(pool);
    const Locked locked(of);
    // A pool with records has a table.
    while (of.newest != nullptr && of.newest != mark.newest && of.slots != nullptr) {
        const Node* node = of.newest;
        of.newest = node->older;
        Remove(of, node);
    }
    if (mark.capacity == 0 && of.newest == nullptr) {
        FreeTable(of);
    } else if (mark.capacity > 0 && mark.capacity < of.capacity) {
        Rehash(of, mark.capacity);
    }
    // A memo may name a record just freed.
    for (const Node*& memo : of.memos) {
        StoreMemo(memo, nullptr);
    }
}

std::size_t HeldBytes(const Pool* pool) {
    Pool& of = PoolOf(const_cast<Pool*>(pool));
    const Locked locked(of);
    return of.bytes;
}

std::size_t RecordCount(const Pool* pool) {
    Pool& of = PoolOf(const_cast<Pool*>(pool));
    const Locked locked(of);
    return of.count;
}

const ChannelType* DefaultType() { return &defaultType; }

bool SameRecord(const ChannelType& kept, const ChannelType& record) {
    return std::memcmp(&kept, &record, kTypeBytes) == 0;
}

const void* Recall(unsigned memo) {
    const Node* step = LoadMemo(steps[memo % kStepCount]);
    return step != nullptr ? step->Bytes() : nullptr;
}

void Remember(unsigned memo, const void* step) {
    StoreMemo(steps[memo % kStepCount],
              step != nullptr ? static_cast<const Node*>(step) - 1 : nullptr);
}

}  // namespace hostlib::record_pool
