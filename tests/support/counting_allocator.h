// A replacement of the global allocation functions for the test program,
// which counts allocations while asked to and can make the nothrow form fail.
// It sees the module's allocations only where the module shares the
// program's allocator (the native build).
#pragma once

#include <cstddef>

namespace counting_allocator {

// Allocations of any form made since the last Reset.
long Allocations();
// The size of the largest counted allocation since the last Reset.
std::size_t LargestAllocation();
// Bytes the program's allocations hold now, and the most they held since the
// last ResetPeak (counted always, whether counting is on or not).
long long LiveBytes();
long long PeakBytes();
void ResetPeak();
void Reset();
// While true, every allocation is counted.
void Count(bool on);
// While true, operator new(size, nothrow) answers null.
void FailNothrow(bool on);
// From now on the nth allocation of any form (1: the next) fails, as does
// every one after it when every is true: operator new throws
// std::bad_alloc, the nothrow form answers null. 0 ends the failing.
void FailAllocation(long nth, bool every);
// Allocations that failed since FailAllocation was last called.
long FailedAllocations();

// Counts allocations within its lifetime.
class Scope {
public:
    Scope() {
        Reset();
        Count(true);
    }
    ~Scope() { Count(false); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// True when the module's allocations reach the program's allocation functions.
constexpr bool SeesModuleAllocations() {
#if defined(_WIN32)
    return false;
#else
    return true;
#endif
}

}  // namespace counting_allocator
