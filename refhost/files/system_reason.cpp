/*
 * Turns an errno value into the system's message, its first letter lowered to follow a colon.
 */
#include "refhost/files/system_reason.h"

#include <cctype>
#include <cstring>

namespace refhost {

std::string ErrnoReason(int errnum) {
    std::string reason = std::strerror(errnum);
    if (!reason.empty()) {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return reason;
}

}  // namespace refhost
