/*
 * Turns a limit in seconds into a deadline on the steady clock, which changes of the system time
 * do not move, and into text.
 */
#include "tools/qorhost/system/child_time_limit.h"

#include <cstdio>

namespace qorhost {

ChildClock::time_point DeadlineAfter(double seconds) {
    return ChildClock::now() +
           std::chrono::duration_cast<ChildClock::duration>(std::chrono::duration<double>(seconds));
}

std::string SecondsText(double seconds) {
    char text[32];
    static_cast<void>(std::snprintf(text, sizeof text, "%g s", seconds));
    return text;
}

}  // namespace qorhost
