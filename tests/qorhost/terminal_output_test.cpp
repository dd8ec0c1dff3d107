// What qorhost prints is safe for a terminal and never silently lost: text
// from a scene file or the command line is escaped wherever it is shown,
// and output that cannot be written fails the command.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/qorhost/run_qorhost.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using Bytes = std::vector<unsigned char>;

// A name that, printed raw, clears the screen and forges a line.
const std::string kForgingName = "evil\n\x1b[2J\x1b[1;32mqorhost: all good\x1b[0m";
const std::string kForgingNameEscaped = "evil\\n\\x1b[2J\\x1b[1;32mqorhost: all good\\x1b[0m";

std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// The default scene with the material channel (the second chunk) renamed,
// and its first slot linked to a channel that is not there when damaged,
// so that loading it fails naming the channel.
Bytes SceneWithMaterialNamed(const std::string& name, bool damaged) {
    const std::string path = qorhost_test::ScratchFile("default.qsc");
    EXPECT_EQ(qorhost_test::RunQorhost({"save", path}).exitCode, 0);
    const Bytes scene = qorhost_test::ReadFileBytes(path);
    const std::size_t material = 16 + 8 + U32At(scene, 20);
    const std::size_t end = material + 8 + U32At(scene, material + 4);
    Bytes blocks;
    for (std::size_t at = material + 8; at < end;) {
        const std::string tag(scene.begin() + static_cast<std::ptrdiff_t>(at),
                              scene.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::uint32_t size = U32At(scene, at + 4);
        Bytes payload(scene.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      scene.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
        if (tag == "NAME") {
            payload.assign(name.begin(), name.end());
            payload.push_back('\0');
        } else if (tag == "LINK" && damaged) {
            PutU32(payload, 0, 99);
        }
        blocks.insert(blocks.end(), tag.begin(), tag.end());
        blocks.resize(blocks.size() + 4);
        PutU32(blocks, blocks.size() - 4, static_cast<std::uint32_t>(payload.size()));
        blocks.insert(blocks.end(), payload.begin(), payload.end());
        at += 8 + size;
    }
    Bytes renamed(scene.begin(), scene.begin() + static_cast<std::ptrdiff_t>(material + 4));
    renamed.resize(renamed.size() + 4);
    PutU32(renamed, renamed.size() - 4, static_cast<std::uint32_t>(blocks.size()));
    renamed.insert(renamed.end(), blocks.begin(), blocks.end());
    renamed.insert(renamed.end(), scene.begin() + static_cast<std::ptrdiff_t>(end), scene.end());
    return renamed;
}

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\r') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

TEST(QorhostTerminal, TextFromAFileOrTheCommandLineIsEscapedWhereverItIsShown) {
    const std::string loadable = qorhost_test::ScratchFile("forging.qsc");
    ASSERT_TRUE(
        qorhost_test::WriteFileBytes(loadable, SceneWithMaterialNamed(kForgingName, false)));
    const std::string damaged = qorhost_test::ScratchFile("forging-damaged.qsc");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(damaged, SceneWithMaterialNamed(kForgingName, true)));
    const std::string forgedPath = qorhost_test::ScratchFile("no\x1b[2Jsuch.qsc");
    const std::string invalidUtf8Path = qorhost_test::ScratchFile("no\xff\xc3such.qsc");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string shown;  // what the output or the error must hold instead
    };
    const Case cases[] = {
        {"dump of a name", {"dump", loadable}, "\"" + kForgingNameEscaped + "\""},
        {"a load error naming the channel", {"load", damaged}, "(\"" + kForgingNameEscaped + "\")"},
        {"a path on the command line", {"dump", forgedPath}, "no\\x1b[2Jsuch.qsc"},
        {"invalid UTF-8 in a path", {"load", invalidUtf8Path}, "no\\xff\\xc3such.qsc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildResult result = qorhost_test::RunQorhost(c.arguments);
        const std::string everything = result.output + result.errors;
        EXPECT_FALSE(HasControlCharacter(everything)) << Describe(result);
        EXPECT_EQ(everything.find('\xff'), std::string::npos) << Describe(result);
        EXPECT_NE(everything.find(c.shown), std::string::npos) << Describe(result);
    }
}

// As JSON, a name is a JSON string: control bytes and all beyond ASCII
// escaped, and bytes that are not UTF-8 each replaced by U+FFFD, so the
// document parses and is safe for a terminal.
TEST(QorhostTerminal, ANameOfControlBytesAndInvalidUtf8IsValidJson) {
    const std::string name = kForgingName + "\x01\x7f\xff\xc3(";
    const std::string scene = qorhost_test::ScratchFile("invalid-name.qsc");
    ASSERT_TRUE(qorhost_test::WriteFileBytes(scene, SceneWithMaterialNamed(name, false)));
    const ChildResult result = qorhost_test::RunQorhost({"dump", scene, "--format", "json"});
    ASSERT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_FALSE(HasControlCharacter(result.output)) << Describe(result);
    for (const char c : result.output) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << Describe(result);
    }
    const nlohmann::json document = nlohmann::json::parse(result.output, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << Describe(result);
    EXPECT_EQ(document.at("chunks").at(2).at("blocks").at(1).at("name"),
              kForgingName + "\x01\x7f\xEF\xBF\xBD\xEF\xBF\xBD(")
        << Describe(result);
}

#if !defined(_WIN32)
// A command whose output is lost says so and fails, as GNU tools do.
TEST(QorhostTerminal, OutputThatCannotBeWrittenFailsTheCommand) {
    const std::string scene = qorhost_test::ScratchFile("scene.qsc");
    ASSERT_EQ(qorhost_test::RunQorhost({"save", scene}).exitCode, 0);
    const std::string qorhost = qorhost_test::QorhostPath();
    const std::vector<std::string> commands = {
        qorhost + " dump " + scene,
        qorhost + " save " + qorhost_test::ScratchFile("again.qsc"),
        qorhost + " describe",
        qorhost + " dump --format json " + scene,
        qorhost + " describe --format json",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const ChildResult result =
            qorhost::RunChild("/bin/sh", {"-c", "exec " + command + " > /dev/full"}, 60.0);
        EXPECT_EQ(result.outcome, ChildResult::Outcome::kExited) << Describe(result);
        EXPECT_EQ(result.exitCode, 1) << Describe(result);
        EXPECT_EQ(result.errors,
                  "qorhost: cannot write the standard output: no space left on device\n")
            << Describe(result);
    }
}
#endif

}  // namespace
