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
    Node* next;
    std::size_t size;
    std::uint32_t hash;

    const void* Bytes() const { return this + 1; }
};

// Pointers published once and read without a lock. The compilers of every
// build (GCC, clang and clang-cl) take the GNU builtins; Microsoft's own
// compiler takes its interlocked intrinsics.
#if defined(__GNUC__) || defined(__clang__)
template <typename T>
T* Load(T* const& slot) {
    return __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
}
template <typename T>
void Store(T*& slot, T* value) {
    __atomic_store_n(&slot, value, __ATOMIC_RELEASE);
}
// Replaces expected by desired in slot; false (and slot unchanged) when
// slot no longer holds expected.
template <typename T>
bool Replace(T*& slot, T* expected, T* desired) {
    return __atomic_compare_exchange_n(&slot, &expected, desired, false, __ATOMIC_ACQ_REL,
                                       __ATOMIC_ACQUIRE);
}
#else
template <typename T>
T* Load(T* const& slot) {
    return static_cast<T*>(_InterlockedCompareExchangePointer(
        reinterpret_cast<void* volatile*>(const_cast<T**>(&slot)), nullptr, nullptr));
}
template <typename T>
void Store(T*& slot, T* value) {
    _InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&slot), value);
}
template <typename T>
bool Replace(T*& slot, T* expected, T* desired) {
    return _InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&slot), desired,
                                              expected) == expected;
}
#endif

constexpr std::uint32_t kBucketCount = 1024;
constexpr unsigned kMemoCount = 16;

// Zero-initialised before any code runs, in every build: no constructor.
Node* buckets[kBucketCount];
Node* memos[kMemoCount];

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

bool Holds(const Node* node, const void* bytes, std::size_t size, std::uint32_t hash) {
    return node->hash == hash && node->size == size && std::memcmp(node->Bytes(), bytes, size) == 0;
}

// The first node from `from` up to (not including) `end` that holds the bytes.
const Node* FindIn(const Node* from, const Node* end, const void* bytes, std::size_t size,
                   std::uint32_t hash) {
    for (const Node* node = from; node != end; node = node->next) {
        if (Holds(node, bytes, size, hash)) {
            return node;
        }
    }
    return nullptr;
}

const Node* InternNode(const void* bytes, std::size_t size) {
    const std::uint32_t hash = HashOf(bytes, size);
    Node*& bucket = buckets[hash % kBucketCount];
    Node* head = Load(bucket);
    if (const Node* found = FindIn(head, nullptr, bytes, size, hash)) {
        return found;
    }
    void* storage = ::operator new[](sizeof(Node) + size, std::nothrow);
    if (storage == nullptr) {
        return nullptr;
    }
    // A Node is trivial: the storage holds one once its fields are written.
    auto* node = static_cast<Node*>(storage);
    node->next = head;
    node->size = size;
    node->hash = hash;
    std::memcpy(node + 1, bytes, size);
    // Another thread may have published records since head was read: only
    // those are searched again before the next try.
    while (!Replace(bucket, head, node)) {
        Node* const newer = Load(bucket);
        if (const Node* found = FindIn(newer, head, bytes, size, hash)) {
            ::operator delete[](storage);
            return found;
        }
        head = newer;
        node->next = head;
    }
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

const void* InternBytes(const void* bytes, std::size_t size, unsigned hint) {
    Node*& memo = memos[hint % kMemoCount];
    const Node* last = Load(memo);
    if (last != nullptr && last->size == size && std::memcmp(last->Bytes(), bytes, size) == 0) {
        return last->Bytes();
    }
    const Node* node = InternNode(bytes, size);
    if (node == nullptr) {
        return nullptr;
    }
    Store(memo, const_cast<Node*>(node));
    return node->Bytes();
}

const ChildCreation* Intern(const ChildCreation& record) {
    ChildCreation kept = record;
    ClearTypePadding(kept.childType);
    return static_cast<const ChildCreation*>(
        InternBytes(&kept, sizeof kept, static_cast<unsigned>(record.slotIndex)));
}

const ChannelType* Intern(const ChannelType& record) {
    ChannelType kept = record;
    ClearTypePadding(kept);
    // Past the hints of slot indices, which are small.
    return static_cast<const ChannelType*>(InternBytes(&kept, sizeof kept, kMemoCount - 1));
}

const ChannelType* DefaultType() { return &defaultType; }

}  // namespace hostlib::record_pool
