// A temporary folder of the running test's own, for the files it writes.
#pragma once

#include <string>

namespace dx8_test {

// The running test's scratch folder, ending in the platform's separator:
// created, empty, under GoogleTest's temporary folder at the first call in
// a test, and removed with everything in it when the test ends. Call it
// only from inside a test. Throws std::filesystem::filesystem_error when no
// folder can be made.
std::string ScratchDirectory();

}  // namespace dx8_test
