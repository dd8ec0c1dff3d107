/*
 * Collects the results of a run and gives them out as text or JSON on standard output, and as
 * JUnit XML on request. Add keeps a record of a check and, in text form, prints its line at once;
 * Finish reads the records back for the counts, the JSON document and the XML. OpenJUnit has to
 * come before Finish, which writes to the handle it stored and closes it. Sink does the formatting
 * and escaping for both documents.
 */
#include "tests/abi_check/report.h"

#include <windows.h>

#include <cstring>

#include "hostlib/text_line.h"
#include "tests/abi_check/output.h"

namespace abi_check {

namespace {

// Text written through a handle in pieces of any length.
class Sink {
public:
    // The handle is borrowed: Sink does not close it, and Finish closes the XML file itself.
    explicit Sink(HANDLE handle) : handle_(handle) {}
    Sink& Put(const char* text) {
        DWORD written = 0;
        WriteFile(handle_, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        return *this;
    }
    Sink& Put(const TextLine& line) { return Put(line.Text()); }
    Sink& Number(std::int32_t value) { return Put(TextLine().AddInt(value)); }
    // Three decimals, as validate gives durations.
    Sink& Duration(double seconds) {
        // The cast drops the fraction, so adding 0.5 first rounds to the nearest millisecond, for
        // durations that are not negative.
        const auto millis = static_cast<std::int32_t>(seconds * 1000.0 + 0.5);
        // The digits are made one by one to keep leading zeros: 1.0427 seconds gives 1043
        // milliseconds, part is 43, and the text is 1.043.
        const std::int32_t part = millis % 1000;
        const char decimals[4] = {static_cast<char>('0' + part / 100),
                                  static_cast<char>('0' + part / 10 % 10),
                                  static_cast<char>('0' + part % 10), '\0'};
        return Put(TextLine().AddInt(millis / 1000).Add(".").Add(decimals));
    }
    // text as a JSON string, quotes included: a byte of no printable ASCII
    // character as \u00XX.
    Sink& Json(const char* text) {
        Put("\"");
        for (const char* c = text; *c != '\0'; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            char one[2] = {*c, '\0'};
            if (byte == '"' || byte == '\\') {
                Put(byte == '"' ? "\\\"" : "\\\\");
            } else if (byte < 0x20 || byte >= 0x7F) {
                Put(TextLine().Add("\\u00").AddHex(byte, 2));
            } else {
                Put(one);
            }
        }
        return Put("\"");
    }
    // text as XML character data or an attribute value.
    Sink& Xml(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            char one[2] = {*c, '\0'};
            switch (*c) {
                case '&': Put("&amp;"); break;
                case '<': Put("&lt;"); break;
                case '>': Put("&gt;"); break;
                case '"': Put("&quot;"); break;
                case '\'': Put("&apos;"); break;
                default:
                    // XML 1.0 admits no control characters below 0x20 but tab, line feed and
                    // carriage return, not even as references. Others are spelt out as visible
                    // text, so byte 0x01 becomes the four characters \x01.
                    if (static_cast<unsigned char>(*c) < 0x20 && *c != '\t' && *c != '\n' &&
                        *c != '\r') {
                        Put(TextLine().Add("\\x").AddHex(static_cast<unsigned char>(*c), 2));
                    } else {
                        Put(one);
                    }
            }
        }
        return *this;
    }

private:
    HANDLE handle_;
};

// The labels are all five characters wide, so that the names line up. A crash reads FAIL as well;
// the counts line of Finish tells the two apart.
const char* Label(Status status) {
    switch (status) {
        case Status::kPassed: return "ok   ";
        case Status::kFailed: return "FAIL ";
        case Status::kCrashed: return "FAIL ";
        case Status::kSkipped: return "skip ";
    }
    return "?    ";
}

// Cuts text to room - 1 bytes and always ends it with a NUL. room must be at least 1, since room -
// 1 would wrap round at 0.
void Copy(char* destination, std::size_t room, const char* text) {
    const std::size_t length = std::strlen(text) < room - 1 ? std::strlen(text) : room - 1;
    std::memcpy(destination, text, length);
    destination[length] = '\0';
}

}  // namespace

// These words go into the JSON status and the type attribute of the XML, so changing one changes
// both formats.
const char* StatusName(Status status) {
    switch (status) {
        case Status::kPassed: return "passed";
        case Status::kFailed: return "failed";
        case Status::kCrashed: return "crashed";
        case Status::kSkipped: return "skipped";
    }
    return "?";
}

// The counter's start is arbitrary, so only the difference of two answers means anything. Both
// numbers become double before the division, which would otherwise drop the fraction of a second.
double Seconds() {
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now) ||
        frequency.QuadPart == 0) {
        return 0.0;
    }
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Report::OpenJUnit(const char* path) {
    // CREATE_ALWAYS empties a file that is already there, and a share mode of 0 keeps others from
    // opening it until Finish closes the handle.
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Read at once, before another platform call can replace it.
        const DWORD error = GetLastError();
        TextLine reason;
        if (error == ERROR_PATH_NOT_FOUND) {
            reason.Add("no such directory");
        } else if (error == ERROR_ACCESS_DENIED) {
            reason.Add("access denied (a folder, or a file that may not be written)");
        } else {
            reason.Add("Windows error ").AddInt(static_cast<std::int32_t>(error));
        }
        PrintLine("error: --junit: cannot write ", path, ": ", reason);
        return false;
    }
    // Set only on success. While it is null, Finish leaves the XML out.
    junit_ = file;
    return true;
}

void Report::Add(const char* name, Status status, const char* message, double seconds) {
    if (!json_) {
        if (status == Status::kPassed) {
            PrintLine(Label(status), name);
        } else {
            PrintLine(Label(status), name, ": ", message);
        }
    }
    // A check past the 128th is still printed in text form, but it enters neither the counts nor
    // the documents.
    if (count_ == kMostChecks) {
        return;
    }
    Record& record = records_[count_++];
    // Only the pointer is kept, so the name must live until Finish. The message is copied, cut to
    // 255 bytes, and its buffer may be reused after the call.
    record.name = name;
    record.status = status;
    Copy(record.message, sizeof record.message, message);
    record.seconds = seconds;
}

int Report::Count(Status status) const {
    int count = 0;
    for (int index = 0; index < count_; ++index) {
        count += records_[index].status == status ? 1 : 0;
    }
    return count;
}

void Report::Finish(const char* path) {
    Sink out(GetStdHandle(STD_OUTPUT_HANDLE));
    if (!json_) {
        out.Number(Count(Status::kPassed)).Put(" passed, ").Number(Count(Status::kFailed));
        out.Put(" failed, ");
        // Crashes are named only when there are some: "20 passed, 1 failed, 0 skipped". The JSON
        // document gives its counts whatever they are.
        if (Count(Status::kCrashed) != 0) {
            out.Number(Count(Status::kCrashed)).Put(" crashed, ");
        }
        out.Number(Count(Status::kSkipped)).Put(" skipped\n");
    } else {
        out.Put("{\n  \"module\": ").Json(path).Put(",\n  \"seed\": null,\n  \"checks\": [");
        for (int index = 0; index < count_; ++index) {
            const Record& record = records_[index];
            // The comma goes before each record but the first, because JSON allows none after the
            // last.
            out.Put(index == 0 ? "\n" : ",\n").Put("    {\n      \"name\": ").Json(record.name);
            out.Put(",\n      \"summary\": \"\",\n      \"status\": ");
            out.Json(StatusName(record.status)).Put(",\n      \"message\": ");
            // Whatever message came with a passed check is left out, as it is in the text form.
            out.Json(record.status == Status::kPassed ? "" : record.message);
            out.Put(",\n      \"duration_seconds\": ").Duration(record.seconds);
            out.Put(",\n      \"seed\": null\n    }");
        }
        // With no records the array closes on the line it was opened on, as an empty pair of
        // brackets.
        out.Put(count_ == 0 ? "],\n" : "\n  ],\n");
        out.Put("  \"passed\": ").Number(Count(Status::kPassed));
        out.Put(",\n  \"failed\": ").Number(Count(Status::kFailed));
        out.Put(",\n  \"crashed\": ").Number(Count(Status::kCrashed));
        // Status has no value for a check that ran out of time, so this count is a constant, there
        // for the sake of the key.
        out.Put(",\n  \"timed_out\": 0,\n  \"skipped\": ").Number(Count(Status::kSkipped));
        out.Put("\n}\n");
    }
    if (junit_ == nullptr) {
        return;
    }
    Sink xml(static_cast<HANDLE>(junit_));
    double total = 0.0;
    for (int index = 0; index < count_; ++index) {
        total += records_[index].seconds;
    }
    // Both the outer and the inner element carry these same totals. In JUnit's terms a failed
    // check is a failure and a crashed one an error.
    const auto totals = [&](Sink& sink) {
        sink.Put(" tests=\"").Number(count_).Put("\" failures=\"").Number(Count(Status::kFailed));
        sink.Put("\" errors=\"").Number(Count(Status::kCrashed)).Put("\" skipped=\"");
        sink.Number(Count(Status::kSkipped)).Put("\" time=\"").Duration(total).Put("\"");
    };
    xml.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites");
    totals(xml);
    xml.Put(">\n  <testsuite name=\"abi_check\"");
    totals(xml);
    xml.Put(">\n    <properties>\n      <property name=\"module\" value=\"").Xml(path);
    xml.Put("\"/>\n    </properties>\n");
    for (int index = 0; index < count_; ++index) {
        const Record& record = records_[index];
        xml.Put("    <testcase classname=\"abi_check\" name=\"").Xml(record.name);
        xml.Put("\" time=\"").Duration(record.seconds).Put("\"");
        if (record.status == Status::kPassed) {
            xml.Put("/>\n");
            // The element has closed itself, so the closing tag at the end of the loop must be
            // skipped.
            continue;
        }
        if (record.status == Status::kSkipped) {
            xml.Put(">\n      <skipped message=\"").Xml(record.message).Put("\"/>\n");
        } else {
            const char* element = record.status == Status::kFailed ? "failure" : "error";
            xml.Put(">\n      <").Put(element).Put(" type=\"").Put(StatusName(record.status));
            // The message stands both in the attribute and in the element's body. Xml escapes
            // quotes too, so one form serves in either place.
            xml.Put("\" message=\"").Xml(record.message).Put("\">").Xml(record.message);
            xml.Put("</").Put(element).Put(">\n");
        }
        xml.Put("    </testcase>\n");
    }
    xml.Put("  </testsuite>\n</testsuites>\n");
    CloseHandle(static_cast<HANDLE>(junit_));
    // Cleared so that a second Finish cannot write to a closed handle.
    junit_ = nullptr;
}

}  // namespace abi_check
