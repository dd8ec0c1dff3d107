// describe and dump with --format json, parsed back: the same facts the text
// forms show, as a program reads them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/qorhost/run_qorhost.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::RunQorhost;

// Expects a successful run that wrote nothing to its error stream. The last argument of parse
// turns exceptions off, so malformed text gives a discarded value instead of a throw; callers test
// is_discarded before they read from it.
nlohmann::json ParsedOutput(const ChildResult& result) {
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.errors, "") << Describe(result);
    return nlohmann::json::parse(result.output, nullptr, false);
}

// The value of the text line that starts with label, or "" without one.
std::string TextField(const std::string& text, const std::string& label) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Output with Windows line ends leaves a carriage return after getline, which would spoil
        // the comparison with the JSON value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // rfind with position 0 can match only at the start of the line, so a label that occurs
        // further along is passed over. The first matching line wins.
        if (line.rfind(label, 0) == 0) {
            // Skips the spaces that pad the column: "name    DX8 Material" gives "DX8 Material".
            return line.substr(line.find_first_not_of(' ', label.size()));
        }
    }
    return std::string();
}

constexpr const char* kValueVectorGuid = "{9D045960-EAC2-4C40-9BBF-10F32F7FA305}";
constexpr const char* kValueGuid = "{BE69CCC4-CFC1-4362-AC81-767D199BBFC3}";
constexpr const char* kMaterialGuid = "{376A9C13-8D66-49EC-BAE5-D59BE13BC519}";

TEST(QorhostJson, DescribeGivesTheDescriptorAndTheSlotsTheTextShows) {
    const nlohmann::json document = ParsedOutput(RunQorhost({"describe", "--format", "json"}));
    ASSERT_FALSE(document.is_discarded());
    const ChildResult text = RunQorhost({"describe"});
    ASSERT_EQ(text.exitCode, 0) << Describe(text);
    // Pairs the label of the text form with the key of the JSON form, since they differ for the
    // GUIDs: "type GUID" against "type_guid".
    const struct {
        const char* label;
        const char* key;
    } fields[] = {{"module", "module"},
                  {"name", "name"},
                  {"type GUID", "type_guid"},
                  {"kind GUID", "kind_guid"},
                  {"channel", "channel"}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.key);
        EXPECT_EQ(document.at(field.key), TextField(text.output, field.label));
    }
    // A version where the file carries one (the text's digits), else null:
    // never the text's sentence that there is none.
    const std::string version = TextField(text.output, "version");
    // Only digits and dots, such as "1.2.0", count as a version; a sentence contains other
    // characters and leads to the null branch.
    if (version.find_first_not_of("0123456789.") == std::string::npos) {
        EXPECT_EQ(document.at("version"), version);
    } else {
        EXPECT_TRUE(document.at("version").is_null()) << document.at("version");
    }
    // The loop above only shows that the two forms agree; these two lines tie them to fixed
    // values, so both being wrong in the same way would still fail.
    EXPECT_EQ(document.at("name"), "DX8 Material");
    EXPECT_EQ(document.at("type_guid"), kMaterialGuid);

    const struct {
        const char* display;
        const char* typeName;
        const char* typeGuid;
    } slots[] = {{"Diffuse", "Value Vector", kValueVectorGuid},
                 {"Emmisive", "Value Vector", kValueVectorGuid},
                 {"Specular", "Value Vector", kValueVectorGuid},
                 {"Power", "Value", kValueGuid},
                 {"Alpha Diffuse", "Value", kValueGuid},
                 {"Texture Blend Factor", "Value", kValueGuid}};
    const nlohmann::json& declared = document.at("slots");
    // Stops the test on a wrong count, because the loop below indexes declared by the position in
    // slots.
    ASSERT_EQ(declared.size(), std::size(slots)) << declared.dump();
    // The first slot's kind GUID is the reference for the rest: the test requires that they share
    // one, not which one it is.
    const std::string kind = declared[0].at("kind_guid");
    for (std::size_t at = 0; at < std::size(slots); ++at) {
        SCOPED_TRACE(slots[at].display);
        EXPECT_EQ(declared[at].at("slot"), at);
        EXPECT_EQ(declared[at].at("declared"), true);
        EXPECT_EQ(declared[at].at("display_name"), slots[at].display);
        EXPECT_EQ(declared[at].at("type_name"), slots[at].typeName);
        EXPECT_EQ(declared[at].at("type_guid"), slots[at].typeGuid);
        EXPECT_EQ(declared[at].at("kind_guid"), kind);
    }
}

struct ChannelFacts {
    const char* name;
    const char* typeGuid;
    std::vector<std::pair<std::string, std::uint32_t>> blocks;  // tag and payload size
};

TEST(QorhostJson, DumpGivesEveryChunkAndBlockOfASavedScene) {
    const std::string scene = qorhost_test::ScratchFile("scene.qsc");
    ASSERT_EQ(RunQorhost({"save", scene}).exitCode, 0);
    const std::size_t fileSize = qorhost_test::ReadFileBytes(scene).size();
    const nlohmann::json document = ParsedOutput(RunQorhost({"dump", scene, "--format", "json"}));
    ASSERT_FALSE(document.is_discarded());

    // Payload sizes in file order: a 16-byte GUID, a name, no links, as a value channel has no
    // inputs, and one 4-byte float. The vector channel below ends in three floats, 12 bytes.
    const std::vector<std::pair<std::string, std::uint32_t>> value = {
        {"TYPE", 16}, {"NAME", 0}, {"LINK", 0}, {"VALU", 4}};
    const std::vector<std::pair<std::string, std::uint32_t>> vector = {
        {"TYPE", 16}, {"NAME", 0}, {"LINK", 0}, {"VECT", 12}};
    // A NAME block's size is its name and the closing NUL, checked apart.
    const ChannelFacts channels[] = {
        {"Graphics",
         "{E2D1C95B-1B84-4D94-A373-BEBABADF7AEE}",
         {{"TYPE", 16}, {"NAME", 0}, {"LINK", 0}}},
        {"DX8 Material",
         kMaterialGuid,
         {{"TYPE", 16}, {"NAME", 0}, {"LINK", 24}, {"MATV", 68}, {"MATF", 4}, {"MADA", 4}}},
        {"Diffuse", kValueVectorGuid, vector},
        {"Emmisive", kValueVectorGuid, vector},
        {"Specular", kValueVectorGuid, vector},
        {"Power", kValueGuid, value},
        {"Alpha Diffuse", kValueGuid, value},
        {"Texture Blend Factor", kValueGuid, value},
    };
    EXPECT_EQ(document.at("file"), scene);
    EXPECT_EQ(document.at("bytes"), fileSize);
    EXPECT_EQ(document.at("channels"), std::size(channels));
    const nlohmann::json& chunks = document.at("chunks");
    // One chunk more than there are channels: the file begins with a "QSCN" chunk that holds their
    // count.
    ASSERT_EQ(chunks.size(), std::size(channels) + 1) << chunks.dump();
    EXPECT_EQ(chunks[0].at("tag"), "QSCN");
    EXPECT_EQ(chunks[0].at("channels"), std::size(channels));

    // Every payload follows the one before it and its own 8-byte header.
    std::size_t expectedOffset = 8;
    // Offsets point at payloads, not headers. The first payload is at 8; one of size s at offset p
    // puts the next at p + s + 8.
    for (std::size_t at = 0; at < chunks.size(); ++at) {
        const nlohmann::json& chunk = chunks[at];
        EXPECT_EQ(chunk.at("offset"), expectedOffset) << chunk.dump();
        // The leading chunk has no blocks to walk, so only the offset moves on.
        if (at == 0) {
            expectedOffset += chunk.at("size").get<std::size_t>() + 8;
            continue;
        }
        // Chunk 0 is not a channel, so channel n is found in chunk n + 1.
        const ChannelFacts& facts = channels[at - 1];
        SCOPED_TRACE(facts.name);
        EXPECT_EQ(chunk.at("tag"), "CHAN");
        EXPECT_EQ(chunk.at("channel"), at - 1);
        const nlohmann::json& blocks = chunk.at("blocks");
        ASSERT_EQ(blocks.size(), facts.blocks.size()) << chunk.dump();
        // Blocks are nested in the chunk's payload: the first block's header starts where that
        // payload does, and its own payload 8 bytes later.
        std::size_t blockOffset = expectedOffset + 8;
        for (std::size_t index = 0; index < blocks.size(); ++index) {
            const nlohmann::json& block = blocks[index];
            // The name's length plus its NUL: "DX8 Material" takes 12 + 1 = 13 bytes and "Power"
            // takes 6.
            const std::uint32_t size = facts.blocks[index].first == "NAME"
                                           ? static_cast<std::uint32_t>(std::strlen(facts.name) + 1)
                                           : facts.blocks[index].second;
            EXPECT_EQ(block.at("tag"), facts.blocks[index].first) << block.dump();
            EXPECT_EQ(block.at("size"), size) << block.dump();
            EXPECT_EQ(block.at("offset"), blockOffset) << block.dump();
            blockOffset += size + 8;
        }
        EXPECT_EQ(blocks[0].at("guid"), facts.typeGuid);
        EXPECT_EQ(blocks[1].at("name"), facts.name);
        expectedOffset += chunk.at("size").get<std::size_t>() + 8;
        // Both offsets now stand 8 bytes past the chunk's end, so equality means the blocks fill
        // the chunk exactly. For "Power" the payloads are 16 + 6 + 0 + 4 = 26 bytes and the four
        // headers 32, a chunk of 58; from a payload at p, both sides reach p + 66.
        EXPECT_EQ(blockOffset, expectedOffset) << chunk.dump();
    }
    // The last payload ends the file.
    EXPECT_EQ(
        chunks.back().at("offset").get<std::size_t>() + chunks.back().at("size").get<std::size_t>(),
        fileSize);

    // Chunk 2 holds channel 1, the material; chunk 1 is the graphics channel.
    const nlohmann::json& material = chunks[2].at("blocks");
    // Links are channel numbers, not chunk numbers: the six inputs follow the material as channels
    // 2 to 7. At 4 bytes each they make up the 24-byte "LINK" payload.
    EXPECT_EQ(material[2].at("links"), nlohmann::json({2, 3, 4, 5, 6, 7}));
    // Block 3 is "MATV", and index 16 is the last of its 68 / 4 = 17 floats.
    const nlohmann::json& power = material[3].at("floats").at(16);
    EXPECT_EQ(power, nlohmann::json({{"name", "Power"}, {"value", "20"}, {"bits", "0x41A00000"}}));
}

// Floats JSON numbers cannot hold keep their text and their bits.
TEST(QorhostJson, DumpKeepsFloatsThatAreNotFiniteAsTextAndBits) {
    const std::string scene = qorhost_test::ScratchFile("values.qsc");
    // The three diffuse components are a negative zero, an infinity and an ordinary 1, so one run
    // covers special and plain values alike.
    ASSERT_EQ(RunQorhost({"save", scene, "--power", "nan", "--diffuse", "-0,inf,1"}).exitCode, 0);
    const nlohmann::json document = ParsedOutput(RunQorhost({"dump", scene, "--format", "json"}));
    ASSERT_FALSE(document.is_discarded());
    const nlohmann::json& chunks = document.at("chunks");
    // The diffuse values are looked for twice, in the material's own block and in the input
    // channel that supplied them, so the saved material must already have taken them over.
    const struct {
        std::size_t chunk;  // 2: the material; 3: its "Diffuse" input
        // Block 3 is the fourth in either chunk, after "TYPE", "NAME" and "LINK": "MATV" in the
        // material and "VECT" in the input.
        std::size_t block;
        std::size_t index;
        const char* name;
        // Text, because a numeric comparison would not do: -0 equals 0, and a NaN does not even
        // equal itself. The bits settle the exact pattern; 0x80000000 is the sign bit alone.
        const char* value;
        const char* bits;
    } cases[] = {
        {2, 3, 0, "Diffuse.r", "-0", "0x80000000"}, {2, 3, 1, "Diffuse.g", "inf", "0x7F800000"},
        {2, 3, 16, "Power", "nan", "0x7FC00000"},   {3, 3, 0, "x", "-0", "0x80000000"},
        {3, 3, 1, "y", "inf", "0x7F800000"},        {3, 3, 2, "z", "1", "0x3F800000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole object, so an extra or missing key fails as well as a wrong value.
        EXPECT_EQ(chunks.at(c.chunk).at("blocks").at(c.block).at("floats").at(c.index),
                  nlohmann::json({{"name", c.name}, {"value", c.value}, {"bits", c.bits}}));
    }
}

}  // namespace
