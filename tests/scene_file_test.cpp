// The host's scene file: the block saver's and loader's checks, whole scenes
// saved and loaded again, and every kind of damaged file, each an error that
// names its offset and leaves the host as it was.

#include "refhost/scene/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "hostlib/type_records.h"
#include "hostlib/value_inputs.h"
#include "plugin/entry_points.h"
#include "plugin/module_guids.h"
#include "refhost/host/host.h"
#include "tests/support/block_results.h"
#include "tests/support/case_names.h"
#include "tests/support/file_bytes.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"
#include "tests/support/scratch_directory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using dx8_test::FileBytes;

// Writes value over four existing bytes, lowest byte first, without growing the buffer, so
// position + 4 must not pass its end. Storing 2 at position 8 puts 2, 0, 0, 0 into bytes 8 to 11.
void StoreU32(Bytes& bytes, std::size_t position, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A plain substring search, so the tests fix the telling part of a message and leave the wording
// around it free to change.
bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---- The block saver ----

struct SaverMisuse {
    // One wrong use of the saver. The calls run on a saver that has just closed a whole block, and
    // errorPart is a fragment that must turn up in its recorded error.
    const char* name;
    std::function<void(hostlib::BlockSaver&)> calls;
    const char* errorPart;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name where it
// would otherwise dump the struct's bytes.
void PrintTo(const SaverMisuse& c, std::ostream* out) { *out << c.name; }

const std::uint8_t kFour[4] = {1, 2, 3, 4};

// Each entry starts between two blocks, with the saver intact, so the fault recorded can come from
// nothing but the entry's own calls.
const SaverMisuse kSaverMisuses[] = {
    {"a tag of three characters", [](hostlib::BlockSaver& s) { s.SaveTag("MAT"); },
     "not four printable"},
    {"a tag of five characters", [](hostlib::BlockSaver& s) { s.SaveTag("MATVX"); },
     "not four printable"},
    {"a null tag", [](hostlib::BlockSaver& s) { s.SaveTag(nullptr); }, "not four printable"},
    {"a size without a tag", [](hostlib::BlockSaver& s) { s.SaveBlockSize(4); },
     "without a SaveTag"},
    {"data without a block", [](hostlib::BlockSaver& s) { s.SaveDataToFile(kFour, 4); },
     "without an open block"},
    {"a tag while a block is open",
     [](hostlib::BlockSaver& s) {
         // The block promises four bytes and gets none, so it is still open when the second tag
         // arrives. The error names the open block, not the tag that was refused.
         s.SaveTag("MATF");
         s.SaveBlockSize(4);
         s.SaveTag("MADA");
     },
     "\"MATF\" is open"},
    {"data past the block's size",
     [](hostlib::BlockSaver& s) {
         // Two bytes are promised and four offered. The write is refused as a whole: the size
         // check in the test below leaves room for the block's header but not for the two bytes
         // that would have fitted.
         s.SaveTag("MATF");
         s.SaveBlockSize(2);
         s.SaveDataToFile(kFour, 4);
     },
     "overruns block \"MATF\", which has 2 bytes left"},
    {"data from a null address",
     [](hostlib::BlockSaver& s) {
         // Null is a fault here because four bytes are asked for. Null with a size of zero is
         // accepted, as the test of well-formed blocks shows.
         s.SaveTag("MATF");
         s.SaveBlockSize(4);
         s.SaveDataToFile(nullptr, 4);
     },
     "null address"},
    {"a refused write",
     [](hostlib::BlockSaver& s) {
         // The tag is well formed, so the refusal is the one thing that can make this call fail.
         s.RefuseWrites(true);
         s.SaveTag("MATF");
     },
     "refuses"},
};

class SaverMisuses : public testing::TestWithParam<SaverMisuse> {};

// A good block goes in first, so that the test can tell a saver that merely stops from one that
// also spoils what it already holds.
TEST_P(SaverMisuses, AreRecordedAndStopEveryLaterWrite) {
    hostlib::BlockSaver saver;
    saver.SaveTag("GOOD");
    saver.SaveBlockSize(4);
    saver.SaveDataToFile(kFour, 4);
    // Twelve bytes: an eight-byte header and four of payload. This copy is what the saver's first
    // bytes are compared with after the fault.
    const Bytes good = test_support::SavedBytes(saver);
    ASSERT_TRUE(saver.Intact()) << saver.Error();

    GetParam().calls(saver);
    EXPECT_FALSE(saver.Intact());
    EXPECT_TRUE(Mentions(saver.Error(), GetParam().errorPart)) << saver.Error();

    // Nothing after the fault is taken, not even a well-formed block.
    const std::string first = saver.Error();
    // Lifts the refusal that one of the cases switched on. Without this the next SaveTag could
    // fail for the refusal alone, and would prove nothing about the recorded fault.
    saver.RefuseWrites(false);
    // Zero is the saver's answer for failure, where a taken call answers 1. The error must stay
    // that of the first fault, since a later one is merely its consequence.
    EXPECT_EQ(saver.SaveTag("NEXT"), 0);
    EXPECT_EQ(saver.Error(), first);
    // Some faults strike after their own block has begun, so the saver may have grown by one
    // header. With 12 good bytes the size may be 12 to 20, and the first 12 must be unchanged.
    EXPECT_GE(saver.Size(), good.size());
    EXPECT_TRUE(std::equal(good.begin(), good.end(), saver.Bytes()));
    EXPECT_LE(saver.Size(), good.size() + 8) << "only the fault's own block header";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaverMisuses, testing::ValuesIn(kSaverMisuses), CaseName());

// Covers the saver's whole normal cycle: tag, size, then data until the promised size is reached.
// The result is 21 bytes, 8 + 5 for the first block and 8 for the empty one.
TEST(BlockSaver, WritesTagSizeLittleEndianAndPayloadAndAcceptsDataInPieces) {
    hostlib::BlockSaver saver;
    const std::uint8_t payload[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    EXPECT_EQ(saver.SaveTag("ABCD"), 1);
    EXPECT_EQ(saver.SaveBlockSize(5), 1);
    // The block stays open from its size until its last byte is in. The pieces of 2 and 3 bytes
    // add up to the promised 5, which closes it without any closing call.
    EXPECT_FALSE(saver.BetweenBlocks());
    EXPECT_EQ(saver.SaveDataToFile(payload, 2), 1);
    EXPECT_EQ(saver.SaveDataToFile(payload + 2, 3), 1);
    EXPECT_TRUE(saver.BetweenBlocks());
    EXPECT_EQ(saver.SaveTag("NONE"), 1);
    // A block of no bytes is legal, and the data call that follows may pass null because it asks
    // for nothing to be read.
    EXPECT_EQ(saver.SaveBlockSize(0), 1);
    EXPECT_EQ(saver.SaveDataToFile(nullptr, 0), 1);

    const Bytes expected = {'A',  'B',  'C', 'D', 5,   0,   0, 0, 0xA1, 0xA2, 0xA3,
                            0xA4, 0xA5, 'N', 'O', 'N', 'E', 0, 0, 0,    0};
    EXPECT_EQ(test_support::SavedBytes(saver), expected);
    EXPECT_TRUE(saver.Intact()) << saver.Error();
}

// ---- The block loader over damaged ranges ----

struct DamagedRange {
    // One damaged byte range, the offset its error must name and a fragment of that error. The
    // range is told to begin at file offset 1000 and the good block takes 12 bytes, so damage
    // right after it lies at 1012.
    const char* name;
    Bytes bytes;
    std::size_t faultOffset;  // as a file offset, the range starting at 1000
    const char* errorPart;
    bool goodBlockFound;  // the "GOOD" block before the damage
};

void PrintTo(const DamagedRange& c, std::ostream* out) { *out << c.name; }

// A whole block "GOOD" of 4 bytes, then what follows.
Bytes AfterGoodBlock(const Bytes& rest) {
    Bytes bytes = {'G', 'O', 'O', 'D', 4, 0, 0, 0, 9, 9, 9, 9};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// The offsets name the start of the faulty block's header, not the byte where the data ran out.
// The size 0x44 is 68, of which two bytes are there. The size 0xFFFFFFFF would wrap if a position
// were added to it in 32 bits, so it tests that the comparison with the remaining bytes holds at
// the extreme.
const DamagedRange kDamagedRanges[] = {
    {"a header cut after three bytes", AfterGoodBlock({'M', 'A', 'T'}), 1012, "cut short", true},
    {"a header cut inside its size", AfterGoodBlock({'M', 'A', 'T', 'V', 0x44, 0}), 1012,
     "cut short", true},
    {"a size past the range", AfterGoodBlock({'M', 'A', 'T', 'V', 0x44, 0, 0, 0, 1, 2}), 1012,
     "claims 68 bytes, but only 2 remain", true},
    {"a size near 4 GiB", AfterGoodBlock({'M', 'A', 'T', 'V', 0xFF, 0xFF, 0xFF, 0xFF}), 1012,
     "claims 4294967295 bytes", true},
    {"a repeated tag", AfterGoodBlock({'G', 'O', 'O', 'D', 0, 0, 0, 0}), 1012,
     "repeats the one at offset 1000", true},
    {"damage in the first header", {'G', 'O'}, 1000, "cut short", false},
};

class DamagedRanges : public testing::TestWithParam<DamagedRange> {};

TEST_P(DamagedRanges, AreErrorsNamingTheOffset) {
    const DamagedRange& c = GetParam();
    // A copy of exactly the range's size, so that a read past it is caught
    // by the sanitizers.
    const std::unique_ptr<std::uint8_t[]> range(new std::uint8_t[c.bytes.size()]);
    std::copy(c.bytes.begin(), c.bytes.end(), range.get());
    // The last two numbers are the least and the greatest size the tag may have. "MATV" is left
    // out of the table, but the damage must be reported before widths come into play.
    const hostlib::BlockWidth goodWidth[] = {{"GOOD", 4, 4}};
    const hostlib::BlockWidthTable widths = {goodWidth, 1};
    hostlib::BlockLoader loader(range.get(), c.bytes.size(), widths, 1000);

    // The errors are read before any block is asked for, so the damage has to be found without a
    // lookup leading to it.
    const std::vector<test_support::LoadErrorText> errors = test_support::ErrorsOf(loader);
    ASSERT_FALSE(errors.empty());
    const test_support::LoadErrorText& error = errors.front();
    EXPECT_EQ(error.offset, c.faultOffset);
    EXPECT_TRUE(Mentions(error.message, "offset " + std::to_string(c.faultOffset)))
        << error.message;
    EXPECT_TRUE(Mentions(error.message, c.errorPart)) << error.message;

    char good[] = "GOOD";
    std::uint8_t value[4] = {};
    // Damage does not take away the blocks before it: a whole "GOOD" is still found and copied,
    // giving 9. Where the damage is in the first header the find fails, and the copy must leave
    // value at zero.
    EXPECT_EQ(loader.GetInfoIfTag(good), c.goodBlockFound);
    loader.CopyTagDataToPointer(value);
    EXPECT_EQ(value[0], c.goodBlockFound ? 9 : 0);
    char matv[] = "MATV";
    EXPECT_FALSE(loader.GetInfoIfTag(matv)) << "a damaged block is never found";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRanges, testing::ValuesIn(kDamagedRanges), CaseName());

// A block of tag holding size zero bytes, as a range lays it out.
Bytes BlockOf(const char* tag, std::uint8_t size) {
    // Takes exactly four characters, so tag must have at least that many and its closing NUL is
    // not stored.
    Bytes bytes(tag, tag + 4);
    // The size is a single byte in this helper, so the upper three bytes of the little-endian
    // field are zero. A tag with size 4 gives 12 bytes in all.
    bytes.insert(bytes.end(), {size, 0, 0, 0});
    bytes.insert(bytes.end(), size, 0);
    return bytes;
}

// Joins the blocks in the order given with nothing between them, which is how a loader expects a
// range: each header starts where the payload before it ends.
Bytes RangeOf(std::initializer_list<Bytes> blocks) {
    Bytes range;
    for (const Bytes& block : blocks) {
        range.insert(range.end(), block.begin(), block.end());
    }
    return range;
}

// The walks of a load share a memo of the layout that fit last: a range
// passes by it only where each block has the tag and the size of the one at
// its place there, under the same widths; any other is looked up, and the
// memo never keeps a layout that did not fit.
TEST(BlockLoader, AMemoOfAFittingLayoutPassesOnlyThatLayout) {
    // "GOOD" must be exactly 4 bytes here, while "TEXT" may be 1 to 8. The narrow table below
    // wants 2 for "GOOD", so the same bytes fit one table and not the other.
    const hostlib::BlockWidth own[] = {{"GOOD", 4, 4}, {"TEXT", 1, 8}};
    const hostlib::BlockWidthTable widths = {own, 2};
    const hostlib::BlockWidth narrowOwn[] = {{"GOOD", 2, 2}, {"TEXT", 1, 8}};
    const hostlib::BlockWidthTable narrow = {narrowOwn, 2};
    struct Walk {
        const char* what;
        Bytes range;
        const hostlib::BlockWidthTable* widths;
        bool fits;
    };
    const Bytes layout = RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 3)});
    // The order of these entries is the test, since each one meets the memo that the entries
    // before it left. The misfits come twice or are followed by the fitting layout, to show that a
    // misfit is neither remembered as fitting nor spoils a later fit. Two "TEXT" blocks count as
    // fitting, because this check judges widths and leaves repeated tags to the loader.
    const Walk walks[] = {
        {"a layout that fits", layout, &widths, true},
        {"the same again", layout, &widths, true},
        {"a block of the same tag, too wide", RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 9)}),
         &widths, false},
        {"the too-wide block again", RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 9)}), &widths,
         false},
        {"the first layout after the misfit", layout, &widths, true},
        {"the same layout under other widths", layout, &narrow, false},
        {"the first layout after those", layout, &widths, true},
        {"a block past the layout",
         RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 3), BlockOf("BAD!", 1)}), &widths, false},
        {"a block of another tag in a place", RangeOf({BlockOf("TEXT", 4), BlockOf("TEXT", 3)}),
         &widths, true},
        {"a block the layout had elsewhere, too wide", RangeOf({BlockOf("GOOD", 3)}), &widths,
         false},
        {"part of the first layout", RangeOf({BlockOf("GOOD", 4)}), &widths, true},
    };
    // One memo for the whole loop. A fresh one for each entry would make every range a first look
    // and test nothing.
    hostlib::FitMemo fits;
    for (const Walk& walk : walks) {
        EXPECT_EQ(hostlib::AllBlocksFit(walk.range.data(), walk.range.size(), 0, *walk.widths,
                                        nullptr, &fits),
                  walk.fits)
            << walk.what;
    }

    // A loader sharing the memo refuses to copy a block that does not fit,
    // where the layout kept differs only in that block's size.
    ASSERT_TRUE(hostlib::AllBlocksFit(layout.data(), layout.size(), 0, widths, nullptr, &fits));
    // "TEXT" has 9 bytes where at most 8 are allowed. The memo was just filled with the same two
    // tags and a "TEXT" of 3, so a comparison of tags alone would let this range through.
    const Bytes wide = RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 9)});
    hostlib::BlockLoader loader(wide.data(), wide.size(), widths, 0, nullptr, &fits);
    char text[] = "TEXT";
    // Sixteen bytes, more than the nine the block holds, so a copy made by mistake would stay
    // inside the buffer and show as a failed expectation.
    std::uint8_t value[16] = {};
    // Finding a block and fitting its width are separate: the find succeeds for the oversized
    // block, and it is the copy that refuses and records the error.
    ASSERT_TRUE(loader.GetInfoIfTag(text));
    loader.CopyTagDataToPointer(value);
    EXPECT_FALSE(loader.Intact());
    EXPECT_FALSE(loader.AllBlocksFit(nullptr));
}

// Loaders sharing the memo take from it whether a layout repeats a tag only
// for the layout it holds: each range below is told as it would be alone.
TEST(BlockLoader, AMemoTellsRepeatsOnlyForItsOwnLayout) {
    const hostlib::BlockWidth own[] = {{"GOOD", 4, 4}, {"TEXT", 1, 8}};
    const hostlib::BlockWidthTable widths = {own, 2};
    // All three ranges pass the width check, so the loader's own check for repeated tags is the
    // one thing that can tell them apart. The last begins with the whole of the first and then
    // repeats "GOOD", so matching a kept layout as a prefix is not enough.
    const Bytes distinct = RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 4)});
    const Bytes repeated = RangeOf({BlockOf("GOOD", 4), BlockOf("GOOD", 4)});
    const Bytes longer = RangeOf({BlockOf("GOOD", 4), BlockOf("TEXT", 4), BlockOf("GOOD", 4)});
    struct Load {
        const Bytes* range;
        bool intact;
    };
    // Each layout is loaded right after itself and after a different one. An answer carried over
    // from the memo's previous layout would turn at least one of these loads wrong.
    const Load loads[] = {{&distinct, true},  {&distinct, true}, {&repeated, false},
                          {&repeated, false}, {&distinct, true}, {&longer, false},
                          {&distinct, true}};
    hostlib::FitMemo fits;
    int at = 0;
    for (const Load& load : loads) {
        // As the passes do: the width check, then the loader, over one memo.
        EXPECT_TRUE(hostlib::AllBlocksFit(load.range->data(), load.range->size(), 0, widths,
                                          nullptr, &fits));
        const hostlib::BlockLoader loader(load.range->data(), load.range->size(), widths, 0,
                                          nullptr, &fits);
        EXPECT_EQ(loader.Intact(), load.intact) << "load " << at;
        ++at;
    }
}

// The widths a loader is given decide whether it copies: only a block that
// fits them is copied, and never past the width the widths give its tag.
struct WidthCase {
    // One block and the single width allowed for "BLKX". A null fault means that the copy must
    // succeed.
    const char* name;
    const char* tag;  // the block's tag; the widths hold "BLKX" only
    Bytes payload;
    std::uint32_t width;  // what the widths give "BLKX"
    const char* fault;    // null: copied
};

// A block smaller than its width is refused just as a larger one is, because here the least and
// the greatest size are equal. "NAME" is copied although the table does not list it, since it
// belongs to the base data that the loader knows by itself.
const WidthCase kWidthCases[] = {
    {"the block's own width", "BLKX", {1, 2, 3, 4, 5, 6, 7, 8}, 8, nullptr},
    {"a narrower width",
     "BLKX",
     {1, 2, 3, 4, 5, 6, 7, 8},
     7,
     "block \"BLKX\" at offset 40 holds 8 bytes where 7 were expected"},
    {"a wider width",
     "BLKX",
     {1, 2, 3, 4, 5, 6, 7, 8},
     9,
     "block \"BLKX\" at offset 40 holds 8 bytes where 9 were expected"},
    {"a tag the widths do not hold",
     "BLKY",
     {1, 2, 3, 4},
     4,
     "block \"BLKY\" at offset 40 (4 bytes) is not one that its channel type stores"},
    {"a name of at most 80 bytes", "NAME", {'a', 'b', 0}, 4, nullptr},
};

class LoaderWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(LoaderWidths, CopyOnlyABlockThatFitsAndNeverPastIt) {
    const WidthCase& c = GetParam();
    Bytes bytes(c.tag, c.tag + 4);
    // The payload size goes into the lowest byte of the size field and three zeros fill the rest,
    // so a payload in this table must stay under 256 bytes.
    bytes.push_back(static_cast<std::uint8_t>(c.payload.size()));
    bytes.insert(bytes.end(), {0, 0, 0});
    bytes.insert(bytes.end(), c.payload.begin(), c.payload.end());
    const hostlib::BlockWidth block[] = {{"BLKX", c.width, c.width}};
    const hostlib::BlockWidthTable widths = {block, 1};
    hostlib::BlockLoader loader(bytes.data(), bytes.size(), widths, 40);
    char tag[5];
    // Five bytes, the four characters and their NUL, so each tag in the table must be exactly four
    // characters long.
    std::memcpy(tag, c.tag, sizeof tag);
    ASSERT_TRUE(loader.GetInfoIfTag(tag));
    EXPECT_EQ(loader.FoundBlockSize(), c.payload.size());

    // The destination starts 8 bytes into a buffer filled with 0xCD, so a write before it or past
    // its end shows. For the 8-byte block that fits, bytes 8 to 15 hold the payload and the other
    // 120 keep 0xCD. For a refused block all 128 keep it.
    std::uint8_t guarded[128];
    std::memset(guarded, 0xCD, sizeof guarded);
    loader.CopyTagDataToPointer(guarded + 8);
    for (std::size_t i = 0; i < sizeof guarded; ++i) {
        const bool inBlock = c.fault == nullptr && i >= 8 && i < 8 + c.payload.size();
        EXPECT_EQ(guarded[i], inBlock ? c.payload[i - 8] : 0xCD) << "byte " << i;
    }
    if (c.fault == nullptr) {
        EXPECT_TRUE(loader.Intact());
        return;
    }
    const std::vector<test_support::LoadErrorText> errors = test_support::ErrorsOf(loader);
    // Exactly one error: the lookup and the reading of the block's size must not add errors of
    // their own for a block that is whole but does not fit.
    ASSERT_EQ(errors.size(), 1u);
    const test_support::LoadErrorText& error = errors.front();
    EXPECT_EQ(error.tag, c.tag);
    EXPECT_EQ(error.offset, 40u);
    EXPECT_EQ(error.blockSize, c.payload.size());
    EXPECT_EQ(error.message, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderWidths, testing::ValuesIn(kWidthCases), CaseName());

// Both ways to copy without effect: a found block with nowhere to go, then a destination with no
// block found.
TEST(BlockLoader, CopiesNothingWithoutAFoundBlockOrToNull) {
    const Bytes bytes = {'B', 'L', 'K', 'X', 4, 0, 0, 0, 1, 2, 3, 4};
    const hostlib::BlockWidth block[] = {{"BLKX", 4, 4}};
    const hostlib::BlockWidthTable widths = {block, 1};
    hostlib::BlockLoader loader(bytes.data(), bytes.size(), widths, 40);
    char tag[] = "BLKX";
    ASSERT_TRUE(loader.GetInfoIfTag(tag));
    loader.CopyTagDataToPointer(nullptr);
    char missing[] = "NONE";
    // A find that fails clears the result of the one before. Otherwise the copy below would
    // deliver "BLKX" to a caller that asked for another tag.
    EXPECT_FALSE(loader.GetInfoIfTag(missing));
    std::uint8_t untouched[4] = {};
    loader.CopyTagDataToPointer(untouched);
    EXPECT_EQ(untouched[0], 0) << "a failed find forgets the last";
    EXPECT_EQ(loader.FoundBlockSize(), 0u);
    const std::vector<test_support::LoadErrorText> errors = test_support::ErrorsOf(loader);
    // The loader collects its errors in order and goes on, where the saver keeps its first fault
    // alone. The null copy therefore does not hide the later one.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(Mentions(errors[0].message, "null address"));
    EXPECT_TRUE(Mentions(errors[1].message, "without a block found"));
}

// ---- Whole scenes ----

// A host with the material type registered, as a host that loaded the module has it.
struct SceneHost {
    // The type must be registered before a material is created or decoded, as the host makes
    // channels by looking up their type. A fresh host already holds one channel, its graphics
    // channel.
    SceneHost() {
        host.RegisterType(*GetType(), [] { return InitDLL(); });
    }
    refhost::Host host;
};

// The default scene: graphics, one material with its six inputs, every
// value distinct and some of them NaN with a payload or -0.0.
void BuildDefaultScene(refhost::Host& host) {
    refhost::Host::MakeCurrent(&host);  // the host new channels attach to
    std::string error;
    auto* material =
        static_cast<Mev_DX8_MaterialChannel*>(host.Create(kMaterialChannelGuid, &error));
    ASSERT_NE(material, nullptr) << error;
    ASSERT_TRUE(host.CreateInputs(*material, &error)) << error;
    material->OneTimeInitialize();
    // The casts rest on the order of the material's slots: 0 to 2 take vectors and 3 to 5 take
    // single values. A changed slot order would make these casts wrong without a compile error.
    static_cast<hostlib::HeldVector*>(material->LinkedChild(0))->Hold({0.1f, 0.2f, 0.3f});
    // A NaN with its own payload and a negative zero survive an exact copy of the bits, but not a
    // detour through text or arithmetic. They let the tests tell a bitwise save from one that is
    // merely equal in value.
    static_cast<hostlib::HeldVector*>(material->LinkedChild(1))
        ->Hold({FromBits(0x7FC0BEEF), -0.0f, 0.6f});
    static_cast<hostlib::HeldVector*>(material->LinkedChild(2))->Hold({0.7f, 0.8f, 0.9f});
    static_cast<hostlib::HeldValue*>(material->LinkedChild(3))->Hold(12.0f);
    static_cast<hostlib::HeldValue*>(material->LinkedChild(4))->Hold(-0.0f);
    static_cast<hostlib::HeldValue*>(material->LinkedChild(5))->Hold(0.5f);
    // Runs before the direct writes below, so nothing it does to the material's fields can replace
    // the special values they put there.
    material->CallChannel();
    SetBits(material->material.Ambient.g, 0xFFC01234);
    material->textureBlendFactor = 0.75f;
    material->alphaDiffuse = -0.0f;
}

// A channel's place in its host's list, which is also how the file names it. A null link is not in
// the list and gives -1, so slots left empty in both hosts compare as equal.
int IndexOf(const refhost::Host& host, const Qor_Channel* channel) {
    const auto& channels = host.Channels();
    const auto found = std::find(channels.begin(), channels.end(), channel);
    return found != channels.end() ? static_cast<int>(found - channels.begin()) : -1;
}

// Compares every channel of two hosts: types, names, links and values.
void ExpectSameScene(const refhost::Host& expected, const refhost::Host& actual) {
    // The loop below indexes both lists with one counter, so a difference in length has to end the
    // comparison here.
    ASSERT_EQ(actual.Channels().size(), expected.Channels().size());
    for (std::size_t i = 0; i < expected.Channels().size(); ++i) {
        const Qor_Channel& e = *expected.Channels()[i];
        const Qor_Channel& a = *actual.Channels()[i];
        SCOPED_TRACE("channel " + std::to_string(i) + " \"" + e.ChannelName() + "\"");
        EXPECT_TRUE(SameGuid(a.TypeRecord().typeGuid, e.TypeRecord().typeGuid))
            << GuidText(a.TypeRecord().typeGuid) << " where " << GuidText(e.TypeRecord().typeGuid)
            << " was saved";
        EXPECT_STREQ(a.ChannelName(), e.ChannelName());
        ASSERT_EQ(a.ChildCreationCount(), e.ChildCreationCount());
        for (int slot = 0; slot < e.ChildCreationCount(); ++slot) {
            // The two hosts hold different objects, so their pointers cannot be compared. Two
            // links agree when they lead to the same place in their own host's list.
            EXPECT_EQ(IndexOf(actual, a.LinkedChild(slot)), IndexOf(expected, e.LinkedChild(slot)))
                << "slot " << slot;
        }
        const GUID& type = e.TypeRecord().typeGuid;
        if (SameGuid(type, kValueChannelGuid)) {
            // Values are compared as bits, because a NaN is unequal to itself and -0.0 equals 0.0.
            // Comparing floats would fail on a correct load and pass on one that lost a sign.
            EXPECT_EQ(Bits(static_cast<const hostlib::HeldValue&>(a).Held()),
                      Bits(static_cast<const hostlib::HeldValue&>(e).Held()));
        } else if (SameGuid(type, kValueVectorChannelGuid)) {
            const D3DXVECTOR3 ev = static_cast<const hostlib::HeldVector&>(e).Held();
            const D3DXVECTOR3 av = static_cast<const hostlib::HeldVector&>(a).Held();
            EXPECT_EQ(std::memcmp(&av, &ev, sizeof ev), 0)
                << av.x << " " << av.y << " " << av.z << " vs " << ev.x << " " << ev.y << " "
                << ev.z;
        } else if (SameGuid(type, kMaterialChannelGuid)) {
            const auto& em = static_cast<const Mev_DX8_MaterialChannel&>(e);
            const auto& am = static_cast<const Mev_DX8_MaterialChannel&>(a);
            EXPECT_TRUE(SameBits(am.material, em.material));
            EXPECT_EQ(Bits(am.textureBlendFactor), Bits(em.textureBlendFactor));
            EXPECT_EQ(Bits(am.alphaDiffuse), Bits(em.alphaDiffuse));
            // This pointer is not a saved value: it must lead to the graphics channel of the host
            // that loaded, not to that of the host that saved.
            EXPECT_EQ(am.graphics, actual.Graphics()) << "the loading host's graphics channel";
        }
    }
}

// Gives each test the default scene in three forms: the host that holds it, its encoded bytes and
// the listing of those bytes.
class Scenes : public testing::Test {
protected:
    void SetUp() override {
        BuildDefaultScene(saved.host);
        std::string error;
        ASSERT_TRUE(refhost::EncodeScene(saved.host, bytes, &error)) << error;
        std::uint32_t version = 0;
        ASSERT_TRUE(refhost::ListScene(bytes.data(), bytes.size(), &version, chunks, &error))
            << error;
    }

    const refhost::SceneBlock& BlockOf(std::size_t chunk, const char* tag) const {
        for (const refhost::SceneBlock& block : chunks.at(chunk).blocks) {
            if (block.tag == tag) {
                return block;
            }
        }
        ADD_FAILURE() << "chunk " << chunk << " has no block " << tag;
        return chunks.at(chunk).blocks.at(0);
    }

    SceneHost saved;
    // The offsets in chunks hold for these bytes as they stand. Tests that damage the file
    // therefore change a copy and go on reading positions from the listing of the whole one.
    Bytes bytes;
    std::vector<refhost::SceneChunk> chunks;
};

TEST_F(Scenes, ListsTheHeaderThenOneChunkPerChannelWithItsBlocks) {
    std::uint32_t version = 0;
    std::string error;
    ASSERT_TRUE(refhost::ListScene(bytes.data(), bytes.size(), &version, chunks, &error));
    EXPECT_EQ(version, 1u);
    ASSERT_EQ(chunks.size(), 9u);  // header, graphics, material, six inputs
    EXPECT_EQ(chunks[0].tag, "QSCN");
    // An offset in the listing is that of the payload. The tag lies 8 bytes before it and the size
    // 4 bytes before it, which the damage helpers further down build on.
    EXPECT_EQ(chunks[0].offset, 8u);
    EXPECT_EQ(chunks[0].size, 8u);
    // After the tag and the payload size of 8 come version 1 and the channel count 8: graphics,
    // material and six inputs. The header itself is not counted.
    const std::uint8_t header[] = {'Q', 'S', 'C', 'N', 8, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);

    struct ExpectedBlock {
        const char* tag;
        std::uint32_t size;
    };
    // "NAME" counts its closing NUL, so 13 bytes are a name of 12 characters. "LINK" takes 4 bytes
    // for each of six slots, and "MATV" is the material structure of 17 floats.
    const std::vector<ExpectedBlock> material = {{"TYPE", 16}, {"NAME", 13}, {"LINK", 24},
                                                 {"MATV", 68}, {"MATF", 4},  {"MADA", 4}};
    ASSERT_EQ(chunks[2].tag, "CHAN");
    ASSERT_EQ(chunks[2].blocks.size(), material.size());
    // Tracks where the last block ended, starting at the chunk's payload. Each block must begin
    // one 8-byte header further on, so gaps and overlaps both fail. The payloads add up to 129
    // bytes and six headers to 48, giving a chunk of 177.
    std::size_t end = chunks[2].offset;
    for (std::size_t i = 0; i < material.size(); ++i) {
        const refhost::SceneBlock& block = chunks[2].blocks[i];
        EXPECT_EQ(block.tag, material[i].tag);
        EXPECT_EQ(block.size, material[i].size) << block.tag;
        EXPECT_EQ(block.offset, end + 8) << block.tag << " follows the block before it";
        end = block.offset + block.size;
    }
    EXPECT_EQ(end, chunks[2].offset + chunks[2].size);

    // The links of the material name the inputs by their scene index, 2 to 7.
    const refhost::SceneBlock& link = chunks[2].blocks[2];
    for (std::uint32_t slot = 0; slot < 6; ++slot) {
        std::int32_t index;
        // Copied out byte by byte, as "NAME" has an odd length and the links after it need not lie
        // on a four-byte boundary.
        std::memcpy(&index, &bytes[link.offset + 4 * slot], sizeof index);
        EXPECT_EQ(index, static_cast<std::int32_t>(slot + 2)) << "slot " << slot;
    }
    const refhost::SceneBlock& matv = chunks[2].blocks[3];
    // Channel 1 in the host is chunk 2 in the file, because the file's header takes chunk 0.
    const auto& saved_material =
        static_cast<const Mev_DX8_MaterialChannel&>(*saved.host.Channels()[1]);
    const std::uint8_t matvHeader[] = {'M', 'A', 'T', 'V', 0x44, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&bytes[matv.offset - 8], matvHeader, 8), 0);
    EXPECT_EQ(std::memcmp(&bytes[matv.offset], &saved_material.material, 68), 0);
}

TEST_F(Scenes, LoadingASavedSceneGivesEveryChannelLinkAndValueBackBitForBit) {
    SceneHost loaded;
    std::string error;
    ASSERT_TRUE(refhost::DecodeScene(loaded.host, bytes.data(), bytes.size(), &error)) << error;

    // The graphics chunk does not create a channel. If it did, the host would have two, and each
    // material would have to choose between them.
    EXPECT_EQ(loaded.host.Channels().front(), loaded.host.Graphics())
        << "the graphics chunk maps to the host's own graphics channel";
    ExpectSameScene(saved.host, loaded.host);
    Bytes again;
    // Encoding once more catches what the comparison of channels does not look at, such as the
    // order of blocks or a changed header.
    ASSERT_TRUE(refhost::EncodeScene(loaded.host, again, &error)) << error;
    EXPECT_EQ(again, bytes) << "saving the loaded scene gives the same file";
}

TEST_F(Scenes, LoadingReplacesTheChannelsAHostHeldButItsGraphicsChannel) {
    SceneHost loaded;
    BuildDefaultScene(loaded.host);
    BuildDefaultScene(loaded.host);
    // One graphics channel and two scenes of seven channels each. The load must bring this down to
    // 8, not add to it.
    ASSERT_EQ(loaded.host.Channels().size(), 15u);
    hostlib::DeviceGraphicsChannel* const graphics = loaded.host.Graphics();

    std::string error;
    ASSERT_TRUE(refhost::DecodeScene(loaded.host, bytes.data(), bytes.size(), &error)) << error;
    EXPECT_EQ(loaded.host.Graphics(), graphics);
    ExpectSameScene(saved.host, loaded.host);
}

// ---- Damaged scene files ----

// Resizes the block with tag in chunk to size bytes, and its chunk with it.
Bytes ResizedBlock(Bytes bytes, const refhost::SceneChunk& chunk, const refhost::SceneBlock& block,
                   std::uint32_t size) {
    // The chunk and block must come from the listing of bytes as passed in. Since bytes is taken
    // by value, the caller's file changes only if it assigns the result.
    const std::size_t end = block.offset + block.size;
    if (size < block.size) {
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(block.offset + size),
                    bytes.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
        // A grown block gets its filler after its old payload, so the original bytes stay in front
        // and the blocks behind it move back.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end), size - block.size, 0xEE);
    }
    // Both size fields are corrected so that the file stays well formed and the block's width is
    // its one fault. Cutting "MATV" from 68 to 40 bytes takes the material's chunk from 177 to
    // 149. With either field left alone, the loader would report broken framing instead.
    StoreU32(bytes, block.offset - 4, size);
    StoreU32(bytes, chunk.offset - 4, chunk.size - block.size + size);
    return bytes;
}

// The file without block, its header included.
Bytes WithoutBlock(Bytes bytes, const refhost::SceneChunk& chunk,
                   const refhost::SceneBlock& block) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(block.offset - 8),
                bytes.begin() + static_cast<std::ptrdiff_t>(block.offset + block.size));
    // The chunk loses the payload and the 8 header bytes. Without its 13-byte "NAME" the
    // material's chunk goes from 177 to 156, and its remaining blocks still follow one another
    // without a gap.
    StoreU32(bytes, chunk.offset - 4, chunk.size - 8 - block.size);
    return bytes;
}

struct Damage {
    const char* name;
    // Makes the damaged file from the good one and its listing; answers the
    // offset the error must name.
    std::function<std::size_t(Bytes&, const std::vector<refhost::SceneChunk>&)> damage;
    const char* errorPart;
};

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

using Chunks = std::vector<refhost::SceneChunk>;

// The search result is used without a test, so chunk must be in range and the tag present in it.
// The reference points into the listing, not into the file's bytes, and so outlives a change to
// the latter.
const refhost::SceneBlock& Block(const Chunks& chunks, std::size_t chunk, const char* tag) {
    const auto& blocks = chunks[chunk].blocks;
    return *std::find_if(blocks.begin(), blocks.end(),
                         [tag](const refhost::SceneBlock& b) { return b.tag == tag; });
}

// Chunk 0 is the file's header and chunk 1 the graphics channel. A channel's number in links and
// messages is thus one less than its chunk's.
constexpr std::size_t kMaterialChunk = 2;

// Faults in a block are reported at the block's header and faults in a chunk at the chunk's
// header, each 8 bytes before the listed offset. A file that ends too soon between or before
// chunks is reported at its end.
const Damage kDamages[] = {
    {"wrong magic",
     [](Bytes& b, const Chunks&) {
         b[0] = 'R';
         return std::size_t{0};
     },
     "wrong magic"},
    {"unknown version",
     [](Bytes& b, const Chunks&) {
         StoreU32(b, 8, 2);
         return std::size_t{8};
     },
     "unknown version 2"},
    {"a file cut inside its header",
     [](Bytes& b, const Chunks&) {
         // The header takes 16 bytes, so 11 leave the version incomplete.
         b.resize(11);
         return std::size_t{11};
     },
     "truncated file"},
    {"a file cut inside a chunk header",
     [](Bytes& b, const Chunks& c) {
         // The chunk's header starts 8 bytes before its payload, so cutting at 5 before it leaves
         // three bytes of the tag.
         b.resize(c[kMaterialChunk].offset - 5);
         return c[kMaterialChunk].offset - 8;
     },
     "cut short"},
    {"a file cut inside a chunk",
     [](Bytes& b, const Chunks& c) {
         // The chunk's header is whole and claims 177 bytes, of which 30 are left. The error names
         // the chunk that claims too much.
         b.resize(c[kMaterialChunk].offset + 30);
         return c[kMaterialChunk].offset - 8;
     },
     "truncated file"},
    {"a file cut between two chunks",
     [](Bytes& b, const Chunks& c) {
         // The cut falls exactly before the last chunk, so what remains is well formed. The count
         // in the header is all that shows the loss: 8 announced, 7 there.
         b.resize(c.back().offset - 8);
         return b.size();
     },
     "announces 8 channels, but the file holds 7"},
    {"a block size past its chunk",
     [](Bytes& b, const Chunks& c) {
         // From the start of the "MATV" payload 92 bytes remain in the chunk: its own 68, then
         // "MATF" and "MADA" with 8 + 4 each. The limit is the chunk's end, although the file goes
         // on for far longer.
         const refhost::SceneBlock& matv = Block(c, kMaterialChunk, "MATV");
         StoreU32(b, matv.offset - 4, 1000);
         return matv.offset - 8;
     },
     "claims 1000 bytes, but only 92 remain in its chunk"},
    {"an unknown chunk",
     [](Bytes& b, const Chunks& c) {
         // The size after the tag is left as it was, so the chunk could be stepped over. It must
         // be refused all the same.
         std::memcpy(&b[c[3].offset - 8], "JUNK", 4);
         return c[3].offset - 8;
     },
     "unknown chunk \"JUNK\""},
    {"an unknown channel type",
     [](Bytes& b, const Chunks& c) {
         // Flips the first byte of the GUID, which is stored lowest byte first. It therefore shows
         // as the last two digits of the first group in the message, EC where 13 was.
         const refhost::SceneBlock& type = Block(c, kMaterialChunk, "TYPE");
         b[type.offset] ^= 0xFF;
         return type.offset - 8;
     },
     "unknown channel type {376A9CEC"},
    {"a \"MATV\" block of 40 bytes",
     [](Bytes& b, const Chunks& c) {
         const refhost::SceneBlock matv = Block(c, kMaterialChunk, "MATV");
         b = ResizedBlock(b, c[kMaterialChunk], matv, 40);
         return matv.offset - 8;
     },
     "holds 40 bytes where 68 were expected"},
    {"a \"MATV\" block of 100 bytes",
     [](Bytes& b, const Chunks& c) {
         const refhost::SceneBlock matv = Block(c, kMaterialChunk, "MATV");
         b = ResizedBlock(b, c[kMaterialChunk], matv, 100);
         return matv.offset - 8;
     },
     "holds 100 bytes where 68 were expected"},
    {"a \"VALU\" block of 8 bytes in the last channel",
     [](Bytes& b, const Chunks& c) {
         const refhost::SceneBlock valu = Block(c, c.size() - 1, "VALU");
         b = ResizedBlock(b, c.back(), valu, 8);
         return valu.offset - 8;
     },
     "block \"VALU\" at offset"},
    {"a block the material type does not store",
     [](Bytes& b, const Chunks& c) {
         // Size and payload stay right, which leaves the tag as the one thing the material type
         // does not know.
         const refhost::SceneBlock& matf = Block(c, kMaterialChunk, "MATF");
         std::memcpy(&b[matf.offset - 8], "MATX", 4);
         return matf.offset - 8;
     },
     "block \"MATX\" at offset"},
    {"a \"LINK\" block for more slots than declared",
     [](Bytes& b, const Chunks& c) {
         // The last channel is a value input that declares no slots, so its "LINK" block is empty
         // and even one link is too many.
         const refhost::SceneBlock link = Block(c, c.size() - 1, "LINK");
         b = ResizedBlock(b, c.back(), link, 4);
         return link.offset - 8;
     },
     "holds 4 bytes where at most 0 (4 for each declared slot) were expected"},
    {"a \"LINK\" block for more slots than a channel may have",
     [](Bytes& b, const Chunks& c) {
         // One slot over the limit, which depends on the pointer size. With 8-byte pointers it is
         // 6 slots, so 28 bytes meet a limit of 24. Otherwise it is 8, so 36 meet 32.
         const refhost::SceneBlock link = Block(c, kMaterialChunk, "LINK");
         b = ResizedBlock(b, c[kMaterialChunk], link, 4 * (Qor_Channel::kMaxChildSlots + 1));
         return link.offset - 8;
     },
     sizeof(void*) == 8 ? "holds 28 bytes where at most 24 were expected"
                        : "holds 36 bytes where at most 32 were expected"},
    {"a \"NAME\" block without its NUL",
     [](Bytes& b, const Chunks& c) {
         const refhost::SceneBlock& name = Block(c, kMaterialChunk, "NAME");
         b[name.offset + name.size - 1] = '!';
         return name.offset - 8;
     },
     "not a name of at most 79 characters closed by a NUL"},
    {"a channel without its \"NAME\" block",
     [](Bytes& b, const Chunks& c) {
         // There is no block to point at, so the error names the header of the chunk that lacks
         // it.
         b = WithoutBlock(b, c[kMaterialChunk], Block(c, kMaterialChunk, "NAME"));
         return c[kMaterialChunk].offset - 8;
     },
     "did not load: it has no \"NAME\" block"},
    {"a channel without its \"LINK\" block",
     [](Bytes& b, const Chunks& c) {
         b = WithoutBlock(b, c.back(), Block(c, c.size() - 1, "LINK"));
         return c.back().offset - 8;
     },
     "did not load: it has no \"LINK\" block"},
    {"a link to a channel that does not exist",
     [](Bytes& b, const Chunks& c) {
         const refhost::SceneBlock& link = Block(c, kMaterialChunk, "LINK");
         // Slot 2 lies 8 bytes into the block, at 4 bytes a slot. The scene's channels are
         // numbered 0 to 7, so 99 leads nowhere.
         StoreU32(b, link.offset + 8, 99);
         return link.offset - 8;
     },
     "links slot 2 to channel 99, which does not exist"},
    {"a link to an input of the wrong type",
     [](Bytes& b, const Chunks& c) {
         const refhost::SceneBlock& link = Block(c, kMaterialChunk, "LINK");
         StoreU32(b, link.offset, 5);  // slot 0 takes a vector; channel 5 is a value
         return link.offset - 8;
     },
     "links slot 0 (declared for {9D045960"},
    {"a second graphics channel",
     [](Bytes& b, const Chunks& c) {
         // Gives the material's chunk the type of the graphics chunk. The duplicate is reported at
         // the second chunk, as the first is a legal one.
         const refhost::SceneBlock& from = Block(c, 1, "TYPE");
         const refhost::SceneBlock& to = Block(c, kMaterialChunk, "TYPE");
         std::memcpy(&b[to.offset], &b[from.offset], 16);
         return c[kMaterialChunk].offset - 8;
     },
     "a graphics channel, but the host has only one"},
};

class DamagedScenes : public Scenes, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedScenes, AreErrorsNamingTheOffsetAndLeaveTheHostAsItWas) {
    Bytes damaged = bytes;
    const std::size_t offset = GetParam().damage(damaged, chunks);

    // The host holds a scene of its own, which must come through untouched.
    SceneHost target;
    BuildDefaultScene(target.host);
    // A load keeps the host's graphics channel and could change it in place, so a half-done load
    // would show in its name even if the list of channels were restored.
    target.host.Graphics()->AssignName("Graphics before");
    // Copies the pointers, so the check after the load asks for the very same channel objects in
    // the same order, not for equal ones made anew.
    const std::vector<Qor_Channel*> channelsBefore = target.host.Channels();
    Bytes before;
    std::string error;
    ASSERT_TRUE(refhost::EncodeScene(target.host, before, &error)) << error;

    error.clear();
    const bool loaded = refhost::DecodeScene(target.host, damaged.data(), damaged.size(), &error);

    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Mentions(error, "offset " + std::to_string(offset))) << error;
    EXPECT_TRUE(Mentions(error, GetParam().errorPart)) << error;
    EXPECT_EQ(target.host.Channels(), channelsBefore);
    EXPECT_STREQ(target.host.Graphics()->ChannelName(), "Graphics before");
    Bytes after;
    // Encoding the host again compares names, links and values all at once, including those a list
    // of pointers cannot show.
    ASSERT_TRUE(refhost::EncodeScene(target.host, after, &error)) << error;
    EXPECT_EQ(after, before) << "the host's scene changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedScenes, testing::ValuesIn(kDamages), CaseName());

// The copy a channel asks for carries no size, so every block of every chunk
// is checked before any channel loads: a block of the wrong width in the last
// chunk keeps every channel before it from being asked to load.
TEST_F(Scenes, AWrongWidthAnywhereIsRefusedBeforeAnyChannelLoads) {
    const std::size_t last = chunks.size() - 1;
    const refhost::SceneBlock valu = Block(chunks, last, "VALU");
    const Bytes damaged = ResizedBlock(bytes, chunks[last], valu, 2);
    SceneHost target;
    // Starts the host's record of calls before the load. A channel reads its data by asking for
    // tags, so a record without GetInfoIfTag means that no channel was asked to load.
    target.host.Calls().Start();
    std::string error;
    EXPECT_FALSE(refhost::DecodeScene(target.host, damaged.data(), damaged.size(), &error));
    EXPECT_TRUE(Mentions(error, "block \"VALU\" at offset " + std::to_string(valu.offset - 8) +
                                    " holds 2 bytes where 4 were expected"))
        << error;
    for (const std::string& line : target.host.Calls().Lines()) {
        EXPECT_FALSE(Mentions(line, "GetInfoIfTag")) << "a channel was asked to load: " << line;
    }
}

// Every channel is made before any chunk's widths are told: a chunk whose
// channel cannot be made is the fault named, even after a misfit before it.
TEST_F(Scenes, AChannelThatCannotBeMadeIsToldBeforeAMisfitAheadOfIt) {
    const std::size_t last = chunks.size() - 1;
    // The test needs the misfit to come before the chunk whose channel cannot be made. In the
    // other order it would pass without showing which check runs first.
    ASSERT_LT(kMaterialChunk, last);
    Bytes damaged = bytes;
    std::memcpy(&damaged[Block(chunks, kMaterialChunk, "MATF").offset - 8], "MATX", 4);
    damaged[Block(chunks, last, "TYPE").offset] ^= 0xFF;
    SceneHost target;
    std::string error;
    EXPECT_FALSE(refhost::DecodeScene(target.host, damaged.data(), damaged.size(), &error));
    EXPECT_TRUE(Mentions(error, "unknown channel type")) << error;
    EXPECT_FALSE(Mentions(error, "MATX")) << error;
}

// A channel type the host knows no block widths for: its chunks may hold the
// base data alone, since the host could not tell how wide its own blocks are.
TEST(SceneFiles, ATypeOfUnknownWidthsLoadsOnlyWithTheBaseData) {
    const GUID kStranger = {0x5EED0001, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Both factories answer to the same type. They differ in what their channels save: the first
    // writes the base blocks, the second adds "VALU".
    struct Case {
        const char* name;
        std::function<Qor_Channel*()> factory;
        bool loads;
    };
    const Case cases[] = {
        {"the base data alone", [] { return new Qor_Channel(); }, true},
        {"a block of its own", [] { return new hostlib::HeldValue(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelType stranger = hostlib::ValueChannelType();
        // The record is that of a value channel apart from its GUID. The host finds block widths
        // by type, so the new GUID is enough to make "VALU" unknown to it.
        stranger.typeGuid = kStranger;
        SceneHost source;
        source.host.RegisterType(stranger, c.factory);
        std::string error;
        ASSERT_NE(source.host.Create(kStranger, &error), nullptr) << error;
        Bytes bytes;
        ASSERT_TRUE(refhost::EncodeScene(source.host, bytes, &error)) << error;

        SceneHost target;
        // The target must know the type too, or the load would stop at an unknown channel type and
        // never reach the widths.
        target.host.RegisterType(stranger, c.factory);
        error.clear();
        EXPECT_EQ(refhost::DecodeScene(target.host, bytes.data(), bytes.size(), &error), c.loads)
            << error;
        // The graphics channel and the loaded one make 2. After a refusal the graphics channel is
        // alone again, though the new channel may already have been made.
        EXPECT_EQ(target.host.Channels().size(), c.loads ? 2u : 1u);
        if (!c.loads) {
            EXPECT_TRUE(Mentions(error, "block \"VALU\" at offset")) << error;
            EXPECT_TRUE(Mentions(error,
                                 "the host knows no blocks of type "
                                 "{5EED0001-0002-0003-0405-060708090A0B} beyond the base data"))
                << error;
        }
    }
}

TEST(SceneFiles, EveryPrefixOfAGoodFileIsRejectedWithAnError) {
    SceneHost source;
    BuildDefaultScene(source.host);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(refhost::EncodeScene(source.host, bytes, &error)) << error;

    // One host takes all the prefixes in turn, so anything a refused load left behind would add up
    // and show in the channel count.
    SceneHost target;
    // Starts with an empty file and stops one byte short of the whole one, so cuts at chunk
    // boundaries are covered as well as those inside a field.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Exactly the prefix, so that a read past it is caught by the sanitizers.
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        error.clear();
        ASSERT_FALSE(refhost::DecodeScene(target.host, prefix.data(), prefix.size(), &error))
            << "a prefix of " << size << " of " << bytes.size() << " bytes was taken";
        ASSERT_TRUE(Mentions(error, "offset ")) << size << " bytes: " << error;
        ASSERT_EQ(target.host.Channels().size(), 1u) << size << " bytes";
    }
}

// ---- Scene files on disk ----

// A channel whose save fails in one of the ways a channel can fail.
class FailingChannel : public Qor_Channel {
public:
    // With leaveBlockShort false the channel reports its failure. With true it answers success but
    // leaves a block unfinished, which the host has to find for itself.
    explicit FailingChannel(bool leaveBlockShort) : leaveBlockShort_(leaveBlockShort) {}
    bool SaveChannel(QorFileSaver& saver) override {
        if (!leaveBlockShort_) {
            return false;
        }
        saver.SaveTag("HALF");
        // Promises 8 bytes and writes 4, so the block is still open when the channel says it is
        // done.
        saver.SaveBlockSize(8);
        saver.SaveDataToFile("abcd", 4);
        return true;
    }

private:
    bool leaveBlockShort_;
};

// Tells a file's presence by opening it for reading, so a file that exists but cannot be opened
// counts as absent.
bool FileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
    }
    return file != nullptr;
}

class SceneOnDisk : public testing::Test {
protected:
    // Names the file without creating it, so a test that loads before it saves meets a missing
    // file.
    void SetUp() override {
        path = dx8_test::ScratchDirectory() + "scene.qscn";
        BuildDefaultScene(source.host);
    }
    std::string path;
    SceneHost source;
};

TEST_F(SceneOnDisk, SavedFileLoadsBackAndHoldsTheEncodedBytes) {
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(source.host, path, &error)) << error;
    Bytes encoded;
    ASSERT_TRUE(refhost::EncodeScene(source.host, encoded, &error)) << error;
    EXPECT_EQ(FileBytes(path), encoded);
    EXPECT_FALSE(FileExists(path + ".tmp"));

    SceneHost loaded;
    ASSERT_TRUE(refhost::LoadScene(loaded.host, path, &error)) << error;
    ExpectSameScene(source.host, loaded.host);
}

TEST_F(SceneOnDisk, AFailedSaveLeavesTheEarlierFileInPlace) {
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(source.host, path, &error)) << error;
    // The bytes of a good save, kept to show that each failed one leaves the file alone. The check
    // that they are not empty keeps a failed read from passing as an unchanged file.
    const Bytes earlier = FileBytes(path);
    ASSERT_FALSE(earlier.empty());

    struct Failure {
        bool leaveBlockShort;
        const char* errorPart;
    };
    for (const Failure failure :
         {Failure{false, "answered false"}, Failure{true, "short of its size"}}) {
        SCOPED_TRACE(failure.errorPart);
        ChannelType type;
        std::strncpy(type.name, "Failing", sizeof type.name - 1);
        // The host holds the channel from here on, and Delete at the end of the turn takes it out
        // again. Both turns therefore add it as channel 8, after graphics, material and six
        // inputs, which is the number the error must give.
        Qor_Channel* failing = source.host.Adopt(new FailingChannel(failure.leaveBlockShort), type);
        failing->AssignName("Failing");
        error.clear();
        EXPECT_FALSE(refhost::SaveScene(source.host, path, &error));
        EXPECT_TRUE(Mentions(error, "channel 8 (\"Failing\")")) << error;
        EXPECT_TRUE(Mentions(error, failure.errorPart)) << error;
        EXPECT_EQ(FileBytes(path), earlier);
        EXPECT_FALSE(FileExists(path + ".tmp"));
        source.host.Delete(failing);
    }
}

TEST_F(SceneOnDisk, FilesThatCannotBeWrittenOrReadAreErrorsNamingThePath) {
    // The folder in this path does not exist, so the save cannot create its file, and the error
    // must give the path as the caller wrote it.
    const std::string unwritable = dx8_test::ScratchDirectory() + "no_such_folder/scene.qscn";
    std::string error;
    EXPECT_FALSE(refhost::SaveScene(source.host, unwritable, &error));
    EXPECT_TRUE(Mentions(error, unwritable)) << error;

    SceneHost loaded;
    error.clear();
    // Nothing was saved to path in this test, so the load fails at opening the file and the host
    // keeps its graphics channel alone.
    EXPECT_FALSE(refhost::LoadScene(loaded.host, path, &error));
    EXPECT_TRUE(Mentions(error, path)) << error;
    EXPECT_EQ(loaded.host.Channels().size(), 1u);
}

}  // namespace
