// The stack cookie of the functions the compiler guards (/GS): set up once
// by each entry point, before any guarded function runs.
#ifndef HOST_PLATFORM_MSVC_RUNTIME_STACK_COOKIE_H
#define HOST_PLATFORM_MSVC_RUNTIME_STACK_COOKIE_H

// Marks a function the compiler must not guard: one that sets the cookie up
// would otherwise find its own cookie changed on return.
#if defined(__clang__)
#define MSVC_RUNTIME_UNGUARDED __attribute__((no_stack_protector))
#else
#define MSVC_RUNTIME_UNGUARDED __declspec(safebuffers)
#endif

extern "C" {

// Called by the entry points (dll_entry.cpp, exe_entry.cpp) first, before
// the static initializers. Leaves a cookie that the loader has already set
// as it is; otherwise draws one that differs from the default value.
void __cdecl __security_init_cookie();

}  // extern "C"

#endif  // HOST_PLATFORM_MSVC_RUNTIME_STACK_COOKIE_H
