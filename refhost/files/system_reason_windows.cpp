#include <windows.h>

#include <cctype>
#include <string>

#include "refhost/files/system_reason.h"

namespace refhost {

std::string WindowsReason(unsigned long code) {
    char text[512];
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text,
                       sizeof text, nullptr);
    std::string reason(text, length);
    // The system's text is a sentence with a full stop and a line end; in a
    // message it follows a colon.
    while (!reason.empty() &&
           (std::isspace(static_cast<unsigned char>(reason.back())) != 0 || reason.back() == '.')) {
        reason.pop_back();
    }
    if (reason.empty()) {
        reason = "Windows error";
    } else {
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    }
    return reason + " [" + std::to_string(code) + "]";
}

}  // namespace refhost
