/*
 * Asks isatty about the stream's descriptor; an error counts as no.
 */
#include <unistd.h>

#include "tools/qorhost/system/terminal.h"

namespace qorhost {

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

}  // namespace qorhost
