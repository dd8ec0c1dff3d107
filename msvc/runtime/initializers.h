// The C++ start-up that the C runtime would otherwise do: each binary of the
// MSVC-ABI build runs its static initializers itself, from its entry point.
#pragma once

namespace msvc_runtime {

// Runs every dynamic initializer the compiler placed in the binary, in the
// order the linker laid them out. The entry point calls it once, before
// anything else; it is not safe to call twice.
void RunStaticInitializers();

}  // namespace msvc_runtime
