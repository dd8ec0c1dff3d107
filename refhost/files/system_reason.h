// Why a system call failed, as the part of a message after the colon:
// "cannot write scene.qsc: no space left on device". Internal to the host
// library.
#pragma once

#include <string>

namespace refhost {

// errnum (an errno value) in words, in lower case: "permission denied".
std::string ErrnoReason(int errnum);

// A Windows error code in the system's words with the code in brackets:
// "there is not enough space on the disk [112]". Only the Windows build
// defines it.
std::string WindowsReason(unsigned long code);

}  // namespace refhost
