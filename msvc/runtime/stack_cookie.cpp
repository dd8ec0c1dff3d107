// The stack cookie that the compiler's guarded functions (/GS) store below
// their local arrays on entry and compare on return, its check and its
// set-up. The load configuration (load_config.cpp) names the cookie, so that
// a loader that sets cookies itself finds it.
#include "msvc/runtime/stack_cookie.h"

#include <intrin.h>
#include <windows.h>

namespace {

// The value the compiler's convention gives a cookie not yet set up. A
// loader sets up a cookie it finds still holding it; one that differs was
// set by the loader already.
constexpr UINT_PTR defaultCookie = 0xBB40E64E;

}  // namespace

extern "C" {

// Linker-defined: the image's own load address, different in each process
// where the image is relocated (/DYNAMICBASE).
extern const IMAGE_DOS_HEADER __ImageBase;

UINT_PTR __security_cookie = defaultCookie;

MSVC_RUNTIME_UNGUARDED void __cdecl __security_init_cookie() {
    if (__security_cookie != defaultCookie && __security_cookie != 0) {
        return;
    }
    // No source of this is secret; together they differ in each process and
    // each start: the time-stamp counter, and where the image and the stack lie.
    const unsigned long long ticks = __rdtsc();
    int stackMarker = 0;
    UINT_PTR cookie = static_cast<UINT_PTR>(ticks) ^ static_cast<UINT_PTR>(ticks >> 32);
    cookie ^= reinterpret_cast<UINT_PTR>(&__ImageBase);
    cookie ^= reinterpret_cast<UINT_PTR>(&stackMarker) << 12;
    // A cookie with a zero high half is easier to write with a string
    // overflow; the default value would be taken for one not set up.
    if ((cookie & 0xFFFF0000U) == 0) {
        cookie |= (cookie | 0x4711U) << 16;
    }
    if (cookie == defaultCookie) {
        cookie = defaultCookie + 1;
    }
    __security_cookie = cookie;
}

// A guarded function's cookie was overwritten: its stack is corrupt, so the
// process ends at once, without unwinding or running anything of its own.
MSVC_RUNTIME_UNGUARDED __declspec(noreturn) void __cdecl __report_gsfailure() {
    __fastfail(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
}

// Called on return from each guarded function with the cookie it stored.
MSVC_RUNTIME_UNGUARDED void __fastcall __security_check_cookie(UINT_PTR cookie) {
    if (cookie != __security_cookie) {
        __report_gsfailure();
    }
}

}  // extern "C"
