// qorhost run as a user runs it: exit status, what it prints, what it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "refhost/modules/module_library.h"
#include "tests/qorhost/run_qorhost.h"
#include "tools/qorhost/system/module_version.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::BrokenModulePath;
using qorhost_test::Describe;
using qorhost_test::ModulePath;
using qorhost_test::RunQorhost;

// The exit status for a command line that was understood but whose work could not be done, such as
// a missing module, a file that cannot be written or a validate run with a failing check.
constexpr int kFailure = 1;
// The exit status for a command line that was itself refused. The error table below also uses it
// to choose between one and two expected lines on standard error.
constexpr int kUsage = 2;

// A plain, case-sensitive substring test. The texts searched hold paths and numbers that differ
// between machines, so the tests look for fixed parts instead of comparing whole outputs.
bool Says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The reports of render: for each frame, each printed name and its value.
std::vector<std::map<std::string, std::string>> FrameReports(const std::string& output) {
    // One map per frame, in printed order, so index 0 is "frame 1". The values stay text: "nan"
    // equals "nan" and "-0" differs from "0", neither of which holds when floats are compared.
    std::vector<std::map<std::string, std::string>> frames;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with "frame ". The closing summary, "2 frames evaluated in ...", begins with its count
        // and is not taken for a frame.
        if (line.rfind("frame ", 0) == 0) {
            // The new map receives the indented lines that follow, up to the next "frame " line.
            // Indented lines before the first frame are dropped by the test for an empty vector,
            // which also keeps back() valid.
            frames.emplace_back();
        } else if (!frames.empty() && line.rfind("  ", 0) == 0) {
            std::istringstream fields(line);
            std::string name;
            std::string value;
            // Extraction splits at white space, so column padding does not matter and a "\r" at
            // the end of a Windows line does not stick to the value. A line with fewer than two
            // words is skipped.
            if (fields >> name >> value) {
                frames.back()[name] = value;
            }
        }
    }
    return frames;
}

// Asks the program itself for the names, so a check added to validate needs no second list here.
// The order is kept, because the JSON tests compare by position. The exit status is not looked at:
// a failed listing shows up as too few names in the caller.
std::vector<std::string> CheckNames() {
    const ChildResult listed = RunQorhost({"validate", "--list"});
    std::vector<std::string> names;
    std::istringstream lines(listed.output);
    std::string line;
    while (std::getline(lines, line)) {
        // The name is what stands before the first space; the rest of the line is ignored. A line
        // without a space is taken whole, since substr then gets npos as its length.
        names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

// Where a usage error of a run with arguments points to.
std::string HelpCommandOf(const std::vector<std::string>& arguments) {
    // A new command must be added here as well. Otherwise its usage errors are expected to point
    // to the general help instead of its own.
    static const std::vector<std::string> commands = {"describe", "render", "preview", "sheet",
                                                      "save",     "load",   "dump",    "validate"};
    // The test for empty comes first because arguments[0] does not exist when no command was
    // given. An unknown word such as "paint", or an option such as "--version" in first place,
    // leads to the general help, while {"render", "--colour", "1"} leads to "qorhost render
    // --help".
    const bool named = !arguments.empty() &&
                       std::find(commands.begin(), commands.end(), arguments[0]) != commands.end();
    return named ? "qorhost " + arguments[0] + " --help" : "qorhost --help";
}

// One faulty command line and how it must be refused. The status also fixes how many lines
// standard error holds, so a row with the wrong status fails on the line count too.
struct ErrorCase {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // a part of the one error line
};

TEST(QorhostErrors, EachFaultGivesOneClearLineAndAFailingStatus) {
    // This file exists and can be read but is no loadable library, so it separates "cannot be
    // loaded" from the missing-file error.
    const std::string notAModule = qorhost_test::ScratchFile("not_a_module.bin");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(notAModule, {'n', 'o', 't', ' ', 'a', ' ', 'm'}));
    // Just a name: nothing is created there, and the cases that use it depend on that.
    const std::string missing = qorhost_test::ScratchFile("missing_module");
#if defined(_WIN32)
    // The system's words for a missing file differ between versions (the
    // reader's own tests check their form); the path comes first in both.
    const std::string notFound;
#else
    const std::string notFound = "no such file or directory";
#endif
    // Several values sit just past a limit. 1e39 exceeds the largest float, about 3.4e38;
    // 4294967296 is 2^32, one more than the largest seed; 4294967312 is 2^32 + 16 and would turn
    // into 16 if cut to 32 bits; the long alpha sweep has 17 values where 16 are allowed. "2O"
    // ends in a letter, so a parser that stops at the first bad character would wrongly accept it
    // as 2.
    const std::vector<ErrorCase> cases = {
        {"missing file", {"render", missing}, kFailure, missing + ": " + notFound},
        {"no module", {"render", notAModule}, kFailure, notAModule + ": cannot be loaded"},
        {"missing export",
         {"render", BrokenModulePath("no-init-dll")},
         kFailure,
         BrokenModulePath("no-init-dll") + ": exports no function named InitDLL"},
        {"wrong descriptor",
         {"describe", BrokenModulePath("wrong-name")},
         kFailure,
         BrokenModulePath("wrong-name") +
             ": GetType describes \"DX8 Materials\", not \"DX8 Material\""},
        {"InitDLL answers null",
         {"render", BrokenModulePath("null-init-dll")},
         kFailure,
         BrokenModulePath("null-init-dll") + ": InitDLL answered null"},
        {"no command", {}, kUsage, "no command given"},
        {"unknown command", {"paint"}, kUsage, "unknown command \"paint\""},
        {"unknown flag", {"render", "--colour", "1"}, kUsage, "render does not take \"--colour\""},
        {"frames not a number", {"render", "--frames", "three"}, kUsage, "--frames takes"},
        {"no frames", {"render", "--frames", "0"}, kUsage, "--frames takes"},
        {"frames missing", {"render", "--frames"}, kUsage, "--frames needs a value"},
        {"frames empty", {"render", "--frames="}, kUsage, "--frames needs a value"},
        {"module missing", {"save", "x.qsc", "--module"}, kUsage, "--module needs a value"},
        {"two components", {"render", "--diffuse", "1,2"}, kUsage, "--diffuse takes three"},
        {"four components", {"render", "--specular", "1,2,3,4"}, kUsage, "--specular takes"},
        {"bad float", {"render", "--power", "2O"}, kUsage, "--power takes a float, not \"2O\""},
        {"float too large", {"render", "--alpha", "1e39"}, kUsage, "--alpha takes a float"},
        {"preview without output", {"preview"}, kUsage, "preview needs -o FILE.png"},
        {"output not a png",
         {"preview", "-o", "x.jpg"},
         kUsage,
         "-o takes a file name ending in .png, not \"x.jpg\""},
        {"output only an extension", {"sheet", "-o", ".png"}, kUsage, "-o takes a file name"},
        {"module given twice",
         {"render", ModulePath(), "--module", ModulePath()},
         kUsage,
         "MODULE excludes --module"},
        {"quiet and trace", {"render", "--quiet", "--trace"}, kUsage, "--trace excludes --quiet"},
        {"version and more", {"--version", "render"}, kUsage, "--version takes no arguments"},
        {"preview size", {"preview", "-o", "x.png", "--size", "3"}, kUsage, "--size takes"},
        {"preview index without scene",
         {"preview", "-o", "x.png", "--index", "1"},
         kUsage,
         "--index requires --scene"},
        {"preview scene and values",
         {"preview", "-o", "x.png", "--scene", "s.qsc", "--power", "2"},
         kUsage,
         "--power excludes --scene"},
        {"preview negative index",
         {"preview", "-o", "x.png", "--scene", "s.qsc", "--index", "-1"},
         kUsage,
         "--index takes a channel's scene index from 0 to 2147483647, not \"-1\""},
        {"sheet without output", {"sheet", "--across", "power=1,2"}, kUsage, "sheet needs -o"},
        {"sheet unknown value",
         {"sheet", "-o", "x.png", "--across", "shine=1,2"},
         kUsage,
         "--across: a sweep is NAME=V1,V2,... with NAME one of diffuse,"},
        {"sheet bad float",
         {"sheet", "-o", "x.png", "--across", "power=1,x"},
         kUsage,
         "\"x\" in \"power=1,x\" is no float"},
        {"sheet empty value",
         {"sheet", "-o", "x.png", "--down", "alpha=1,,2"},
         kUsage,
         "--down: a sweep is"},
        {"sheet same value twice",
         {"sheet", "-o", "x.png", "--across", "power=1", "--down", "power=2"},
         kUsage,
         "--across and --down both sweep power"},
        {"sheet too many values",
         {"sheet", "-o", "x.png", "--across", "alpha=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"},
         kUsage,
         "has more than 16"},
        {"sheet colours of a value that is no colour",
         {"sheet", "-o", "x.png", "--across", "power=1,2/3"},
         kUsage,
         "power is no colour, so \"power=1,2/3\" cannot sweep colours"},
        {"sheet a colour of two floats",
         {"sheet", "-o", "x.png", "--across", "specular=1,0,0/1,0"},
         kUsage,
         "\"1,0\" in \"specular=1,0,0/1,0\" is no colour R,G,B nor a float"},
        {"preview light direction 0",
         {"preview", "-o", "x.png", "--light-direction", "0,0,-0"},
         kUsage,
         "--light-direction takes three finite floats X,Y,Z, not all 0"},
        {"preview light direction nan",
         {"preview", "-o", "x.png", "--light-direction", "1,nan,0"},
         kUsage,
         "--light-direction takes three finite floats"},
        {"sheet unknown background",
         {"sheet", "-o", "x.png", "--background", "purple"},
         kUsage,
         "--background takes checker, dark or R,G,B, not \"purple\""},
        {"preview unknown sphere texture",
         {"preview", "-o", "x.png", "--sphere-texture", "wood"},
         kUsage,
         "--sphere-texture takes checker, stripes or white, not \"wood\""},
        {"preview ambient of two floats",
         {"preview", "-o", "x.png", "--ambient", "1,1"},
         kUsage,
         "--ambient takes three floats R,G,B"},
        {"sheet too large",
         {"sheet", "-o", "x.png", "--size", "1024", "--across", "power=1,2,3,4"},
         kUsage,
         "more than 4096 either way"},
        {"save without file", {"save"}, kUsage, "save needs the path"},
        {"save where it cannot",
         {"save", "no_such_folder/scene.qsc"},
         kFailure,
         "no_such_folder/scene.qsc"},
        {"load a missing file", {"load", missing}, kFailure, missing},
        {"dump a missing file",
         {"dump", missing},
         kFailure,
         "cannot open " + missing + ": " + notFound},
        {"dump two files", {"dump", missing, missing}, kUsage, "dump takes exactly"},
        {"validate no such check",
         {"validate", "--check", "export"},
         kUsage,
         "--check: no check is named \"export\" (see validate --list)"},
        {"validate seed too large", {"validate", "--seed", "4294967296"}, kUsage, "--seed takes"},
        {"validate format", {"validate", "--format", "xml"}, kUsage, "--format takes text or json"},
        {"describe format",
         {"describe", "--format", "JSON"},
         kUsage,
         "--format takes text or json, not \"JSON\""},
        {"dump format",
         {"dump", missing, "--format", ""},
         kUsage,
         "--format takes text or json, not \"\""},
        {"validate time limit",
         {"validate", ModulePath(), "--time-limit", "-1"},
         kUsage,
         "--time-limit takes"},
        // Beyond what the clock's deadline arithmetic can hold.
        {"validate time limit too long",
         {"validate", ModulePath(), "--time-limit", "1e10"},
         kUsage,
         "--time-limit takes a positive number of seconds up to 86400, not \"1e10\""},
        {"validate time limit nan",
         {"validate", ModulePath(), "--time-limit", "nan"},
         kUsage,
         "--time-limit takes"},
        {"frames beyond a long",
         {"render", "--frames", "99999999999999999999"},
         kUsage,
         "--frames takes a whole number from 1 to 1000000"},
        {"size beyond an int",
         {"preview", "-o", "x.png", "--size", "4294967312"},
         kUsage,
         "--size takes"},
        {"extra argument",
         {"describe", ModulePath(), "more"},
         kUsage,
         "describe takes at most MODULE, not \"more\""},
    };
    // Each row is a process of its own, so no fault can influence the next. EXPECT rather than
    // ASSERT lets the remaining rows run after one has failed.
    for (const ErrorCase& error : cases) {
        SCOPED_TRACE(error.what);
        const ChildResult result = RunQorhost(error.arguments);
        // A crash or a run stopped from outside could also leave some exit code. This demands that
        // the process ended by itself.
        EXPECT_EQ(result.outcome, ChildResult::Outcome::kExited) << Describe(result);
        EXPECT_EQ(result.exitCode, error.status) << Describe(result);
        // The program's name must open the text, so nothing may be printed to standard error ahead
        // of the message.
        EXPECT_EQ(result.errors.rfind("qorhost: ", 0), 0u) << Describe(result);
        // Just the first line is searched, so a message that slid to a later line fails. If there
        // is no newline at all, find answers npos and the whole text counts as the first line.
        EXPECT_TRUE(Says(result.errors.substr(0, result.errors.find('\n')), error.message))
            << "expected \"" << error.message << "\" in the first line\n"
            << Describe(result);
        // A usage error is its line and where the help is; a failure is one line.
        const long lines = std::count(result.errors.begin(), result.errors.end(), '\n');
        if (error.status == kUsage) {
            // The count is of newline characters, so the last line must be ended as well: two
            // complete lines here, one complete line for a failure.
            EXPECT_EQ(lines, 2) << Describe(result);
            const std::string hint = "see '" + HelpCommandOf(error.arguments) + "'";
            // The newlines on both sides prove that the hint fills a line of its own. The second
            // form accepts the "\r\n" that Windows writes.
            EXPECT_TRUE(Says(result.errors, "\n" + hint + "\n") ||
                        Says(result.errors, "\n" + hint + "\r\n"))
                << Describe(result);
        } else {
            EXPECT_EQ(lines, 1) << Describe(result);
        }
        // Errors belong on standard error alone, so that a program reading standard output is not
        // handed half a result or an error text.
        EXPECT_EQ(result.output, "") << Describe(result);
    }
}

// A long or multi-line argument is quoted on one short line, wherever it
// stands. 30,000 characters fit a Windows command line.
TEST(QorhostErrors, AnEchoedArgumentIsCutToOneReadableLine) {
    // Far longer than any readable line, so an echo that was not cut cannot pass the length test
    // below.
    const std::string huge(30000, 'x');
    // The argument turns up as an unknown command, an unknown option, a bad float, a bad part of a
    // colour, one argument too many, and a value with a line break in it. Each row takes a
    // different way to the message that quotes it.
    const std::vector<std::vector<std::string>> cases = {
        {huge},
        {"render", "--" + huge},
        {"render", "--power", huge},
        {"render", "--diffuse", "1,2," + huge},
        {"dump", "scene.qsc", huge},
        {"render", "--power", "1\n2" + huge},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // Eight characters are enough to tell a failure's row; the whole argument would flood the
        // test's own output.
        SCOPED_TRACE(arguments.back().substr(0, 8));
        const ChildResult result = RunQorhost(arguments);
        EXPECT_EQ(result.exitCode, kUsage) << Describe(result);
        // For the value with a line break this is the decisive step: echoed raw, the first line
        // would stop right after the 1 and lack the "characters)" that is looked for below.
        const std::string first = result.errors.substr(0, result.errors.find('\n'));
        EXPECT_LT(first.size(), 200u) << first;
        EXPECT_TRUE(Says(first, "characters)")) << first;
        // The length test covers the first line alone. This one searches all of standard error, so
        // the full argument cannot reappear in a later line either.
        EXPECT_FALSE(Says(result.errors, huge.substr(0, 1000))) << "echoed in full";
    }
}

// What one command's help must and must not contain. The strings are compared exactly, column
// padding included, so a change to the layout of the help has to be repeated here.
struct HelpCase {
    const char* command;
    std::vector<std::string> own;     // what its help lists, defaults and marks included
    std::vector<std::string> others;  // options of other commands, not listed
};

// Every command that loads a module takes it the same way, with the same default.
constexpr const char* kModuleDefault =
    "MODULE                          the channel module (default: the one built beside qorhost)";

// Shared by describe and dump, so the two must word and align this option identically.
constexpr const char* kFormatDefault =
    "--format text|json              text for people, json for programs (default: text)";

// The negative lists matter as much as the positive ones: an option registered for the wrong
// command would still work and show up nowhere else but in that command's help.
TEST(QorhostHelp, EveryCommandListsItsOwnOptions) {
    const std::vector<HelpCase> cases = {
        {"describe", {kModuleDefault, "--module MODULE", kFormatDefault}, {"--frames"}},
        {"render",
         {kModuleDefault, "--frames N", "(default: 1)", "--trace", "--quiet", "--diffuse",
          "--texture-factor"},
         {"--size"}},
        {"preview",
         {kModuleDefault, "-o,--output FILE.png REQUIRED", "(default: 256)", "--alpha", "--scene",
          "--index N (needs --scene)", "(default: the first \"DX8 Material\")", "--blend"},
         {"--frames", "--across"}},
        {"sheet",
         {kModuleDefault, "--across", "--down", "-o,--output FILE.png REQUIRED", "(default: 128)",
          "--blend", "--power"},
         {"--frames", "--scene"}},
        {"save",
         {"FILE REQUIRED", kModuleDefault, "--module MODULE", "--specular"},
         {"--frames", "--trace"}},
        {"load",
         {"FILE REQUIRED", kModuleDefault, "--frames", "--module", "--trace", "--quiet"},
         {"--power"}},
        {"dump", {"FILE REQUIRED", kFormatDefault}, {"--module"}},
        {"validate",
         {kModuleDefault, "--list", "--only-failed", "--in-process", "--quiet", "(0 to 4294967295)",
          "--time-limit SECONDS", "(above 0, at most 86400) (default: 60)"},
         {"--frames"}},
    };
    for (const HelpCase& help : cases) {
        SCOPED_TRACE(help.command);
        const ChildResult result = RunQorhost({help.command, "--help"});
        // Help that was asked for is a success and goes to standard output, unlike the hint after
        // a usage error, which comes with status 2 on standard error.
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.errors, "") << Describe(result);
        EXPECT_TRUE(Says(result.output, std::string("usage: qorhost ") + help.command))
            << result.output;
        for (const std::string& option : help.own) {
            EXPECT_TRUE(Says(result.output, option)) << option << "\n" << result.output;
        }
        for (const std::string& option : help.others) {
            EXPECT_FALSE(Says(result.output, option)) << option << "\n" << result.output;
        }
        // qorhost help COMMAND is the same help.
        const ChildResult asked = RunQorhost({"help", help.command});
        EXPECT_EQ(asked.exitCode, 0) << Describe(asked);
        // Compared byte for byte, so both ways of asking must produce the same text, usage line
        // included.
        EXPECT_EQ(asked.output, result.output);
    }
    const ChildResult overview = RunQorhost({"--help"});
    EXPECT_EQ(overview.exitCode, 0) << Describe(overview);
    for (const HelpCase& help : cases) {
        // The two spaces before and the one after pin the name to a row of the command list. A
        // mention inside a sentence, or a longer name such as "validate-check" in place of
        // "validate", does not satisfy it.
        EXPECT_TRUE(Says(overview.output, std::string("  ") + help.command + " "))
            << overview.output;
    }
    // This name must not show up in the list of commands a user is offered.
    EXPECT_FALSE(Says(overview.output, "validate-check")) << overview.output;
}

#if defined(_WIN32)
// The literals are joined at compile time, so the macro has to be a string literal. A Windows file
// version has four numbers, hence the added ".0": a project version of 1.2.3 would be expected as
// 1.2.3.0.
constexpr const char* kVersionLine = "version     " DX8_PROJECT_VERSION ".0";
#else
// Where the module's file carries no version resource, describe has to say so in these words
// instead of leaving the line out.
constexpr const char* kVersionLine = "version     not recorded";
#endif

// Guards the descriptor that describe reads out of the module: its name, its two GUIDs, and the
// number, order and kind of its slots.
TEST(QorhostDescribe, ShowsTheDescriptorAndTheSixSlots) {
    const ChildResult result = RunQorhost({"describe"});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    for (const char* line : {
             // Each string must occur letter for letter, padding and slot spelling included. Type
             // GUIDs are spelt out once for a vector slot and once for a float slot; the other
             // rows stop before theirs.
             kVersionLine,
             "name        DX8 Material",
             "type GUID   {376A9C13-8D66-49EC-BAE5-D59BE13BC519}",
             "kind GUID   {376A9C13-8D66-49EC-BAE5-D59BE13BC519}",
             "slots       6",
             "  0  \"Diffuse\"               Value Vector  type "
             "{9D045960-EAC2-4C40-9BBF-10F32F7FA305}",
             "  1  \"Emmisive\"              Value Vector",
             "  2  \"Specular\"              Value Vector",
             "  3  \"Power\"                 Value         type "
             "{BE69CCC4-CFC1-4362-AC81-767D199BBFC3}",
             "  4  \"Alpha Diffuse\"         Value",
             "  5  \"Texture Blend Factor\"  Value",
         }) {
        // Each part is searched on its own, so one run reports everything that is missing at once.
        EXPECT_TRUE(Says(result.output, line)) << "missing \"" << line << "\"\n" << result.output;
    }
}

#if defined(_WIN32)
// The version comes from the file's resource, not from qorhost: a module
// built without one says so, and the host library carries the same version.
TEST(QorhostDescribe, TheVersionIsTheFilesOwn) {
    // The faulty module is built without a version resource. If describe reported its own version
    // by mistake, this line would show a number instead of "none".
    const ChildResult broken = RunQorhost({"describe", BrokenModulePath("specular-from-zero")});
    EXPECT_TRUE(Says(broken.output, "version     none")) << Describe(broken);
    // Called directly in the test's process, since describe reports on channel modules and not on
    // the host library.
    EXPECT_EQ(qorhost::ModuleFileVersion(refhost::PathBesideExecutable("librefhost.dll")),
              DX8_PROJECT_VERSION ".0");
}
#endif

// Feeds in the floats that are easily spoilt on the way: NaN, negative zero, both infinities and a
// denormal. They must come out of the module unchanged, and identically in each of the three
// frames.
TEST(QorhostRender, PrintsWhatReachedTheDeviceInEveryFrame) {
    const ChildResult result =
        RunQorhost({"render", "--frames", "3", "--diffuse", "0.25,nan,-0", "--emissive",
                    "inf,-inf,1e-45", "--specular", "0,-1,0.5", "--power", "-0", "--alpha", "0.75",
                    "--texture-factor", "1.0039216"});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    const std::vector<std::map<std::string, std::string>> frames = FrameReports(result.output);
    ASSERT_EQ(frames.size(), 3u) << result.output;
    // The full report of a frame. The input 1e-45 is rounded to the smallest denormal float, which
    // prints as 1.4013e-45. The --alpha value arrives as Diffuse.a, and the ambient colour, for
    // which no option is given here, is expected as 1, 1, 1 with alpha 0.
    const std::map<std::string, std::string> expected = {
        {"Diffuse.r", "0.25"},
        {"Diffuse.g", "nan"},
        {"Diffuse.b", "-0"},
        {"Diffuse.a", "0.75"},
        {"Ambient.r", "1"},
        {"Ambient.g", "1"},
        {"Ambient.b", "1"},
        {"Ambient.a", "0"},
        {"Specular.r", "0"},
        {"Specular.g", "-1"},
        {"Specular.b", "0.5"},
        {"Specular.a", "0"},
        {"Emissive.r", "inf"},
        {"Emissive.g", "-inf"},
        {"Emissive.b", "1.4013e-45"},
        {"Emissive.a", "0"},
        {"Power", "-0"},
        {"D3DRS_SPECULARENABLE", "1"},
        // 1.0039216 * 255 is just above 256: the byte wraps to 0x00.
        {"D3DRS_TEXTUREFACTOR", "0x00000000"},
    };
    // Checking every frame, not just the first, catches a module whose state drifts when it is
    // evaluated again.
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        // The loop below finds names that are missing or wrong; the equal size rules out extra
        // ones. Together they amount to equal maps, but with a message that names the culprit.
        EXPECT_EQ(frames[frame].size(), expected.size()) << result.output;
        for (const auto& [name, value] : expected) {
            const auto found = frames[frame].find(name);
            // ASSERT, because found is dereferenced on the next line.
            ASSERT_NE(found, frames[frame].end()) << name << "\n" << result.output;
            EXPECT_EQ(found->second, value) << name;
        }
    }
}

// With no material options the module's own defaults reach the device; just the texture factor is
// set.
TEST(QorhostRender, TheDefaultSceneAndItsTexureFactor) {
    const ChildResult result = RunQorhost({"render", "--texture-factor", "0.5"});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    const std::vector<std::map<std::string, std::string>> frames = FrameReports(result.output);
    // Must stop the test when it fails, since frames[0] is read right after.
    ASSERT_EQ(frames.size(), 1u) << result.output;
    EXPECT_EQ(frames[0].at("Diffuse.r"), "1");
    EXPECT_EQ(frames[0].at("Diffuse.a"), "0");
    EXPECT_EQ(frames[0].at("Power"), "20");
    EXPECT_EQ(frames[0].at("D3DRS_SPECULARENABLE"), "0");
    // 0.5 * 255 is 127.5, which is cut to 127, or 0x7F. The byte lands in the top eight bits, the
    // alpha part of the colour, and the other three stay 0.
    EXPECT_EQ(frames[0].at("D3DRS_TEXTUREFACTOR"), "0x7F000000");
}

// "--frames=N" as well as "--frames N"; given twice, the last one counts.
TEST(QorhostRender, AnOptionGivenTwiceTakesItsLastValue) {
    // Both spellings are mixed on purpose, so the last value must win across them. "-1" and "-inf"
    // also show that a value may begin with a dash without being read as an option.
    const ChildResult result =
        RunQorhost({"render", "--frames=2", "--power", "-1", "--frames", "3", "--power=-inf"});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    const std::vector<std::map<std::string, std::string>> frames = FrameReports(result.output);
    // Three frames show that "--frames 3" replaced "--frames=2". It also makes frames[2] below a
    // valid index.
    ASSERT_EQ(frames.size(), 3u) << result.output;
    EXPECT_EQ(frames[2].at("Power"), "-inf");
}

// Compares positions in the output: construction comes first, then for each frame its device calls
// followed by its report.
TEST(QorhostRender, TracePrintsTheCallsOfEachFrameBeforeItsReport) {
    const ChildResult result =
        RunQorhost({"render", "--trace", "--frames", "2", "--texture-factor", "0.5"});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    const std::string& out = result.output;
    const std::size_t construction = out.find("SetChannelName(\"DX8 Material\")");
    const std::size_t firstMaterial = out.find("SetMaterial");
    // The same 0x7F000000 that the report gives for D3DRS_TEXTUREFACTOR with a factor of 0.5, here
    // as the raw call with the state's number.
    const std::size_t firstFactor = out.find("SetRenderState(60, 0x7F000000)");
    const std::size_t firstReport = out.find("frame 1");
    // Searching from the first report on skips the first frame's calls, so this finds the second
    // frame's SetMaterial.
    const std::size_t secondMaterial = out.find("SetMaterial", firstReport);
    const std::size_t secondReport = out.find("frame 2");
    // Two checks against npos are enough. The rest are covered by the chain below: npos is the
    // largest value, so a missing piece in the middle cannot be less than the one after it, which
    // must itself be below secondReport.
    ASSERT_NE(construction, std::string::npos) << out;
    ASSERT_NE(secondReport, std::string::npos) << out;
    EXPECT_LT(construction, firstMaterial) << out;
    EXPECT_LT(firstMaterial, firstFactor) << out;
    EXPECT_LT(firstFactor, firstReport) << out;
    EXPECT_LT(firstReport, secondMaterial) << out;
    EXPECT_LT(secondMaterial, secondReport) << out;
}

// A long run can be told in one line: how many frames, how long.
TEST(QorhostRender, QuietPrintsOnlyTheSummaryLine) {
    const ChildResult quiet = RunQorhost({"render", "--quiet", "--frames", "1000"});
    ASSERT_EQ(quiet.exitCode, 0) << Describe(quiet);
    // One newline together with the matching start on the next line proves that the summary is all
    // there is: no frame report precedes or follows it.
    EXPECT_EQ(std::count(quiet.output.begin(), quiet.output.end(), '\n'), 1) << quiet.output;
    EXPECT_EQ(quiet.output.rfind("1000 frames evaluated in ", 0), 0u) << quiet.output;

    // The counterpart without --quiet: the reports are there, and the same summary still ends the
    // run.
    const ChildResult loud = RunQorhost({"render", "--frames", "2"});
    ASSERT_EQ(loud.exitCode, 0) << Describe(loud);
    EXPECT_EQ(FrameReports(loud.output).size(), 2u) << loud.output;
    // The leading newline shows that the summary begins a line of its own after the reports.
    EXPECT_TRUE(Says(loud.output, "\n2 frames evaluated in ")) << loud.output;
}

// load --quiet is render's: the summary line alone.
TEST(QorhostScene, LoadQuietPrintsOnlyTheSummaryLine) {
    const std::string scene = qorhost_test::ScratchFile("quiet.qsc");
    // load needs a scene file to work on. If this save fails, the test stops here, as the results
    // below would say nothing about load.
    ASSERT_EQ(RunQorhost({"save", scene}).exitCode, 0);
    const ChildResult quiet = RunQorhost({"load", scene, "--quiet", "--frames", "3"});
    ASSERT_EQ(quiet.exitCode, 0) << Describe(quiet);
    EXPECT_EQ(std::count(quiet.output.begin(), quiet.output.end(), '\n'), 1) << quiet.output;
    EXPECT_EQ(quiet.output.rfind("3 frames evaluated in ", 0), 0u) << quiet.output;
    // As with render, the two options contradict each other, and that is a usage error (2), not a
    // failure while loading (1).
    const ChildResult both = RunQorhost({"load", scene, "--quiet", "--trace"});
    EXPECT_EQ(both.exitCode, 2) << Describe(both);
}

// "--" ends the options: what follows is an argument even when it looks like
// an option, and one the command has no place for is refused by name.
TEST(QorhostCommandLine, TwoDashesEndTheOptions) {
    // The status tells the two readings apart. Taken as an option, "--format" without a value
    // would be a usage error, 2; taken as a file name, it is a file that cannot be opened, 1.
    const ChildResult dumped = RunQorhost({"dump", "--", "--format"});
    EXPECT_EQ(dumped.exitCode, 1) << Describe(dumped);
    EXPECT_TRUE(Says(dumped.errors, "cannot open --format")) << dumped.errors;

    // The same for a module: "--quiet" is tried as a path, and the error names it where a module's
    // path would stand.
    const ChildResult module = RunQorhost({"render", "--", "--quiet"});
    EXPECT_EQ(module.exitCode, 1) << Describe(module);
    EXPECT_TRUE(Says(module.errors, "qorhost: --quiet: ")) << module.errors;

    // Options ahead of the "--" keep their effect, and the argument behind it is still accepted as
    // MODULE.
    const ChildResult quiet =
        RunQorhost({"render", "--quiet", "--frames", "2", "--", qorhost_test::ModulePath()});
    EXPECT_EQ(quiet.exitCode, 0) << Describe(quiet);
    EXPECT_EQ(quiet.output.rfind("2 frames evaluated in ", 0), 0u) << quiet.output;

    // MODULE is already taken, so "--quiet" is one argument too many. It must not be quietly
    // honoured as an option.
    const ChildResult extra = RunQorhost({"render", qorhost_test::ModulePath(), "--", "--quiet"});
    EXPECT_EQ(extra.exitCode, 2) << Describe(extra);
    EXPECT_TRUE(Says(extra.errors, "render takes at most MODULE, not \"--quiet\"")) << extra.errors;

    const ChildResult unknown = RunQorhost({"help", "frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2) << Describe(unknown);
    EXPECT_TRUE(Says(unknown.errors, "help: there is no command \"frobnicate\"")) << unknown.errors;
}

TEST(QorhostVersion, GivesQorhostsVersionAndTheModules) {
    // Not const, because the carriage returns are removed in place. The comparisons below can then
    // use "\n" on each platform.
    ChildResult result = RunQorhost({"--version"});
    // Windows ends its lines with "\r\n".
    result.output.erase(std::remove(result.output.begin(), result.output.end(), '\r'),
                        result.output.end());
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.errors, "");
#if defined(_WIN32)
    const std::string module = DX8_PROJECT_VERSION ".0";
#else
    const std::string module = "not recorded";
#endif
    // Anchored at the start, with the newline included, so the first line holds the name and
    // version and nothing else.
    EXPECT_EQ(result.output.rfind("qorhost " DX8_PROJECT_VERSION "\n", 0), 0u) << result.output;
    EXPECT_TRUE(Says(result.output, "\nmodule  " + ModulePath() + ": " + module)) << result.output;
}

// validate --format json, parsed back: the statuses by check name.
struct ValidateJson {
    // The parsed output as it came, with the checks in their order. The two maps below are drawn
    // from it for lookup by name; a name that appeared twice would collapse into one entry, which
    // is why callers also compare sizes.
    nlohmann::json document;
    std::map<std::string, std::string> statuses;
    std::map<std::string, std::string> messages;
};

// Runs validate with the given arguments and parses its answer. The exit status is left to the
// caller, since a failing module also produces a full document. If the output is no JSON, the
// returned document is discarded and the maps are empty, so callers must ASSERT on is_discarded()
// before they use at().
ValidateJson RunValidateJson(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "validate");
    arguments.push_back("--format");
    arguments.push_back("json");
    const ChildResult result = RunQorhost(arguments);
    ValidateJson parsed;
    // The false turns exceptions off: bad input yields a discarded value, and the test can report
    // the program's real output instead of a parse error.
    parsed.document = nlohmann::json::parse(result.output, nullptr, false);
    EXPECT_FALSE(parsed.document.is_discarded()) << Describe(result);
    // The expectation above does not leave the function, and at() on a discarded value would
    // throw.
    if (parsed.document.is_discarded()) {
        return parsed;
    }
    for (const nlohmann::json& check : parsed.document.at("checks")) {
        // at() throws when a key is missing, and the conversion throws when the value is no
        // string, so a changed document format cannot pass unnoticed.
        parsed.statuses[check.at("name")] = check.at("status");
        parsed.messages[check.at("name")] = check.at("message");
    }
    return parsed;
}

// Compares three views of the same module: the text output, the JSON document and the listing.
// They must agree on names, order and counts.
TEST(QorhostValidate, TheModulePassesEveryCheck) {
    const std::vector<std::string> names = CheckNames();
    // Without a lower bound an empty listing would make each loop below pass without checking
    // anything.
    ASSERT_GE(names.size(), 8u);
    const ChildResult text = RunQorhost({"validate", ModulePath()});
    EXPECT_EQ(text.exitCode, 0) << Describe(text);
    for (const std::string& name : names) {
        EXPECT_TRUE(Says(text.output, "pass     " + name)) << name << "\n" << text.output;
    }
    EXPECT_TRUE(Says(text.output, std::to_string(names.size()) + " passed, 0 failed, 0 skipped"))
        << text.output;

    // A second run of its own, so durations and output belong to this run and not to the text one
    // above.
    const ValidateJson json = RunValidateJson({ModulePath()});
    ASSERT_FALSE(json.document.is_discarded());
    EXPECT_EQ(json.document.at("module"), ModulePath());
    EXPECT_EQ(json.document.at("passed"), names.size());
    EXPECT_EQ(json.document.at("failed"), 0);
    // Makes the index into the array valid in the loop below.
    ASSERT_EQ(json.document.at("checks").size(), names.size());
    for (std::size_t at = 0; at < names.size(); ++at) {
        const nlohmann::json& check = json.document.at("checks")[at];
        SCOPED_TRACE(names[at]);
        EXPECT_EQ(check.at("name"), names[at]);
        EXPECT_EQ(check.at("status"), "passed");
        EXPECT_EQ(check.at("message"), "");
        // Strictly above zero: a check that was not really timed, or not run, would leave 0 here.
        EXPECT_GT(check.at("duration_seconds").get<double>(), 0.0);
        // The seed is stated once for the run and again with each check, so that a single entry is
        // enough to repeat its check.
        EXPECT_EQ(check.at("seed"), json.document.at("seed"));
    }

    // --list --format json names the same checks, in the same order, with the
    // summaries the run gives them.
    const ChildResult listed = RunQorhost({"validate", "--list", "--format", "json"});
    EXPECT_EQ(listed.exitCode, 0) << Describe(listed);
    const nlohmann::json list = nlohmann::json::parse(listed.output, nullptr, false);
    ASSERT_FALSE(list.is_discarded()) << listed.output;
    // ASSERT again, for the sake of the index below. The size also shows that listing knows the
    // same number of checks as running.
    ASSERT_EQ(list.at("checks").size(), names.size()) << listed.output;
    for (std::size_t at = 0; at < names.size(); ++at) {
        const nlohmann::json& check = list.at("checks")[at];
        EXPECT_EQ(check.at("name"), names[at]);
        EXPECT_EQ(check.at("summary"), json.document.at("checks")[at].at("summary"));
    }
}

// One deliberately faulty module and the single check that must notice it. The status is spelt as
// in the JSON, reason is a part of that check's message, and flags are extra arguments for the
// run.
struct BrokenCase {
    const char* fault;
    const char* failingCheck;
    const char* status;
    const char* reason;
    std::vector<std::string> flags;
};

// A module with one fault fails exactly the check that looks for it, with
// the status of how it failed, and the validator lives on to run the rest.
TEST(QorhostValidate, ABrokenModuleFailsTheCheckThatNamesItsFault) {
    const std::vector<std::string> names = CheckNames();
    // The hanging module gets a limit of 10 s in place of the default of 60, to keep the test
    // short, and the expected message repeats that number. The first slot of a row names the
    // module, the second a check from the listing.
    const std::vector<BrokenCase> cases = {
        {"wrong-name", "descriptor", "failed", "\"DX8 Materials\", not \"DX8 Material\"", {}},
        {"crash-on-nan", "evaluate-random-inputs", "crashed", "crashed: ", {}},
        {"hang-without-graphics",
         "construct-without-graphics",
         "timed_out",
         "time limit: still running after 10 s",
         {"--time-limit", "10"}},
        {"quiets-nan-on-save", "save-load-bit-exact", "failed", "came back as nan", {}},
        {"specular-from-zero",
         "evaluate-random-inputs",
         "failed",
         "D3DRS_SPECULARENABLE is 1, expected 0",
         {}},
    };
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.fault);
        // What a failing check keeps goes into this test's scratch folder.
        std::vector<std::string> arguments = {BrokenModulePath(broken.fault), "--artifacts",
                                              qorhost_test::ScratchFile("kept")};
        arguments.insert(arguments.end(), broken.flags.begin(), broken.flags.end());
        const ValidateJson json = RunValidateJson(arguments);
        ASSERT_FALSE(json.document.is_discarded());
        // Shows that the run went through to the end even after a crash or a timeout. It also
        // protects the lookups with at() below from a missing name in the usual case.
        ASSERT_EQ(json.statuses.size(), names.size());
        for (const std::string& name : names) {
            const bool failing = name == broken.failingCheck;
            EXPECT_EQ(json.statuses.at(name), failing ? broken.status : "passed") << name;
            // Works in both directions: the failing check's message must hold the reason, and no
            // other check's message may. The fault is thus reported in one place.
            EXPECT_EQ(Says(json.messages.at(name), broken.reason), failing)
                << name << ": " << json.messages.at(name);
        }
        // Each check is counted once, under the key its status is spelt as.
        int counted = 0;
        // With eight checks and a crash, for example, the document must say passed 7, crashed 1
        // and 0 for the other three keys, which adds up to 8 again.
        for (const char* status : {"passed", "failed", "crashed", "timed_out", "skipped"}) {
            const int expected = std::string(status) == broken.status ? 1
                                 : std::string(status) == "passed"
                                     ? static_cast<int>(names.size()) - 1
                                     : 0;
            EXPECT_EQ(json.document.at(status), expected) << status;
            counted += json.document.at(status).get<int>();
        }
        // If a status existed that is not among the five keys, its checks would be missing from
        // the sum and this would fail.
        EXPECT_EQ(counted, static_cast<int>(json.document.at("checks").size()));
    }
    // The text form says the same, and --only-failed leaves out the passes.
    const ChildResult text =
        RunQorhost({"validate", BrokenModulePath("crash-on-nan"), "--only-failed"});
    EXPECT_EQ(text.exitCode, kFailure) << Describe(text);
    EXPECT_TRUE(Says(text.output, "CRASH    evaluate-random-inputs")) << text.output;
    // The space after "pass" matters: the summary line contains "passed", which must not count as
    // a listed pass.
    EXPECT_FALSE(Says(text.output, "pass ")) << text.output;
    // The crash has its own count and is not added to the failed ones. The summary of a clean run,
    // tested above, has no crashed part at all.
    EXPECT_TRUE(Says(text.output,
                     std::to_string(names.size() - 1) + " passed, 0 failed, 1 crashed, 0 skipped"))
        << text.output;
}

// A module that cannot be loaded fails the first check with the one reason;
// every other check is marked skipped rather than failed with it again.
TEST(QorhostValidate, AModuleThatCannotLoadSaysWhyOnceAndSkipsTheRest) {
    const std::string missing = qorhost_test::ScratchFile("missing_module");
    // The platform's words for a missing file differ; the path and the colon do not.
    const std::string reason = missing + ": ";
    const std::vector<std::string> names = CheckNames();
    const ChildResult text = RunQorhost({"validate", missing});
    EXPECT_EQ(text.exitCode, kFailure) << Describe(text);
    std::size_t told = 0;
    // Counts the occurrences. Going on from at + 1 finds each further one, so a reason repeated
    // for another check would raise the count to 2.
    for (std::size_t at = text.output.find(reason); at != std::string::npos;
         at = text.output.find(reason, at + 1)) {
        ++told;
    }
    EXPECT_EQ(told, 1u) << text.output;
    EXPECT_TRUE(
        Says(text.output, "0 passed, 1 failed, " + std::to_string(names.size() - 1) + " skipped"))
        << text.output;

    // Although just "descriptor" is asked for, "exports" appears too: the failure to load needs a
    // check to be reported under, and the chosen one is then skipped.
    const ValidateJson json = RunValidateJson({missing, "--check", "descriptor"});
    ASSERT_FALSE(json.document.is_discarded());
    EXPECT_EQ(json.statuses, (std::map<std::string, std::string>{{"exports", "failed"},
                                                                 {"descriptor", "skipped"}}));
    EXPECT_TRUE(Says(json.messages.at("exports"), reason)) << json.messages.at("exports");
}

// --check takes names and patterns, --seed the start of the random inputs,
// which a failure names so that it can be run again.
TEST(QorhostValidate, CheckAndSeedChooseWhatRuns) {
    const ValidateJson chosen = RunValidateJson(
        {ModulePath(), "--check", "construct-*", "--check", "descriptor", "--seed", "4294967295"});
    ASSERT_FALSE(chosen.document.is_discarded());
    // Equality of the whole map also proves what did not run: nothing beyond the two names the
    // pattern matches and the one given in full.
    EXPECT_EQ(chosen.statuses,
              (std::map<std::string, std::string>{{"descriptor", "passed"},
                                                  {"construct-with-graphics", "passed"},
                                                  {"construct-without-graphics", "passed"}}));
    // 4294967295 is 2^32 - 1, the largest seed allowed. Held in a signed 32-bit number on the way,
    // it would come back as -1.
    EXPECT_EQ(chosen.document.at("seed"), 4294967295u);
    for (const nlohmann::json& check : chosen.document.at("checks")) {
        EXPECT_EQ(check.at("seed"), 4294967295u) << check.dump();
    }
    // Each --check takes one name, so MODULE may follow it, as after any option.
    const ValidateJson last =
        RunValidateJson({"--check", "descriptor", BrokenModulePath("wrong-name")});
    ASSERT_FALSE(last.document.is_discarded());
    EXPECT_EQ(last.document.at("module"), BrokenModulePath("wrong-name"));
    // The module loads this time, so the chosen check stands alone, without the "exports" entry
    // that a failed load brings along.
    EXPECT_EQ(last.statuses, (std::map<std::string, std::string>{{"descriptor", "failed"}}));
    const ValidateJson seeded = RunValidateJson({BrokenModulePath("specular-from-zero"), "--check",
                                                 "evaluate-?andom-inputs", "--seed", "42"});
    ASSERT_FALSE(seeded.document.is_discarded());
    // The question mark in the pattern stands for the one letter "r", and the message has to carry
    // the seed that was given.
    EXPECT_TRUE(Says(seeded.messages.at("evaluate-random-inputs"), "(seed 42,"))
        << seeded.messages.at("evaluate-random-inputs");
}

// The attribute name="..." of the XML element that starts at element.
std::string Attribute(const std::string& xml, std::size_t element, const std::string& name) {
    // The element's tag is taken to end at the first '>', so this relies on no attribute value
    // containing a bare one.
    const std::size_t end = xml.find('>', element);
    // The leading space keeps a search for name from matching the end of a longer attribute such
    // as classname.
    const std::size_t at = xml.find(" " + name + "=\"", element);
    if (at == std::string::npos || at > end) {
        // A missing attribute gets a text of its own, so a failed comparison shows the difference
        // between absent and empty.
        return "(none)";
    }
    // The 3 stands for the space, the equals sign and the opening quote. For type the search text
    // is 7 characters long, 4 + 3, and the value starts right after it.
    const std::size_t value = at + name.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

// Where validate is to write is judged before any check runs: a destination
// that cannot be written is refused with the reason, and nothing runs.
TEST(QorhostValidate, AnUnwritableDestinationIsRefusedBeforeTheFirstCheck) {
    // A regular file, used in two ways: as the artifact folder itself, and as the parent of a
    // report file. Either is impossible, but for different reasons, and the messages must differ
    // accordingly.
    const std::string file = qorhost_test::ScratchFile("a-file");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(file, {'x'}));
    // Left uncreated on purpose; the last line of the test checks that it stays that way.
    const std::string absent = qorhost_test::ScratchFile("absent");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--junit", absent + "/x.xml"},
         "qorhost: --junit: cannot write " + absent + "/x.xml: no such directory"},
        {{"--junit", file + "/x.xml"},
         "qorhost: --junit: cannot write " + file + "/x.xml: " + file + " is not a directory"},
        {{"--junit", qorhost_test::ScratchFile("")},
         "qorhost: --junit: cannot write " + qorhost_test::ScratchFile("") + ": it is a directory"},
        {{"--artifacts", absent + "/kept"},
         "qorhost: --artifacts: cannot write " + absent + "/kept: no such directory"},
        {{"--artifacts", file},
         "qorhost: --artifacts: cannot write " + file + ": it is not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"validate", ModulePath()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ChildResult result = RunQorhost(arguments);
        EXPECT_EQ(result.exitCode, kFailure) << Describe(result);
        EXPECT_TRUE(Says(result.errors, c.message)) << result.errors;
        // The checks' results go to standard output, so an empty one is the evidence that the
        // refusal came first.
        EXPECT_EQ(result.output, "") << "a check ran before the refusal";
    }
    // A refused run must leave nothing behind, not even the missing folder it was pointed to.
    EXPECT_FALSE(qorhost_test::FileExists(absent));
}

// --junit FILE: one test case per check, a failure element for the one that
// failed, and the bytes a failed round trip compared kept in named files.
TEST(QorhostValidate, JUnitAndTheComparedBytesOfAFailedRoundTrip) {
    // Uses the module that changes a NaN on saving, so exactly one check fails and leaves both its
    // report entry and its two files.
    const std::string junit = qorhost_test::ScratchFile("validate.xml");
    const std::string kept = qorhost_test::ScratchFile("kept");
    const ChildResult result = RunQorhost({"validate", BrokenModulePath("quiets-nan-on-save"),
                                           "--junit", junit, "--artifacts", kept});
    EXPECT_EQ(result.exitCode, kFailure) << Describe(result);
    const std::vector<unsigned char> bytes = qorhost_test::ReadFileBytes(junit);
    const std::string xml(bytes.begin(), bytes.end());
    std::map<std::string, std::string> cases;  // name: the element that follows it, or ""
    for (std::size_t at = xml.find("<testcase "); at != std::string::npos;
         at = xml.find("<testcase ", at + 1)) {
        const std::size_t close = xml.find('>', at);
        // A passing test case is written as an empty element, which ends in "/>", so the character
        // before '>' tells it from one with content.
        const bool empty = xml[close - 1] == '/';
        // For an element with content, the next '<' opens its first child. From "<failure
        // type=..." the substring below takes the characters between '<' and the first space,
        // slash or '>', which gives "failure".
        const std::size_t inner = xml.find('<', close);
        cases[Attribute(xml, at, "name")] =
            empty ? "" : xml.substr(inner + 1, xml.find_first_of(" />", inner) - inner - 1);
    }
    const std::vector<std::string> names = CheckNames();
    // The map is keyed by name, so equal sizes also mean that no two test cases share a name.
    ASSERT_EQ(cases.size(), names.size()) << xml;
    for (const std::string& name : names) {
        EXPECT_EQ(cases[name], name == "save-load-bit-exact" ? "failure" : "") << name;
    }
    const std::size_t failure = xml.find("<failure ");
    ASSERT_NE(failure, std::string::npos) << xml;
    // The type attribute carries the same word as the status in the JSON document, which tells a
    // plain failure from a crash or a timeout.
    EXPECT_EQ(Attribute(xml, failure, "type"), "failed");
    // The totals on the suite element are written separately from the test cases, so they are
    // compared with the listing as well.
    const std::size_t suite = xml.find("<testsuite ");
    EXPECT_EQ(Attribute(xml, suite, "tests"), std::to_string(names.size()));
    EXPECT_EQ(Attribute(xml, suite, "failures"), "1");

    // The kept files are named after the check, followed by which side of the comparison they
    // hold.
    const std::vector<unsigned char> expected =
        qorhost_test::ReadFileBytes(kept + "/save-load-bit-exact.expected.qsc");
    const std::vector<unsigned char> actual =
        qorhost_test::ReadFileBytes(kept + "/save-load-bit-exact.actual.qsc");
    EXPECT_TRUE(Says(result.output, "expected bytes in " + kept)) << result.output;
    EXPECT_FALSE(expected.empty());
    // A changed NaN alters bits inside a float but moves nothing, so the two files have the same
    // length and still differ.
    EXPECT_EQ(expected.size(), actual.size());
    EXPECT_NE(expected, actual);
}

TEST(QorhostValidate, InProcessRunsTheSameChecks) {
    // The option must change neither the number of checks nor their verdicts for a sound module.
    const ChildResult result = RunQorhost({"validate", ModulePath(), "--in-process"});
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_TRUE(Says(result.output, std::to_string(CheckNames().size()) + " passed, 0 failed"))
        << result.output;
}

// ---- Scenes ----

void AppendU32(std::vector<unsigned char>& bytes, std::uint32_t value) {
    // Writes the lowest byte first, whatever the byte order of the machine: 0x3F400000 becomes 00
    // 00 40 3F.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// Appends a tag, its size and payload; answers the payload's offset.
std::size_t AppendPiece(std::vector<unsigned char>& bytes, const char* tag,
                        const std::vector<unsigned char>& payload) {
    // Takes exactly four characters and leaves out the terminating zero, so a tag must be at least
    // four characters long.
    bytes.insert(bytes.end(), tag, tag + 4);
    AppendU32(bytes, static_cast<std::uint32_t>(payload.size()));
    // Taken after the eight bytes of tag and size. The offset counts from the start of the vector
    // passed in, so for a block inside a chunk the chunk's own payload offset must be added to get
    // its place in the file.
    const std::size_t offset = bytes.size();
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return offset;
}

// Takes bit patterns instead of floats, because passing a signalling NaN around as a float may
// change its bits. The test below also uses it for plain 32-bit integers.
std::vector<unsigned char> FloatBytes(const std::vector<std::uint32_t>& bits) {
    std::vector<unsigned char> bytes;
    for (std::uint32_t value : bits) {
        AppendU32(bytes, value);
    }
    return bytes;
}

// Builds the line dump must print for a chunk, or, indented by four spaces, for a block within
// one. Both numbers are padded to eight columns, as in the program's output.
std::string PieceLine(bool block, const char* tag, std::size_t offset, std::size_t size) {
    char text[96];
    // The casts match %lu, since std::size_t is wider than unsigned long on 64-bit Windows.
    std::snprintf(text, sizeof text, "%s\"%s\" payload at %8lu, %8lu bytes", block ? "    " : "",
                  tag, static_cast<unsigned long>(offset), static_cast<unsigned long>(size));
    return text;
}

TEST(QorhostScene, DumpListsEveryChunkAndBlockAndDecodesTheMaterial) {
    // One material channel, written byte by byte: NaNs with payloads, -0
    // and a denormal among the floats.
    const std::vector<std::uint32_t> material = {
        0x3E800000u, 0x7FC12345u, 0x80000000u, 0x3F400000u, 0x3F800000u, 0x3F800000u,
        0x3F800000u, 0x00000000u, 0x3F000000u, 0x3F000000u, 0x3F000000u, 0x00000000u,
        0x7F800000u, 0x00000001u, 0xBF800000u, 0x7F800001u, 0x41A00000u};
    // The blocks are collected in a vector of their own first, because the chunk's size has to be
    // written ahead of them.
    std::vector<unsigned char> chunk;
    // The GUID as Windows lays it out in memory: the first three fields have their lowest byte
    // first, so 376A9C13 becomes 13 9C 6A 37, and the last eight bytes stand in reading order.
    const unsigned char type[16] = {0x13, 0x9C, 0x6A, 0x37, 0x66, 0x8D, 0xEC, 0x49,
                                    0xBA, 0xE5, 0xD5, 0x9B, 0xE1, 0x3B, 0xC5, 0x19};
    const std::size_t typeAt = AppendPiece(chunk, "TYPE", {type, type + 16});
    const char name[] = "DX8 Material";
    // sizeof counts the terminating zero, so the payload is 13 bytes for a name of 12 characters.
    const std::size_t nameAt = AppendPiece(chunk, "NAME", {name, name + sizeof name});
    // Six links, one per slot. All bits set reads as -1 in a signed number, which is how dump is
    // expected to show them.
    const std::size_t linkAt = AppendPiece(
        chunk, "LINK",
        FloatBytes({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    // Seventeen floats, four colours of four and the power, make the 68 bytes expected below.
    const std::size_t matvAt = AppendPiece(chunk, "MATV", FloatBytes(material));
    const std::size_t matfAt = AppendPiece(chunk, "MATF", FloatBytes({0x3F000000u}));
    const std::size_t madaAt = AppendPiece(chunk, "MADA", FloatBytes({0xFF800000u}));

    std::vector<unsigned char> file;
    // The header's payload is two integers, version 1 and one channel. It starts at offset 8 and
    // ends at 16; after the next tag and size the channel's payload starts at 24, so the TYPE
    // block's payload is expected at 24 + 8 = 32.
    const std::size_t headerAt = AppendPiece(file, "QSCN", FloatBytes({1, 1}));
    const std::size_t chunkAt = AppendPiece(file, "CHAN", chunk);
    const std::string path = qorhost_test::ScratchFile("known.qsc");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(path, file));

    const ChildResult result = RunQorhost({"dump", path});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    const std::vector<std::string> expected = {
        path + ": " + std::to_string(file.size()) + " bytes, version 1, 2 chunks",
        PieceLine(false, "QSCN", headerAt, 8) + "  version 1, 1 channels",
        PieceLine(false, "CHAN", chunkAt, chunk.size()) + "  channel 0",
        PieceLine(true, "TYPE", chunkAt + typeAt, 16),
        "{376A9C13-8D66-49EC-BAE5-D59BE13BC519}",
        PieceLine(true, "NAME", chunkAt + nameAt, sizeof name),
        "\"DX8 Material\"",
        PieceLine(true, "LINK", chunkAt + linkAt, 24),
        "-1 -1 -1 -1 -1 -1",
        PieceLine(true, "MATV", chunkAt + matvAt, 68),
        "Diffuse.r    0.25           0x3E800000",
        "Diffuse.g    nan            0x7FC12345",
        "Diffuse.b    -0             0x80000000",
        "Diffuse.a    0.75           0x3F400000",
        "Specular.g   0.5            0x3F000000",
        "Emissive.r   inf            0x7F800000",
        "Emissive.g   1.4013e-45     0x00000001",
        "Emissive.b   -1             0xBF800000",
        // A signalling NaN, printed from the file's bits, not from a float.
        "Emissive.a   nan            0x7F800001",
        "Power        20             0x41A00000",
        PieceLine(true, "MATF", chunkAt + matfAt, 4),
        "textureBlendFactor 0.5            0x3F000000",
        PieceLine(true, "MADA", chunkAt + madaAt, 4),
        "alphaDiffuse -inf           0xFF800000",
    };
    // Each search starts behind the previous hit, so the lines must come in this order. Lines in
    // between are allowed, which is why the list can leave out some of the colour components.
    std::size_t from = 0;
    for (const std::string& line : expected) {
        const std::size_t at = result.output.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: \"" << line << "\"\n"
                                         << result.output;
        from = at + line.size();
    }
}

// The two paths, values straight from the command line and values through a file, must give the
// same device state. The shared list guarantees that both get the same input.
TEST(QorhostScene, SaveThenLoadRendersWhatRenderShowsForTheSameValues) {
    const std::vector<std::string> values = {
        "--diffuse", "0.25,nan,-0", "--emissive", "0.5,0,inf", "--specular",       "1,0,0",
        "--power",   "-0",          "--alpha",    "0.75",      "--texture-factor", "0.5"};
    const std::string path = qorhost_test::ScratchFile("saved.qsc");
    std::vector<std::string> save = {"save", path};
    save.insert(save.end(), values.begin(), values.end());
    const ChildResult saved = RunQorhost(save);
    ASSERT_EQ(saved.exitCode, 0) << Describe(saved);

    std::vector<std::string> render = {"render", "--frames", "2"};
    render.insert(render.end(), values.begin(), values.end());
    const ChildResult rendered = RunQorhost(render);
    const ChildResult loaded = RunQorhost({"load", path, "--frames", "2"});
    ASSERT_EQ(rendered.exitCode, 0) << Describe(rendered);
    ASSERT_EQ(loaded.exitCode, 0) << Describe(loaded);
    const auto expected = FrameReports(rendered.output);
    // Keeps the comparison below from passing with two empty reports.
    ASSERT_EQ(expected.size(), 2u) << rendered.output;
    // The maps hold printed text, so the NaN in the diffuse colour compares equal to itself, as it
    // would not as a float.
    EXPECT_EQ(FrameReports(loaded.output), expected) << "render:\n"
                                                     << rendered.output << "load:\n"
                                                     << loaded.output;

    // The material block holds the values given, after one frame.
    const ChildResult dumped = RunQorhost({"dump", path});
    EXPECT_TRUE(Says(dumped.output, "Diffuse.g    nan")) << dumped.output;
    EXPECT_TRUE(Says(dumped.output, "Power        -0             0x80000000")) << dumped.output;
}

// Damages a valid file in four ways and gives each to both commands that read scenes. They must
// refuse it with an ordinary error, not crash.
TEST(QorhostScene, ADamagedFileGivesTheLoadersErrorAndNothingElse) {
    const std::string path = qorhost_test::ScratchFile("whole.qsc");
    ASSERT_EQ(RunQorhost({"save", path}).exitCode, 0);
    const std::vector<unsigned char> whole = qorhost_test::ReadFileBytes(path);
    // Makes sure the file is long enough for the fixed index below and that half of it still ends
    // inside the data.
    ASSERT_GT(whole.size(), 100u);

    std::vector<unsigned char> cut(whole.begin(), whole.begin() + whole.size() / 2);
    std::vector<unsigned char> oversized = whole;
    // Tag, size and version take 4 bytes each, so the count starts at 12. Its lowest byte comes
    // first, so a count of 1 becomes 255, far more channels than the file holds.
    oversized[12] = 0xFF;  // the header's channel count
    std::vector<unsigned char> foreign = whole;
    foreign[0] = 'X';  // the magic
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> damages = {
        {"cut", cut}, {"count", oversized}, {"magic", foreign}, {"empty", {}}};
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        // Each damage gets a file of its own, named after it, so the path in an error message
        // already tells which one it was.
        const std::string damaged = qorhost_test::ScratchFile(std::string("damaged_") + what);
        ASSERT_TRUE(qorhost_test::WriteFileBytes(damaged, bytes));
        for (const char* command : {"load", "dump"}) {
            SCOPED_TRACE(command);
            const ChildResult result = RunQorhost({command, damaged});
            EXPECT_EQ(result.outcome, ChildResult::Outcome::kExited) << Describe(result);
            EXPECT_EQ(result.exitCode, kFailure) << Describe(result);
            EXPECT_TRUE(Says(result.errors, "qorhost: ")) << Describe(result);
            // The error must say where in the file the reader gave up, for the empty file too.
            EXPECT_TRUE(Says(result.errors, "offset")) << Describe(result);
            // Nothing may be printed for the part that was still readable, so a damaged scene
            // cannot pass for a short but valid one.
            EXPECT_EQ(result.output, "") << Describe(result);
        }
    }
}

}  // namespace
