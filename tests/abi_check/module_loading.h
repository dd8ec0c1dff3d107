// Finding, judging and loading the module to check, each failure told in one
// line that says what was found.
#pragma once

#include <windows.h>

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

}  // namespace abi_check
