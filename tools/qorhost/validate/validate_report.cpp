/*
 * Turns the records of a run into lines of text, JSON or JUnit XML, and its tally into a summary
 * line or a yes or no. Both documents take their counts from CountChecks, so they agree on the
 * numbers. A status is spelled by one of two tables: StatusLabel for the lines of text, StatusName
 * for the documents. No state is kept between calls and nothing is written out here; the results
 * go back to the caller.
 */
#include "tools/qorhost/validate/validate_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qorhost {

namespace {

// TIMEOUT, at seven characters, is the longest label, and RecordText pads to that width; a longer
// one would push the name column out of line.
const char* StatusLabel(CheckStatus status) {
    switch (status) {
        case CheckStatus::kPassed: return "pass";
        case CheckStatus::kFailed: return "FAIL";
        case CheckStatus::kCrashed: return "CRASH";
        case CheckStatus::kTimedOut: return "TIMEOUT";
        case CheckStatus::kSkipped: return "skip";
    }
    return "?";
}

// Three decimals and no exponent: 1.23456 becomes "1.235" and 0 becomes "0.000".
std::string Seconds(double seconds) {
    char text[32];
    static_cast<void>(std::snprintf(text, sizeof text, "%.3f", seconds));
    return text;
}

// Text as an XML attribute or element holds it. Characters XML 1.0 cannot
// hold at all (the controls but tab and line ends) are written as \xNN.
std::string XmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default:
                // Where char is signed, bytes from 0x80 up are negative and would pass for
                // controls; the cast keeps the bytes of multi-byte UTF-8 characters out of this
                // branch.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    // An escape takes four characters and the terminator: the byte 0x1B becomes
                    // \x1B.
                    char code[8];
                    static_cast<void>(
                        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c)));
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

// Without a line end, find gives npos and substr then returns the whole text, so a one-line or
// empty message comes back unchanged.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

// These spellings end up in the JSON status field and the JUnit type attribute, so changing one
// changes what readers of those documents see.
const char* StatusName(CheckStatus status) {
    switch (status) {
        case CheckStatus::kPassed: return "passed";
        case CheckStatus::kFailed: return "failed";
        case CheckStatus::kCrashed: return "crashed";
        case CheckStatus::kTimedOut: return "timed_out";
        case CheckStatus::kSkipped: return "skipped";
    }
    return "?";
}

// With no default case, a compiler that checks switches can point out a status added to the enum
// but not counted here.
CheckCounts CountChecks(const std::vector<CheckRecord>& records) {
    CheckCounts counts;
    for (const CheckRecord& record : records) {
        switch (record.status) {
            case CheckStatus::kPassed: ++counts.passed; break;
            case CheckStatus::kFailed: ++counts.failed; break;
            case CheckStatus::kCrashed: ++counts.crashed; break;
            case CheckStatus::kTimedOut: ++counts.timedOut; break;
            case CheckStatus::kSkipped: ++counts.skipped; break;
        }
    }
    return counts;
}

std::string RecordText(const CheckRecord& record) {
    char head[160];
    static_cast<void>(std::snprintf(head, sizeof head, "%-7s  %-28s %s\n",
                                    StatusLabel(record.status), record.name.c_str(),
                                    record.summary.c_str()));
    std::string text = head;
    // Why checks were skipped is the failure above them, told once.
    if (record.status == CheckStatus::kSkipped) {
        return text;
    }
    // An empty message yields no lines, and a line end at its close adds no blank one. The nine
    // spaces are the seven of the padded label plus the two after it, so the message starts under
    // the check's name.
    std::istringstream lines(record.message);
    std::string line;
    while (std::getline(lines, line)) {
        text += "         " + line + "\n";
    }
    return text;
}

// A skipped check counts against the run, since it proved nothing about the module. Counts that
// are all zero give true.
bool AllPassed(const CheckCounts& counts) {
    return counts.failed == 0 && counts.crashed == 0 && counts.timedOut == 0 && counts.skipped == 0;
}

std::string CountsText(const CheckCounts& counts) {
    std::string text =
        std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed, ";
    if (counts.crashed != 0) {
        text += std::to_string(counts.crashed) + " crashed, ";
    }
    if (counts.timedOut != 0) {
        text += std::to_string(counts.timedOut) + " timed out, ";
    }
    // The pieces before this one end in a comma and a space, so the skipped count must come last
    // and is written even when it is zero.
    return text + std::to_string(counts.skipped) + " skipped";
}

std::string RunJson(const ValidateRun& run) {
    // Made an array from the start so that a run without records gives [] and not null. The
    // ordered type keeps keys in the order they are written here.
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const CheckRecord& record : run.records) {
        // A braced list of pairs that each begin with a string is read by the library as an
        // object, so each record becomes one object in the array.
        checks.push_back({{"name", record.name},
                          {"summary", record.summary},
                          {"status", StatusName(record.status)},
                          {"message", record.message},
                          {"duration_seconds", record.seconds},
                          {"seed", record.seed}});
    }
    const CheckCounts counts = CountChecks(run.records);
    const nlohmann::ordered_json document = {
        {"module", run.modulePath},     {"seed", run.seed},          {"checks", checks},
        {"passed", counts.passed},      {"failed", counts.failed},   {"crashed", counts.crashed},
        {"timed_out", counts.timedOut}, {"skipped", counts.skipped},
    };
    // A path or a module's message need not be UTF-8: such bytes become U+FFFD.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string RunJUnit(const ValidateRun& run) {
    const CheckCounts counts = CountChecks(run.records);
    double total = 0.0;
    for (const CheckRecord& record : run.records) {
        total += record.seconds;
    }
    // JUnit has no element of its own for a timeout, so it is added to the crashes: one crashed
    // and two timed out give errors="3". This has to match the choice of element made for each
    // test case below.
    const std::string errors = std::to_string(counts.crashed + counts.timedOut);
    const std::string failures = std::to_string(counts.failed);
    // The same attributes go on both testsuites and testsuite, as there is only one suite. The
    // time is the sum over the checks, not the time from start to end of the run.
    const std::string totals = " tests=\"" + std::to_string(run.records.size()) + "\" failures=\"" +
                               failures + "\" errors=\"" + errors + "\" skipped=\"" +
                               std::to_string(counts.skipped) + "\" time=\"" + Seconds(total) +
                               "\"";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + totals +
                      ">\n  <testsuite name=\"qorhost validate\"" + totals + ">\n" +
                      "    <properties>\n      <property name=\"module\" value=\"" +
                      XmlText(run.modulePath) + "\"/>\n      <property name=\"seed\" value=\"" +
                      std::to_string(run.seed) + "\"/>\n    </properties>\n";
    for (const CheckRecord& record : run.records) {
        xml += "    <testcase classname=\"validate\" name=\"" + XmlText(record.name) +
               "\" time=\"" + Seconds(record.seconds) + "\"";
        // A passed check closes its element at once, and any message it has is left out.
        if (record.status == CheckStatus::kPassed) {
            xml += "/>\n";
            continue;
        }
        // XML parsers turn line ends inside an attribute into spaces, so the attribute gets just
        // the first line; for failures and errors the full message follows as element text.
        const std::string message = XmlText(FirstLine(record.message));
        if (record.status == CheckStatus::kSkipped) {
            xml += ">\n      <skipped message=\"" + message + "\"/>\n";
        } else {
            // Passed and skipped are already dealt with, so whatever is not a failure here is a
            // crash or a timeout. The opening and closing tags both use this name and so stay
            // matched.
            const char* element = record.status == CheckStatus::kFailed ? "failure" : "error";
            xml += ">\n      <" + std::string(element) + " type=\"" + StatusName(record.status) +
                   "\" message=\"" + message + "\">" + XmlText(record.message) + "</" + element +
                   ">\n";
        }
        xml += "    </testcase>\n";
    }
    return xml + "  </testsuite>\n</testsuites>\n";
}

}  // namespace qorhost
