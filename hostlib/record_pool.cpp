#include "hostlib/record_pool.h"

#include <cstdint>
#include <cstring>
#include <new>

#if !defined(__GNUC__) && !defined(__clang__)
#include <intrin.h>
#endif

namespace hostlib::record_pool {

namespace {

// One stored record: its size and hash, then its bytes.
struct alignas(8) Node {
    std::size_t size;
    std::uint32_t hash;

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

// The table: open addressing over a power of two of slots, at most half
// full, grown by doubling. Everything is zero before any code runs, in
// every build: no constructor.
struct Table {
    long lock;
    const Node** slots;
    std::size_t capacity;  // 0 until the first record
    std::size_t count;
};
Table table;
const Node* memos[kMemoCount];
const Node* steps[kStepCount];  // each a pool record: its bytes are the step

// Holds the pool's lock for its lifetime. The work under it is a few
// compares, so a waiting thread spins.
class Locked {
public:
    Locked() {
        while (!TryLock(table.lock)) {
        }
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { Unlock(table.lock); }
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
const Node** SlotFor(const void* bytes, std::size_t size, std::uint32_t hash) {
    const std::size_t mask = table.capacity - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Node* node = table.slots[at];
        if (node == nullptr || (node->hash == hash && Holds(node, bytes, size))) {
            return &table.slots[at];
        }
    }
}

// Doubles the table (or makes its first one). False when no storage can be had.
bool Grow() {
    const std::size_t capacity = table.capacity == 0 ? 256 : table.capacity * 2;
    auto** slots = new (std::nothrow) const Node*[capacity];
    if (slots == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < capacity; ++i) {
        slots[i] = nullptr;
    }
    const Node** old = table.slots;
    const std::size_t oldCapacity = table.capacity;
    table.slots = slots;
    table.capacity = capacity;
    for (std::size_t i = 0; i < oldCapacity; ++i) {
        if (const Node* node = old[i]) {
            *SlotFor(node->Bytes(), node->size, node->hash) = node;
        }
    }
    delete[] old;
    return true;
}

const Node* InternNode(const void* bytes, std::size_t size) {
    const std::uint32_t hash = HashOf(bytes, size);
    const Locked locked;
    if ((table.count + 1) * 2 > table.capacity && !Grow()) {
        return nullptr;
    }
    const Node** slot = SlotFor(bytes, size, hash);
    if (*slot != nullptr) {
        return *slot;
    }
    void* storage = ::operator new[](sizeof(Node) + size, std::nothrow);
    if (storage == nullptr) {
        return nullptr;
    }
    // A Node is trivial: the storage holds one once its fields are written.
    auto* node = static_cast<Node*>(storage);
    node->size = size;
    node->hash = hash;
    std::memcpy(node + 1, bytes, size);
    *slot = node;
    ++table.count;
    return node;
}

// A ChannelType's only padding follows hostFlag; so does that of a
// ChildCreation's first member, a ChannelType. Both are zeroed in the copy
// that is compared and kept.
constexpr std::size_t kTypeBytes = offsetof(ChannelType, hostFlag) + 1;
static_assert(offsetof(ChildCreation, slotIndex) == sizeof(ChannelType), "no gap after the type");

void ClearTypePadding(ChannelType& type) {
    std::memset(reinterpret_cast<unsigned char*>(&type) + kTypeBytes, 0,
                sizeof(ChannelType) - kTypeBytes);
}

const ChannelType defaultType;

}  // namespace

const void* InternBytes(const void* bytes, std::size_t size, unsigned memo) {
    const Node*& memoSlot = memos[memo % kMemoCount];
    const Node* last = LoadMemo(memoSlot);
    if (last != nullptr && Holds(last, bytes, size)) {
        return last->Bytes();
    }
    const Node* node = InternNode(bytes, size);
    if (node == nullptr) {
        return nullptr;
    }
    StoreMemo(memoSlot, node);
    return node->Bytes();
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

const char* InternText(const char* text) {
    if (text[0] == '\0') {
        return "";
    }
    return static_cast<const char*>(InternBytes(text, std::strlen(text) + 1, kNameMemo));
}

const ChannelType* DefaultType() { return &defaultType; }

bool SameRecord(const ChildCreation& kept, const ChildCreation& record) {
    const auto* a = reinterpret_cast<const unsigned char*>(&kept);
    const auto* b = reinterpret_cast<const unsigned char*>(&record);
    constexpr std::size_t kRest = sizeof(ChannelType);
    return std::memcmp(a + kRest, b + kRest, sizeof(ChildCreation) - kRest) == 0 &&
           std::memcmp(a, b, kTypeBytes) == 0;
}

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
