// What a scene file says cannot make the host spend more than the file's own
// size allows: many blocks load in time linear in their number, a header's
// channel count is checked against the chunks and never used to take room,
// and sizes that overrun are errors, not allocations.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostlib/block_loader.h"
#include "hostlib/block_widths.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/block_results.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/material_world.h"
#include "tests/support/scene_bytes.h"

namespace {

using dx8_test::AppendPiece;
using dx8_test::AppendU32;
using dx8_test::Bytes;

bool Mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// count empty blocks with distinct tags, each four printable characters.
Bytes DistinctEmptyBlocks(std::uint32_t count) {
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(count) * 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char tag[5] = {static_cast<char>('!' + i % 90), static_cast<char>('!' + i / 90 % 90),
                             static_cast<char>('!' + i / 8100 % 90),
                             static_cast<char>('!' + i / 729000 % 90), '\0'};
        AppendPiece(bytes, tag, 0);
    }
    return bytes;
}

// The default scene's header and graphics chunk followed by one chunk of
// `blocks`, announced as one of `announced` channels.
Bytes SceneWithChunk(const Bytes& blocks, std::uint32_t announced, std::uint32_t chunks) {
    Bytes bytes;
    AppendPiece(bytes, "QSCN", 8);
    AppendU32(bytes, 1);
    AppendU32(bytes, announced);
    for (std::uint32_t i = 0; i < chunks; ++i) {
        AppendPiece(bytes, "CHAN", static_cast<std::uint32_t>(blocks.size()));
        bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    }
    return bytes;
}

double SecondsFor(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Not a measurement (bench/ has those): a guard set far above a linear
// load's time and far below a quadratic one's, which took 19 s here.
constexpr double kLinearGuardSeconds = 3.0;
constexpr std::uint32_t kManyBlocks = 100000;

TEST(SceneBounds, ALoaderOverManyDistinctBlocksFindsEveryRepeatInLinearTime) {
    Bytes blocks = DistinctEmptyBlocks(kManyBlocks);
    // Two repeats at the end: of the first block and of one in the middle.
    const Bytes first(blocks.begin(), blocks.begin() + 8);
    const Bytes middle(blocks.begin() + 8 * 5000, blocks.begin() + 8 * 5001);
    blocks.insert(blocks.end(), middle.begin(), middle.end());
    blocks.insert(blocks.end(), first.begin(), first.end());
    const hostlib::BlockWidthTable& widths = hostlib::BaseOnlyBlockWidths();

    std::vector<test_support::LoadErrorText> errors;
    const double seconds = SecondsFor([&] {
        hostlib::BlockLoader loader(blocks.data(), blocks.size(), widths, 100);
        errors = test_support::ErrorsOf(loader);
    });

    EXPECT_LT(seconds, kLinearGuardSeconds);
    ASSERT_EQ(errors.size(), 2u);
    const std::size_t end = 100 + 8 * std::size_t{kManyBlocks};
    EXPECT_EQ(errors[0].offset, end);
    EXPECT_TRUE(
        Mentions(errors[0].message, "repeats the one at offset " + std::to_string(100 + 8 * 5000)))
        << errors[0].message;
    EXPECT_EQ(errors[1].offset, end + 8);
    EXPECT_TRUE(Mentions(errors[1].message, "repeats the one at offset 100")) << errors[1].message;
}

TEST(SceneBounds, AChunkOfManyDistinctEmptyBlocksIsRefusedInLinearTime) {
    const Bytes scene = SceneWithChunk(DistinctEmptyBlocks(kManyBlocks), 1, 1);
    MaterialWorld world;
    world.host.Calls().Stop();
    const std::size_t channelsBefore = world.host.Channels().size();
    std::string error;
    bool loaded = true;
    const double seconds = SecondsFor(
        [&] { loaded = refhost::DecodeScene(world.host, scene.data(), scene.size(), &error); });
    EXPECT_LT(seconds, kLinearGuardSeconds);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Mentions(error, "channel chunk at offset 16")) << error;
    EXPECT_EQ(world.host.Channels().size(), channelsBefore);
}

struct CountCase {
    const char* name;
    std::uint32_t announced;
    std::uint32_t chunks;
    const char* errorPart;
};

// The header's count is compared with the chunks, and told either way.
TEST(SceneBounds, AChannelCountThatDisagreesWithTheFileSaysWhichWay) {
    const CountCase cases[] = {
        {"fewer chunks", 3, 2,
         "the header at offset 8 announces 3 channels, but the file holds 2 and ends at offset "
         "32: fewer chunks than announced"},
        {"more chunks", 1, 2,
         "the header at offset 8 announces 1 channels, but the file holds 2 channel chunks: more "
         "chunks than announced"},
        {"no chunks", 0xFFFFFFFFu, 0, "announces 4294967295 channels, but the file holds 0"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes scene = SceneWithChunk({}, c.announced, c.chunks);
        refhost::Host host;
        std::string error;
        counting_allocator::Scope counting;
        EXPECT_FALSE(refhost::DecodeScene(host, scene.data(), scene.size(), &error));
        EXPECT_TRUE(Mentions(error, c.errorPart)) << error;
        EXPECT_LT(counting_allocator::LargestAllocation(), 1024u)
            << "room taken for what the header announces";
    }
}

// Sizes that claim more than the file holds are errors before any room is
// taken for them, at either level.
TEST(SceneBounds, SizesThatOverrunTheFileTakeNoRoom) {
    struct Case {
        const char* name;
        Bytes scene;
        const char* errorPart;
    };
    Bytes hugeBlock;
    AppendPiece(hugeBlock, "MATV", 0xFFFFFFF0u);
    Bytes hugeChunk = SceneWithChunk({}, 1, 0);
    AppendPiece(hugeChunk, "CHAN", 0xFFFFFFF0u);
    const Case cases[] = {
        {"a chunk", hugeChunk, "claims 4294967280 bytes"},
        {"a block", SceneWithChunk(hugeBlock, 1, 1), "claims 4294967280 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refhost::Host host;
        std::string error;
        counting_allocator::Scope counting;
        EXPECT_FALSE(refhost::DecodeScene(host, c.scene.data(), c.scene.size(), &error));
        EXPECT_TRUE(Mentions(error, c.errorPart)) << error;
        EXPECT_LT(counting_allocator::LargestAllocation(), 1024u);
    }
}

}  // namespace

namespace {

// A material chunk's base data and then `repeats` more copies of one block.
Bytes MaterialChunkRepeating(const char* tag, std::uint32_t repeats) {
    MaterialWorld world;
    world.host.Calls().Stop();
    Bytes scene;
    std::string error;
    EXPECT_TRUE(refhost::EncodeScene(world.host, scene, &error)) << error;
    // The material chunk is the second: after the 16-byte header and the
    // graphics chunk. Its blocks are copied, then the repeats appended.
    const std::size_t graphicsSize = 8 + (scene[20] | scene[21] << 8);
    const std::size_t at = 16 + graphicsSize;
    const std::size_t size = scene[at + 4] | scene[at + 5] << 8;
    Bytes blocks(scene.begin() + static_cast<std::ptrdiff_t>(at + 8),
                 scene.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
    for (std::uint32_t i = 0; i < repeats; ++i) {
        AppendPiece(blocks, tag, 0);
    }
    return blocks;
}

}  // namespace

// A block repeated any number of times is one fault, told once with its
// count, in a message of a few hundred bytes; and the loader keeps at most
// a handful of faults, counting the rest.
TEST(SceneBounds, ARepeatedBlockIsOneFaultWithItsCountAndTheMessageStaysShort) {
    struct Case {
        const char* name;
        std::uint32_t repeats;  // copies beyond the material's own "LINK"
        const char* told;       // what the one error says of the rest
    };
    const Case cases[] = {
        {"one repeat", 1, "repeats the one at offset"},
        {"two repeats", 2, ", and 1 more blocks \"LINK\" after it do too"},
        {"a million repeats", 1000000, ", and 999,999 more blocks \"LINK\" after it do too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes blocks = MaterialChunkRepeating("LINK", c.repeats);
        const Bytes scene = SceneWithChunk(blocks, 1, 1);
        refhost::Host host;
        host.RegisterType(*GetType(), [] { return InitDLL(); });
        std::string error;
        const double seconds = SecondsFor(
            [&] { EXPECT_FALSE(refhost::DecodeScene(host, scene.data(), scene.size(), &error)); });
        EXPECT_LT(seconds, kLinearGuardSeconds);
        EXPECT_TRUE(Mentions(error, c.told)) << error.substr(0, 400);
        EXPECT_EQ(error.find("repeats"), error.rfind("repeats")) << error.substr(0, 400);
        EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
    }
}

// Used on its own, a loader that meets fault after fault keeps the first
// few and counts the rest, so that neither its list nor a message made of
// it grows with what a channel or a file does.
TEST(SceneBounds, ALoaderKeepsTheFirstFaultsAndCountsTheRest) {
    const Bytes blocks = DistinctEmptyBlocks(4);
    const hostlib::BlockWidthTable& widths = hostlib::BaseOnlyBlockWidths();
    hostlib::BlockLoader loader(blocks.data(), blocks.size(), widths, 0);
    constexpr int kFaults = 100000;
    for (int i = 0; i < kFaults; ++i) {
        loader.CopyTagDataToPointer(nullptr);  // nothing found: a fault each time
    }
    // Read into a value: the constant is not exported from the DLL.
    const std::size_t most = hostlib::BlockLoader::kMostErrors;
    EXPECT_EQ(loader.ErrorCount(), most);
    EXPECT_EQ(loader.UncountedErrors(), kFaults - most);
}
