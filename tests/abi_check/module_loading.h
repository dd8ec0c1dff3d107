// Finding, judging and loading the module to check, each failure told in one
// line that says what was found.
#pragma once

#include <windows.h>

#include <cstring>

#include "tests/abi_check/check.h"
#include "tests/abi_check/module_file.h"

namespace abi_check {

// The file name of the module, and the names a module of the class exports.
extern const char kModuleFileName[];

// A full path, with room for the longest the platform's ANSI calls take.
struct Path {
    char text[MAX_PATH + 1];
};

// The full path of given (a path as the user wrote it), or, when given is
// null, of the module beside this program, else in the folder above it (the
// installed layout). False, with one line printed, when no full path could
// be made.
bool ModulePath(const char* given, Path* path);

// The folder that holds this program, with its trailing backslash.
bool ProgramFolder(Path* folder);

// True when file (read from path) is a 32-bit x86 DLL that exports the
// class's table and both entry points; else prints one line that says what
// the file is and answers false.
bool IsCheckableModule(const ModuleFile& file, const char* path);

// Loads the module at path as a host does, looking for its imports beside it
// first. Null when it could not be loaded: a line then names the import that
// is not to be found, if one is, and the platform's error.
HMODULE LoadModule(const char* path, const ModuleFile& file);

// The address of the function module exports as name, in *function (of a
// pointer-to-function type). False when there is none.
template <typename Function>
bool FindExport(HMODULE module, const char* name, Function* function) {
    FARPROC address = GetProcAddress(module, name);
    std::memcpy(function, &address, sizeof address);
    return address != nullptr;
}

// Loads derived_channel.dll from folder (with its trailing separator) and
// finds its four functions in *context. The derived module, linked against
// the module by its file name, is only bound to the module checked when that
// one is the module of that name already loaded; otherwise, or when it does
// not load, context->makeDerived stays null and context->derivedMissing says
// why, and the checks that need it are skipped.
void LoadDerivedModule(const char* folder, Context* context);

}  // namespace abi_check
