// A program that checks the runtime's stack cookie from inside: it was set
// up before the program ran, and a guarded function whose cookie is
// overwritten ends the process instead of returning. Exit codes, read by
// check_stack_cookie.cmake: 2 the cookie still holds its default value, 3 the
// overrun returned; the process dies of the overrun when all is well.
#include <windows.h>

#include "msvc/runtime/program.h"

extern "C" UINT_PTR __security_cookie;

namespace {

// Writes count bytes into an 8-byte array: with 12, the array and the word
// right above it, where the compiler keeps the cookie (and not the return
// address or the exception handlers further up, which would crash the
// program whether or not the cookie is checked). The writes go
// through a pointer read back from volatile storage, so the compiler can
// neither see the overrun nor drop the writes.
__declspec(noinline) void Overrun(const volatile int* count) {
    char buffer[8];
    volatile char* volatile target = buffer;
    for (int i = 0; i < *count; ++i) {
        target[i] = 'x';
    }
}

}  // namespace

int msvc_runtime::ProgramMain() {
    if (__security_cookie == 0xBB40E64E) {
        return 2;
    }
    const volatile int count = 12;
    Overrun(&count);
    return 3;
}
