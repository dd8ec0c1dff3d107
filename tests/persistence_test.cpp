// Saving and loading a material channel through the host's block saver and
// loader: what SaveChannel writes, byte for byte, and what LoadChannel takes
// back from complete, partial, damaged and foreign channel data.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "hostlib/load_group.h"
#include "plugin/entry_points.h"
#include "plugin/module_guids.h"
#include "tests/support/behaviour_support.h"
#include "tests/support/block_results.h"
#include "tests/support/case_names.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

namespace {

// The widths the host knows for the material channel type.
const hostlib::BlockWidthTable& MaterialWidths() {
    return *hostlib::KnownBlockWidths(kMaterialChannelGuid);
}

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof byte, "%02X ", bytes[i]);
        text += byte;
    }
    return text;
}

// The offset of the header of the block with tag in a run of blocks, or
// bytes.size() when there is none.
std::size_t FindBlock(const Bytes& bytes, const char* tag) {
    std::size_t position = 0;
    while (position + 8 <= bytes.size()) {
        std::uint32_t size;
        std::memcpy(&size, &bytes[position + 4], sizeof size);  // little-endian hosts only
        if (std::memcmp(&bytes[position], tag, 4) == 0) {
            return position;
        }
        position += 8 + size;
    }
    return bytes.size();
}

void AddBlock(hostlib::BlockSaver& saver, const char* tag, const Bytes& payload) {
    saver.SaveTag(tag);
    saver.SaveBlockSize(static_cast<unsigned long>(payload.size()));
    saver.SaveDataToFile(payload.data(), static_cast<unsigned long>(payload.size()));
}

template <typename T>
Bytes BytesOf(const T& value, std::size_t size = sizeof(T)) {
    Bytes bytes(size, 0xEE);  // a longer block carries filler past the value
    std::memcpy(bytes.data(), &value, std::min(size, sizeof(T)));
    return bytes;
}

// The three persisted members, bit for bit.
struct Persisted {
    explicit Persisted(const Mev_DX8_MaterialChannel& channel)
        : material(channel.material),
          factorBits(Bits(channel.textureBlendFactor)),
          alphaBits(Bits(channel.alphaDiffuse)) {}

    D3DMATERIAL8 material;
    std::uint32_t factorBits;
    std::uint32_t alphaBits;
};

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
    Persistence() : saver(&world.host) {
        world.channel->material = MaterialBefore();
        world.channel->textureBlendFactor = kFactorBefore;
        world.channel->alphaDiffuse = kAlphaBefore;
        world.TakeJournal();
    }

    // The base data of a material channel, as its base class writes it.
    Bytes BaseData() {
        hostlib::BlockSaver base;
        EXPECT_TRUE(world.channel->Qor_Channel::SaveChannel(base)) << base.Error();
        return test_support::SavedBytes(base);
    }

    // Loads into the world's channel; the journal then holds only the load.
    bool Load(hostlib::BlockLoader& loader) {
        world.TakeJournal();
        return world.channel->LoadChannel(loader, nullptr);
    }

    MaterialWorld world;
    hostlib::BlockSaver saver;
};

const Lines kBaseSaveJournal = LinesOf(behaviour::kBaseSaveJournal);
const Lines kBaseLoadJournal = LinesOf(behaviour::kBaseLoadJournal);

// The three blocks, each found and of its member's width.
const Lines kAllFoundJournal = LinesOf(behaviour::kLoadOfAllBlocks);

// What saving the channel's own blocks asks of the saver.
Lines BlocksSaveJournal() {
    Lines lines;
    for (int i = 0; i < behaviour::kSavedBlockCount; ++i) {
        const behaviour::SavedBlock& block = behaviour::kSavedBlocks[i];
        lines.push_back(std::string("SaveTag(\"") + block.tag + "\")");
        lines.push_back("SaveBlockSize(" + std::to_string(block.size) + ")");
        lines.push_back("SaveDataToFile(" + std::to_string(block.size) + ")");
    }
    return lines;
}

Lines Joined(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(Persistence, SavesTheBaseDataThenTheThreeBlocksInOrder) {
    ASSERT_TRUE(world.channel->SaveChannel(saver));

    const Lines journal = world.TakeJournal();
    const Lines expected = Joined(kBaseSaveJournal, BlocksSaveJournal());
    EXPECT_EQ(journal, expected) << JournalText(journal);
    EXPECT_TRUE(saver.Intact()) << saver.Error();
    EXPECT_TRUE(saver.BetweenBlocks());
}

TEST_F(Persistence, BlockPayloadsAreTheMembersLittleEndian) {
    world.channel->material.Diffuse.r = 1.0f;
    world.channel->material.Power = 20.0f;
    world.channel->textureBlendFactor = 0.5f;
    ASSERT_TRUE(world.channel->SaveChannel(saver));
    const Bytes bytes = test_support::SavedBytes(saver);

    const std::size_t matv = FindBlock(bytes, "MATV");
    ASSERT_LE(matv + 8 + 68, bytes.size()) << "no whole \"MATV\" block";
    const std::uint8_t header[] = {'M', 'A', 'T', 'V', 0x44, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(&bytes[matv], header, sizeof header), 0) << Hex(&bytes[matv], 8);
    const std::uint8_t one[] = {0x00, 0x00, 0x80, 0x3F};
    const std::uint8_t twenty[] = {0x00, 0x00, 0xA0, 0x41};
    EXPECT_EQ(std::memcmp(&bytes[matv + 8], one, 4), 0) << Hex(&bytes[matv + 8], 4);
    EXPECT_EQ(std::memcmp(&bytes[matv + 8 + 64], twenty, 4), 0) << Hex(&bytes[matv + 72], 4);
    EXPECT_EQ(std::memcmp(&bytes[matv + 8], &world.channel->material, 68), 0);

    const std::size_t matf = FindBlock(bytes, "MATF");
    ASSERT_LE(matf + 12, bytes.size()) << "no whole \"MATF\" block";
    const std::uint8_t half[] = {'M',  'A',  'T',  'F',  0x04, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(std::memcmp(&bytes[matf], half, sizeof half), 0) << Hex(&bytes[matf], 12);
    EXPECT_EQ(FindBlock(bytes, "MADA"), matf + 12) << "\"MADA\" follows \"MATF\"";
}

TEST_F(Persistence, RoundTripKeepsEveryBitIncludingNaNPayloadsAndNegativeZero) {
    // Quiet and signalling NaNs with payloads, both zeros, infinities, a subnormal.
    const std::uint32_t patterns[] = {0x7FC00001, 0xFFC12345, 0x7F800001, 0xFF812345, 0x80000000,
                                      0x00000000, 0x7F800000, 0xFF800000, 0x00000001, 0x3F800000};
    const std::array<float*, 17> fields = MaterialFields(world.channel->material);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SetBits(*fields[i], patterns[i % 10]);
    }
    SetBits(world.channel->textureBlendFactor, 0xFFC00ABC);
    SetBits(world.channel->alphaDiffuse, 0x80000000);
    ASSERT_TRUE(world.channel->SaveChannel(saver));
    const Persisted saved(*world.channel);

    auto* fresh = static_cast<Mev_DX8_MaterialChannel*>(world.host.Adopt(InitDLL(), *GetType()));
    ASSERT_NE(fresh, nullptr);
    world.TakeJournal();
    hostlib::BlockLoader loader(saver.Bytes(), saver.Size(), MaterialWidths(), 0, &world.host);
    // A group of the host's own, which the channel passes on to its base.
    int groupMarker = 0;
    auto* group = reinterpret_cast<Qor_ChannelGroup*>(&groupMarker);
    ASSERT_TRUE(fresh->LoadChannel(loader, group));
    EXPECT_EQ(hostlib::LastBaseLoadGroup(), group);

    const Lines journal = world.TakeJournal();
    const Lines expected = Joined(kBaseLoadJournal, kAllFoundJournal);
    EXPECT_EQ(journal, expected) << JournalText(journal);
    EXPECT_TRUE(SameBits(fresh->material, saved.material));
    EXPECT_EQ(Bits(fresh->textureBlendFactor), saved.factorBits);
    EXPECT_EQ(Bits(fresh->alphaDiffuse), saved.alphaBits);
    EXPECT_TRUE(loader.Intact());
}

// ---- Loading channel data that holds some, none or damaged blocks ----

// The case's blocks, as the behaviour table gives them.
void AddBlocks(hostlib::BlockSaver& saver, const behaviour::CaseBlock* blocks, int count) {
    for (int i = 0; i < count; ++i) {
        Bytes payload(blocks[i].size);
        behaviour::FillPayload(blocks[i], payload.data());
        AddBlock(saver, blocks[i].tag, payload);
    }
}

D3DMATERIAL8 FileMaterial() {
    D3DMATERIAL8 material;
    std::memcpy(&material, behaviour::kFileMaterialBits, sizeof material);
    return material;
}

using behaviour::BlockCase;

class LoadingBlocks : public Persistence, public testing::WithParamInterface<BlockCase> {};

TEST_P(LoadingBlocks, TakesWhatFitsAndKeepsTheRest) {
    const BlockCase& c = GetParam();
    hostlib::BlockSaver file;
    Bytes bytes = BaseData();
    AddBlocks(file, c.blocks, c.blockCount);
    ASSERT_TRUE(file.Intact()) << file.Error();
    bytes.insert(bytes.end(), file.Bytes(), file.Bytes() + file.Size());

    // The channel is loaded in a copy placed in guarded storage, so that a
    // write past its end shows in the guard bytes behind it.
    constexpr std::size_t kGuard = 64;
    alignas(Mev_DX8_MaterialChannel) std::uint8_t storage[sizeof(Mev_DX8_MaterialChannel) + kGuard];
    std::memset(storage, 0xCD, sizeof storage);
    auto* channel = new (storage) Mev_DX8_MaterialChannel(*world.channel);
    GraphicsChannel* const graphicsBefore = channel->graphics;
    const Persisted before(*channel);

    hostlib::BlockLoader loader(bytes.data(), bytes.size(), MaterialWidths(), 0, &world.host);
    world.TakeJournal();
    const bool answer = channel->LoadChannel(loader, nullptr);
    const Lines journal = world.TakeJournal();
    const Persisted after(*channel);
    const bool guardsIntact =
        std::all_of(storage + sizeof(Mev_DX8_MaterialChannel), storage + sizeof storage,
                    [](std::uint8_t byte) { return byte == 0xCD; });
    const std::vector<test_support::LoadErrorText> errors = test_support::ErrorsOf(loader);
    const GraphicsChannel* const graphicsAfter = channel->graphics;
    channel->~Mev_DX8_MaterialChannel();

    EXPECT_TRUE(answer);
    EXPECT_EQ(journal, Joined(kBaseLoadJournal, LinesOf(c.journal))) << JournalText(journal);
    EXPECT_TRUE(SameBits(after.material, c.materialLoaded ? FileMaterial() : before.material));
    EXPECT_EQ(after.factorBits, c.factorLoaded ? behaviour::kFileFactorBits : before.factorBits);
    EXPECT_EQ(after.alphaBits, c.alphaLoaded ? behaviour::kFileAlphaBits : before.alphaBits);
    EXPECT_EQ(graphicsAfter, graphicsBefore) << "the member after the material was written";
    EXPECT_TRUE(guardsIntact) << "bytes past the channel were written";

    if (c.errorTag == nullptr) {
        EXPECT_TRUE(errors.empty()) << errors.front().message;
        return;
    }
    ASSERT_EQ(errors.size(), 1u);
    const test_support::LoadErrorText& error = errors.front();
    EXPECT_EQ(error.tag, c.errorTag);
    EXPECT_EQ(error.blockSize, c.errorSize);
    EXPECT_EQ(error.widthExpected, c.errorWidth);
    EXPECT_EQ(error.offset, FindBlock(bytes, c.errorTag));
    const std::string message = error.message;
    EXPECT_NE(message.find(std::string("\"") + c.errorTag + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("offset " + std::to_string(error.offset)), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(c.errorSize) + " bytes"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(c.errorWidth) + " were expected"), std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingBlocks,
                         testing::ValuesIn(behaviour::kBlockCases,
                                           behaviour::kBlockCases + behaviour::kBlockCaseCount),
                         CaseName());

// ---- The base failing ----

TEST_F(Persistence, WhenTheBaseCannotSaveNoBlockOfTheChannelIsWritten) {
    saver.RefuseWrites(true);

    EXPECT_FALSE(world.channel->SaveChannel(saver));

    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, kBaseSaveJournal) << JournalText(journal);
    EXPECT_EQ(saver.Size(), 0u) << saver.Size() << " bytes written";
    EXPECT_FALSE(saver.Intact());
}

class SaveRefusal : public Persistence,
                    public testing::WithParamInterface<behaviour::SaveRefusalCase> {};

TEST_P(SaveRefusal, TheChannelWritesEveryBlockOnceTheBaseIsSaved) {
    saver.RefuseWritesAfter(GetParam().writesTaken);

    EXPECT_EQ(world.channel->SaveChannel(saver), GetParam().answer);

    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, LinesOf(GetParam().journal)) << JournalText(journal);
}

INSTANTIATE_TEST_SUITE_P(Writes, SaveRefusal,
                         testing::ValuesIn(behaviour::kSaveRefusalCases,
                                           behaviour::kSaveRefusalCases +
                                               behaviour::kSaveRefusalCaseCount),
                         CaseName());

using behaviour::BaseDamageCase;

const behaviour::CaseBlock kChannelBlocks[] = {{"MATV", behaviour::Payload::kMaterial, 68},
                                               {"MATF", behaviour::Payload::kFactor, 4},
                                               {"MADA", behaviour::Payload::kAlpha, 4}};

class BaseCannotLoad : public Persistence, public testing::WithParamInterface<BaseDamageCase> {};

TEST_P(BaseCannotLoad, NoTagOfTheChannelIsAskedForAndNothingChanges) {
    hostlib::BlockSaver file;
    AddBlocks(file, GetParam().base, GetParam().baseCount);
    AddBlocks(file, kChannelBlocks, 3);
    ASSERT_TRUE(file.Intact()) << file.Error();
    world.channel->AssignName("Before");
    const Persisted before(*world.channel);

    hostlib::BlockLoader loader(file.Bytes(), file.Size(), MaterialWidths(), 0, &world.host);
    EXPECT_FALSE(Load(loader));

    const Lines journal = world.TakeJournal();
    EXPECT_EQ(journal, LinesOf(GetParam().journal)) << JournalText(journal);
    const Persisted after(*world.channel);
    EXPECT_TRUE(SameBits(after.material, before.material));
    EXPECT_EQ(after.factorBits, before.factorBits);
    EXPECT_EQ(after.alphaBits, before.alphaBits);
    EXPECT_STREQ(world.channel->ChannelName(), "Before");
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseCannotLoad,
                         testing::ValuesIn(behaviour::kBaseDamageCases,
                                           behaviour::kBaseDamageCases +
                                               behaviour::kBaseDamageCaseCount),
                         CaseName());

}  // namespace
