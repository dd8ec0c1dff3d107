// Text from a file or a command line made safe to print on a terminal.
// Every message the host library and qorhost print and every text qorhost
// dump shows from a file go through it, so that a channel name or a path
// cannot move the cursor, clear the screen or forge a line of output.
#pragma once

#include <string>

#include "host/platform/export.h"

namespace refhost {

// text with every control character, C0 and C1 alike, written as an escape
// ("\n", "\t", "\r", "\x1b", "\xc2\x9b"), and every byte that is not part
// of valid UTF-8 as "\xHH"; valid UTF-8 otherwise stays as it is. A
// backslash stays a backslash: Windows paths read as they are.
QOR_HOST_API std::string PrintableText(const std::string& text);

}  // namespace refhost
