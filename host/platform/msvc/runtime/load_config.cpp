// The image's load configuration, which the loader finds under the name
// _load_config_used: it names the stack cookie (stack_cookie.cpp) and the
// table of safe exception handlers that the linker makes (/SAFESEH), which
// holds none, as no binary of this build has an exception handler.
#include <stddef.h>
#include <windows.h>

extern "C" {

extern UINT_PTR __security_cookie;
// Linker-defined: the table, and its length as the address of a symbol.
extern const void* const __safe_se_handler_table[];
extern const char __safe_se_handler_count;

}  // extern "C"

namespace {

// IMAGE_LOAD_CONFIG_DIRECTORY32 with its three addresses as pointers, so that
// the linker fills them in and no code has to run before the loader reads it.
struct LoadConfiguration {
    DWORD size;
    DWORD unusedFields[14];
    const void* securityCookie;
    const void* safeHandlerTable;
    const void* safeHandlerCount;
};
static_assert(sizeof(LoadConfiguration) == sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
              "the load configuration has the platform's layout");
static_assert(offsetof(LoadConfiguration, securityCookie) ==
                  offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SecurityCookie),
              "the cookie's address lies where the loader reads it");
static_assert(offsetof(LoadConfiguration, safeHandlerCount) ==
                  offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, SEHandlerCount),
              "the handler table lies where the loader reads it");

}  // namespace

extern "C" const LoadConfiguration _load_config_used = {sizeof(LoadConfiguration),
                                                        {},
                                                        &__security_cookie,
                                                        __safe_se_handler_table,
                                                        &__safe_se_handler_count};
