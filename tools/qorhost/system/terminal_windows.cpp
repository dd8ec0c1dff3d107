/*
 * Asks the C runtime about the stream's descriptor; any nonzero answer counts.
 */
#include <io.h>

#include "tools/qorhost/system/terminal.h"

namespace qorhost {

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

}  // namespace qorhost
