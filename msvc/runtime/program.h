// What a program of the MSVC-ABI build defines instead of main: its entry
// point (msvc/runtime/exe_entry.cpp) runs the static initializers, then this.
#pragma once

namespace msvc_runtime {

// The program itself; its answer is the process's exit code. A program that
// takes arguments reads them from GetCommandLineA.
int ProgramMain();

}  // namespace msvc_runtime
