// Whether a stream is a terminal, where a person watches what runs.
#pragma once

#include <cstdio>

namespace qorhost {

// True when stream is open on a terminal (a console under Windows).
bool IsTerminal(std::FILE* stream);

}  // namespace qorhost
