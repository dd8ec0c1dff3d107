// The time limit of a child process, as both platforms' runners count and
// tell it.
#pragma once

#include <chrono>
#include <string>

namespace qorhost {

using ChildClock = std::chrono::steady_clock;

// The moment seconds from now.
ChildClock::time_point DeadlineAfter(double seconds);

// seconds as a result's description gives it ("2.5 s").
std::string SecondsText(double seconds);

}  // namespace qorhost
