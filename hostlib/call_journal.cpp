#include "hostlib/call_journal.h"

#include <stdarg.h>  // NOLINT(modernize-deprecated-headers): no C++ library here

namespace {

// One directive's number padded to width (with zeros when zeroPad).
void AddPadded(TextLine& line, const TextLine& number, int width, bool zeroPad) {
    for (int i = static_cast<int>(number.Length()); i < width; ++i) {
        line.Add(zeroPad ? "0" : " ");
    }
    line.Add(number.Text());
}

// One directive after its %: flags, width and precision as far as the
// journal uses them, and the conversion character ('\0' at the format's end).
struct Directive {
    bool zeroPad;
    int width;
    bool isLong;
    char conversion;
};

// Reads the directive at `at` (just past the %); answers where its
// conversion character stands.
const char* ReadDirective(const char* at, Directive& directive) {
    directive.zeroPad = *at == '0';
    directive.width = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        directive.width = directive.width * 10 + (*at - '0');
    }
    if (*at == '.') {
        for (++at; *at >= '0' && *at <= '9'; ++at) {
        }
    }
    directive.isLong = *at == 'l';
    if (directive.isLong) {
        ++at;
    }
    directive.conversion = *at;
    return at;
}

// Writes one argument as directive says; false for a conversion the
// journal does not write (nothing is then taken from arguments).
bool AddArgument(TextLine& line, const Directive& directive, va_list& arguments) {
    TextLine number;
    switch (directive.conversion) {
        case 's': line.Add(va_arg(arguments, const char*)); return true;
        case 'd': {
            const long long value =
                directive.isLong ? va_arg(arguments, long) : va_arg(arguments, int);
            if (value < 0) {
                number.Add("-");
            }
            number.AddUnsigned(value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                         : static_cast<unsigned long long>(value));
            break;
        }
        case 'u':
            number.AddUnsigned(directive.isLong ? va_arg(arguments, unsigned long)
                                                : va_arg(arguments, unsigned));
            break;
        case 'X': number.AddHex(static_cast<std::uint32_t>(va_arg(arguments, unsigned)), 1); break;
        case 'g': line.AddFloat(static_cast<float>(va_arg(arguments, double))); return true;
        case '%': line.Add("%"); return true;
        default: return false;
    }
    AddPadded(line, number, directive.width, directive.zeroPad);
    return true;
}

void AddChars(TextLine& line, const char* from, const char* to) {
    for (; from < to; ++from) {
        const char one[2] = {*from, '\0'};
        line.Add(one);
    }
}

void AddFormatted(TextLine& line, const char* format, va_list& arguments) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            AddChars(line, at, at + 1);
            continue;
        }
        const char* start = at;
        Directive directive{};
        at = ReadDirective(at + 1, directive);
        if (!AddArgument(line, directive, arguments)) {
            // Not one the journal writes: the directive as it stands.
            AddChars(line, start, directive.conversion != '\0' ? at + 1 : at);
            if (directive.conversion == '\0') {
                return;
            }
        }
    }
}

}  // namespace

// printf-like on purpose: the format attribute in the header checks every call.
void CallJournal::Record(const char* format, ...) {  // NOLINT(cert-dcl50-cpp)
    TextLine line;
    va_list arguments;
    va_start(arguments, format);
    AddFormatted(line, format, arguments);
    va_end(arguments);
    sink_->TakeLine(line);
}
