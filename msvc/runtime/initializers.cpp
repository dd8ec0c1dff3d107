#include "msvc/runtime/initializers.h"

// The compiler puts a pointer to each dynamic initializer into a section
// .CRT$XCU; the linker sorts the .CRT$XC* sections by name, so the two
// markers below bracket them all. The gap between contributions may hold
// zero padding, hence the null test.
using Initializer = void(__cdecl*)();

#pragma section(".CRT$XCA", read)
#pragma section(".CRT$XCZ", read)
__declspec(allocate(".CRT$XCA")) static const Initializer firstInitializer = nullptr;
__declspec(allocate(".CRT$XCZ")) static const Initializer lastInitializer = nullptr;

namespace msvc_runtime {

void RunStaticInitializers() {
    // Read through volatile: the markers are null constants to the compiler,
    // but their addresses bracket the linker's table.
    for (const Initializer* entry = &firstInitializer + 1; entry < &lastInitializer; ++entry) {
        const Initializer initializer = *static_cast<const volatile Initializer*>(entry);
        if (initializer != nullptr) {
            initializer();
        }
    }
}

}  // namespace msvc_runtime
