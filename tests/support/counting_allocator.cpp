/*
 * Replaces the global new and delete so that tests can count allocations, follow the bytes held
 * and make chosen allocations fail. The new operators end in Allocate, which first asks Failing,
 * then counts, then lets Hold add the block to the live bytes; the delete operators end in
 * Release, which takes it off again. The state is in atomics because several threads may allocate
 * at once.
 */
#include "tests/support/counting_allocator.h"

#include <malloc.h>  // the held size of an allocation: malloc_usable_size, _msize

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// These atomics are constant-initialised, so they are ready for allocations made by other files'
// static initialisers before main.
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
std::atomic<bool> failNothrow{false};
std::atomic<std::size_t> largest{0};
// The allocations still to pass before one fails (0: none fails), and
// whether every later one fails too.
std::atomic<long> untilFailure{0};
std::atomic<bool> failEvery{false};
std::atomic<long> failed{0};

// True when this allocation is to fail.
bool Failing() {
    // With 3 stored, two allocations pass (3 to 2, 2 to 1) and the third finds 1 and fails. It
    // then leaves 0, after which none fails, unless failEvery keeps it at 1.
    long left = untilFailure.load(std::memory_order_relaxed);
    while (left > 0) {
        if (left == 1 && failEvery.load(std::memory_order_relaxed)) {
            failed.fetch_add(1, std::memory_order_relaxed);
            return true;  // stays at 1: every later one fails too
        }
        // When another thread changed the count first, the exchange fails and reloads left, and
        // the loop decides again from the new value.
        if (untilFailure.compare_exchange_weak(left, left - 1)) {
            if (left == 1) {
                failed.fetch_add(1, std::memory_order_relaxed);
                return true;
            }
            return false;
        }
    }
    return false;
}

// Bytes held, as the allocator rounds them, at any time and at most since
// the last ResetPeak.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Asks the allocator for the block's real size, which may exceed the request. Hold and Release
// both use it, so what is added for a block is what is later subtracted.
std::size_t HeldSize(void* storage) {
#if defined(_WIN32)
    return _msize(storage);
#else
    return malloc_usable_size(storage);
#endif
}

void Release(void* storage) {
    if (storage != nullptr) {
        // The size has to be read before free, after which the block may no longer be asked about.
        liveBytes.fetch_sub(static_cast<long long>(HeldSize(storage)), std::memory_order_relaxed);
        std::free(storage);
    }
}

void* Hold(void* storage) {
    if (storage != nullptr) {
        // fetch_add answers the total before the addition, so the size is added once more: 100
        // held and a block of 24 give 124.
        const long long live = liveBytes.fetch_add(static_cast<long long>(HeldSize(storage)),
                                                   std::memory_order_relaxed) +
                               static_cast<long long>(HeldSize(storage));
        long long peak = peakBytes.load(std::memory_order_relaxed);
        // Raises the peak only. A failed exchange reloads peak, so the loop ends once another
        // thread has stored one as high.
        while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return storage;
}

void* Allocate(std::size_t size) {
    // Comes before the counting, so an allocation made to fail is not counted, and failing works
    // with counting off.
    if (Failing()) {
        return nullptr;
    }
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        std::size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may answer null, which operator new would take for a failure, so a request for 0
    // bytes asks for 1.
    return Hold(std::malloc(size == 0 ? 1 : size));
}

}  // namespace

namespace counting_allocator {

long Allocations() { return allocations.load(); }
std::size_t LargestAllocation() { return largest.load(); }
long long LiveBytes() { return liveBytes.load(); }
long long PeakBytes() { return peakBytes.load(); }
// Starts from what is held now, not 0: with 500 bytes held, 200 more give a peak of 700.
void ResetPeak() { peakBytes.store(liveBytes.load()); }
void Reset() {
    allocations.store(0);
    largest.store(0);
}
void Count(bool on) { counting.store(on); }
void FailNothrow(bool on) { failNothrow.store(on); }
void FailAllocation(long nth, bool every) {
    // Disarmed while the other two are set and armed last, so the new countdown runs with its own
    // failEvery. Since failed is cleared here, read FailedAllocations before ending the failing
    // with another call.
    untilFailure.store(0);
    failed.store(0);
    failEvery.store(every);
    untilFailure.store(nth > 0 ? nth : 0);
}
long FailedAllocations() { return failed.load(); }

}  // namespace counting_allocator

void* operator new(std::size_t size) {
    if (void* storage = Allocate(size)) {
        return storage;
    }
    throw std::bad_alloc();
}

// Forwards to the single form, so an array counts as one allocation.
void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Refused before Allocate, so it is neither counted nor uses up a step of FailAllocation's
    // countdown.
    if (failNothrow.load()) {
        return nullptr;
    }
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* storage) noexcept { Release(storage); }
void operator delete[](void* storage) noexcept { Release(storage); }
// The size passed in is not needed, as Release asks the allocator.
void operator delete(void* storage, std::size_t) noexcept { Release(storage); }
void operator delete[](void* storage, std::size_t) noexcept { Release(storage); }
void operator delete(void* storage, const std::nothrow_t&) noexcept { Release(storage); }
void operator delete[](void* storage, const std::nothrow_t&) noexcept { Release(storage); }
