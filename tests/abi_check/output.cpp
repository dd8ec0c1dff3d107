/*
 * Sends text straight to the standard output handle, unbuffered, so pieces appear in call order.
 */
#include "tests/abi_check/output.h"

#include <windows.h>

#include <cstring>

namespace abi_check {

void Write(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)),
              &written, nullptr);
}

}  // namespace abi_check
