// The image's load configuration, which the loader finds under the name
// _load_config_used: it names the stack cookie (stack_cookie.cpp), the table
// of safe exception handlers that the linker makes (/SAFESEH), which holds
// none, as no binary of this build has an exception handler, and what
// Control Flow Guard needs (/guard:cf): the pointer to the check that every
// indirect call goes through, and the tables of valid call targets and
// their flags, which the linker makes.
#include <stddef.h>
#include <stdint.h>
#include <windows.h>

extern "C" {

extern UINT_PTR __security_cookie;
// Linker-defined: the tables, their lengths as the addresses of symbols, and
// the guard flags the linker chose.
extern const void* const __safe_se_handler_table[];
extern const char __safe_se_handler_count;
extern const void* const __guard_fids_table[];
extern const char __guard_fids_count;
extern const char __guard_flags;
extern const void* const __guard_iat_table[];
extern const char __guard_iat_count;
extern const void* const __guard_longjmp_table[];
extern const char __guard_longjmp_count;

// The check the compiler calls before each indirect call, with the target in
// ECX. Until a loader that enforces the guard replaces the pointer with its
// own check, every target passes.
void __fastcall _guard_check_icall_nop(uintptr_t /*target*/) {}

// Read only, as the compiler's own runtime keeps it: a loader that enforces
// the guard writes it once, before the image's code runs.
#pragma section(".00cfg", read)
extern __declspec(allocate(".00cfg")) void(__fastcall* const __guard_check_icall_fptr)(uintptr_t) =
    _guard_check_icall_nop;

}  // extern "C"

namespace {

// The platform's 32-bit load configuration up to the long-jump targets (the
// headers here know only its first 72 bytes), with its addresses as
// pointers, so that the linker fills them in and no code has to run before
// the loader reads it.
struct LoadConfiguration {
    DWORD size;
    DWORD unusedFields[14];
    const void* securityCookie;
    const void* safeHandlerTable;
    const void* safeHandlerCount;
    const void* guardCheckFunctionPointer;
    const void* guardDispatchFunctionPointer;  // 64-bit targets only
    const void* guardFunctionTable;
    const void* guardFunctionCount;
    const void* guardFlags;
    DWORD codeIntegrity[3];
    const void* guardIatTable;
    const void* guardIatCount;
    const void* guardLongJumpTable;
    const void* guardLongJumpCount;
};
static_assert(offsetof(LoadConfiguration, securityCookie) ==
                  offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SecurityCookie),
              "the cookie's address lies where the loader reads it");
static_assert(offsetof(LoadConfiguration, safeHandlerCount) ==
                  offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SEHandlerCount),
              "the handler table lies where the loader reads it");
static_assert(offsetof(LoadConfiguration, guardCheckFunctionPointer) ==
                  sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
              "the guard's fields follow the handler table");
static_assert(offsetof(LoadConfiguration, guardFlags) == 88, "GuardFlags lies at 88");
static_assert(offsetof(LoadConfiguration, guardLongJumpCount) == 116,
              "GuardLongJumpTargetCount lies at 116");
static_assert(sizeof(LoadConfiguration) == 120, "the load configuration is 120 bytes");

}  // namespace

extern "C" const LoadConfiguration _load_config_used = {sizeof(LoadConfiguration),
                                                        {},
                                                        &__security_cookie,
                                                        __safe_se_handler_table,
                                                        &__safe_se_handler_count,
                                                        &__guard_check_icall_fptr,
                                                        nullptr,
                                                        __guard_fids_table,
                                                        &__guard_fids_count,
                                                        &__guard_flags,
                                                        {},
                                                        __guard_iat_table,
                                                        &__guard_iat_count,
                                                        __guard_longjmp_table,
                                                        &__guard_longjmp_count};
