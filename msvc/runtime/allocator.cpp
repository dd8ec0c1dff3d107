// The global allocation functions of each binary of the MSVC-ABI build: the
// process heap, through KERNEL32.dll, rather than a C runtime DLL. Linked into
// every binary, so that storage a binary takes is given back by the same
// binary's code (InitDLL and the module's deleting destructor), and no C
// runtime has to be shipped beside the module.
#include <windows.h>

#include <new>

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    // A request of zero bytes must still answer a unique pointer.
    return HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* storage) noexcept {
    if (storage != nullptr) {
        HeapFree(GetProcessHeap(), 0, storage);
    }
}

void operator delete(void* storage, size_t) noexcept { operator delete(storage); }

void operator delete[](void* storage) noexcept { operator delete(storage); }

void operator delete[](void* storage, size_t) noexcept { operator delete(storage); }
