// System calls that a signal may interrupt before they did anything: each
// is made again until it finishes or fails for another reason. Internal to
// the host library, POSIX only.
#pragma once

#include <cerrno>

namespace refhost {

// Calls call() until it answers something other than -1 with errno EINTR,
// and answers that. Not for close(), which Linux has always released the
// descriptor by when it reports EINTR: calling it again could close a
// descriptor another thread has just been given.
template <typename Call>
auto RetryInterrupted(Call call) -> decltype(call()) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace refhost
