// Saving and loading a material channel through the host's block saver and
// loader: what SaveChannel writes, byte for byte, and what LoadChannel takes
// back from complete, partial, damaged and foreign channel data.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostlib/block_saver.h"
#include "tests/behaviour/check_support.h"
#include "tests/support/behaviour_bench.h"
#include "tests/support/behaviour_support.h"
#include "tests/support/block_results.h"
#include "tests/support/case_names.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Writes each byte as two hex digits and a space, so 0x0A gives "0A "; the four-byte buffer holds
// those three characters and the NUL.
std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof byte, "%02X ", bytes[i]);
        text += byte;
    }
    return text;
}

// The offset of the header of the block with tag in bytes, or bytes.size()
// when there is none.
std::size_t FindBlock(const Bytes& bytes, const char* tag) {
    return behaviour::FindBlock(bytes.data(), bytes.size(), tag);
}

// The values a channel holds before a load and the different ones a file carries.
D3DMATERIAL8 MaterialBefore() {
    D3DMATERIAL8 material = DistinctMaterial();
    material.Power = 7.0f;
    return material;
}
constexpr float kFactorBefore = 0.25f;
constexpr float kAlphaBefore = 0.375f;

class Persistence : public testing::Test {
protected:
    // The saver is given the address of world's host, so world has to stay declared before saver:
    // members are constructed in the order of their declaration.
    Persistence() : saver(&world.host) {
        world.channel->material = MaterialBefore();
        world.channel->textureBlendFactor = kFactorBefore;
        world.channel->alphaDiffuse = kAlphaBefore;
        // Takes away what the set-up journaled, so that a test's own journal starts with the calls
        // it makes.
        world.TakeJournal();
    }

    MaterialWorld world;
    hostlib::BlockSaver saver;
};

// The expected journal as separate lines, the form TakeJournal answers in, so the two compare
// directly.
const Lines kBaseSaveJournal = LinesOf(behaviour::kBaseSaveJournal);
// The checks written once (tests/behaviour/) run here on the reference host.
TEST_F(Persistence, SavesTheBaseDataThenTheThreeBlocksInOrder) {
    RunCheck(behaviour::CheckSaveJournal);
}

TEST_F(Persistence, BlockPayloadsAreTheMembersLittleEndian) {
    // These values replace the fixture's; each has an exact float form, whose bytes are written
    // out below.
    world.channel->material.Diffuse.r = 1.0f;
    world.channel->material.Power = 20.0f;
    world.channel->textureBlendFactor = 0.5f;
    ASSERT_TRUE(world.channel->SaveChannel(saver));
    const Bytes bytes = test_support::SavedBytes(saver);

    const std::size_t matv = FindBlock(bytes, "MATV");
    // FindBlock answers bytes.size() for a missing block, so this one comparison stops the test
    // both when the block is absent and when its 8-byte header or 68-byte payload is cut short.
    // The reads below rely on it.
    ASSERT_LE(matv + 8 + 68, bytes.size()) << "no whole \"MATV\" block";
    // The size field is 0x44 = 68, least significant byte first: 17 floats of 4 bytes.
    const std::uint8_t header[] = {'M', 'A', 'T', 'V', 0x44, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(&bytes[matv], header, sizeof header), 0) << Hex(&bytes[matv], 8);
    // 1.0f is 0x3F800000 and 20.0f is 0x41A00000; stored little-endian, their bytes appear in
    // reverse.
    const std::uint8_t one[] = {0x00, 0x00, 0x80, 0x3F};
    const std::uint8_t twenty[] = {0x00, 0x00, 0xA0, 0x41};
    EXPECT_EQ(std::memcmp(&bytes[matv + 8], one, 4), 0) << Hex(&bytes[matv + 8], 4);
    // Power is the last of the 17 floats, at 16 * 4 = 64 bytes into the payload, which is 72 bytes
    // from the start of the header.
    EXPECT_EQ(std::memcmp(&bytes[matv + 8 + 64], twenty, 4), 0) << Hex(&bytes[matv + 72], 4);
    // Compares the whole payload with the member in memory, which covers the 15 floats not spelled
    // out above.
    EXPECT_EQ(std::memcmp(&bytes[matv + 8], &world.channel->material, 68), 0);

    const std::size_t matf = FindBlock(bytes, "MATF");
    ASSERT_LE(matf + 12, bytes.size()) << "no whole \"MATF\" block";
    // The whole block in 12 bytes: the tag, the size 4, and 0.5f, which is 0x3F000000.
    const std::uint8_t half[] = {'M',  'A',  'T',  'F',  0x04, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(std::memcmp(&bytes[matf], half, sizeof half), 0) << Hex(&bytes[matf], 12);
    EXPECT_EQ(FindBlock(bytes, "MADA"), matf + 12) << "\"MADA\" follows \"MATF\"";
}

TEST_F(Persistence, RoundTripKeepsEveryBitIncludingNaNPayloadsAndNegativeZero) {
    RunCheck(behaviour::CheckLoadJournal);
}

// ---- Loading channel data that holds some, none or damaged blocks ----

using behaviour::BlockCase;

// The parameter is one row of the case table, handed on to the shared check.
class LoadingBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(LoadingBlocks, TakesWhatFitsAndKeepsTheRest) {
    RunCheck(behaviour::CheckLoadingBlocks, GetParam());
}

// The table is passed as a pointer and a count, so the range runs from its start to start + count;
// a row counted there becomes a test here, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, LoadingBlocks,
                         testing::ValuesIn(behaviour::kBlockCases,
                                           behaviour::kBlockCases + behaviour::kBlockCaseCount),
                         CaseName());

// ---- The base failing ----

TEST_F(Persistence, WhenTheBaseCannotSaveNoBlockOfTheChannelIsWritten) {
    // Refusal is switched on before the save starts, so the base's own writes are the first to
    // meet it.
    saver.RefuseWrites(true);

    EXPECT_FALSE(world.channel->SaveChannel(saver));

    const Lines journal = world.TakeJournal();
    // The journal must equal the base's lines exactly: any further line would mean the channel had
    // gone on to its own blocks after the base failed.
    EXPECT_EQ(journal, kBaseSaveJournal) << JournalText(journal);
    EXPECT_EQ(saver.Size(), 0u) << saver.Size() << " bytes written";
    // The saver keeps the refusal on record, so it does not count as intact even though it holds
    // no bytes at all.
    EXPECT_FALSE(saver.Intact());
}

class SaveRefusal : public testing::TestWithParam<behaviour::SaveRefusalCase> {};

TEST_P(SaveRefusal, TheChannelWritesEveryBlockOnceTheBaseIsSaved) {
    RunCheck(behaviour::CheckSaveRefusal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Writes, SaveRefusal,
                         testing::ValuesIn(behaviour::kSaveRefusalCases,
                                           behaviour::kSaveRefusalCases +
                                               behaviour::kSaveRefusalCaseCount),
                         CaseName());

using behaviour::BaseDamageCase;

class BaseCannotLoad : public testing::TestWithParam<BaseDamageCase> {};

TEST_P(BaseCannotLoad, NoTagOfTheChannelIsAskedForAndNothingChanges) {
    RunCheck(behaviour::CheckBaseCannotLoad, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseCannotLoad,
                         testing::ValuesIn(behaviour::kBaseDamageCases,
                                           behaviour::kBaseDamageCases +
                                               behaviour::kBaseDamageCaseCount),
                         CaseName());

}  // namespace
