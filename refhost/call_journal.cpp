#include "refhost/call_journal.h"

#include <cstdarg>

CallJournal::CallJournal() : recording_(false), echo_(nullptr) {}

CallJournal::~CallJournal() = default;

// printf-like on purpose: the format attribute in the header checks every call.
void CallJournal::Record(const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // A longer line is cut; journal lines are short by design.
    static_cast<void>(std::vsnprintf(line, sizeof line, format, arguments));
    va_end(arguments);
    lines_.emplace_back(line);
    if (echo_ != nullptr) {
        static_cast<void>(std::fprintf(echo_, "  %s\n", line));
    }
}

std::vector<std::string> CallJournal::Take() {
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
}

std::string GuidText(const GUID& guid) {
    char text[40];
    static_cast<void>(std::snprintf(
        text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
        static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
        guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]));
    return text;
}
