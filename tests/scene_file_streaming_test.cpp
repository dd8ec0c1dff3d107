// Loading and walking a scene file straight from disk: the file is read a
// window at a time, so that a load holds the channels it makes and little
// more, a walk holds about one window whatever the file's size, and both
// see and report exactly what a reader of the whole file in memory would.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/file_io.h"
#include "host/guids.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/scene_bytes.h"
#include "tests/support/scratch_directory.h"

namespace {

using dx8_test::Bytes;

// The window a file is read through, and room for what a load or a walk
// takes besides it: one channel's loader, a message, the host's bookkeeping.
constexpr long long kWindow = refhost::kSceneReadWindow;
constexpr long long kSlack = 64 << 10;

enum class Kind { kMaterials, kDefaultMix, kValues };

const char* KindName(Kind kind) {
    return kind == Kind::kMaterials    ? "materials"
           : kind == Kind::kDefaultMix ? "default mix"
                                       : "values";
}

// Adds count channels of the kind to host: all materials, the default
// scene's mix (a material and six inputs), or "Value" channels with empty
// names, the least a channel writes.
void AddChannels(refhost::Host& host, Kind kind, int count) {
    for (int i = 0; i < count; ++i) {
        const bool material = kind == Kind::kMaterials || (kind == Kind::kDefaultMix && i % 7 == 0);
        const bool vector = kind == Kind::kDefaultMix && i % 7 >= 1 && i % 7 <= 3;
        const GUID& type = material ? GetType()->typeGuid
                           : vector ? kValueVectorChannelGuid
                                    : kValueChannelGuid;
        Qor_Channel* channel = host.Create(type, nullptr);
        ASSERT_NE(channel, nullptr);
        if (kind == Kind::kValues) {
            channel->SetChannelName("");
        }
    }
}

void RegisterModule(refhost::Host& host) {
    host.RegisterType(*GetType(), [] { return InitDLL(); });
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void SkipWithoutCounts() {
    if (!counting_allocator::SeesModuleAllocations()) {
        GTEST_SKIP() << "the host library's allocator is private to it in this build";
    }
}

// At 100,000 channels, a load from a file holds the channels and the
// host's one pointer for each, and besides them at most one window of the
// file: reading the file whole, or a list per channel kept while loading,
// goes over. Every kind stays within four times the file's size.
TEST(SceneFileStreaming, ALoadFromAFileHoldsItsChannelsAndOneWindowOfTheFile) {
    SkipWithoutCounts();
    if (IsSkipped()) {
        return;
    }
    constexpr int kChannels = 100000;
    for (const Kind kind : {Kind::kMaterials, Kind::kDefaultMix, Kind::kValues}) {
        SCOPED_TRACE(KindName(kind));
        const std::string path = dx8_test::ScratchDirectory() + "scene.qsc";
        long long made = 0;  // what the channels take when a host makes them
        {
            refhost::Host source;
            RegisterModule(source);
            const long long before = counting_allocator::LiveBytes();
            source.ReserveChannels(kChannels);
            AddChannels(source, kind, kChannels);
            made = counting_allocator::LiveBytes() - before;
            std::string error;
            ASSERT_TRUE(refhost::SaveScene(source, path, &error)) << error;
        }
        const auto fileSize =
            static_cast<long long>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());

        refhost::Host loaded;
        RegisterModule(loaded);
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string error;
        ASSERT_TRUE(refhost::LoadScene(loaded, path, &error)) << error;
        const long long held = counting_allocator::LiveBytes() - before;
        const long long peak = counting_allocator::PeakBytes() - before;
        ASSERT_EQ(loaded.Channels().size(), static_cast<std::size_t>(kChannels) + 1);

        EXPECT_LE(held, made + kSlack) << "file " << fileSize << " bytes";
        EXPECT_LE(peak - held, kWindow + kSlack) << "file " << fileSize << " bytes";
        EXPECT_LE(peak, 4 * fileSize) << "held " << held;
    }
}

// The least a file can hold of a channel, 49 bytes, takes a load at most
// four times its bytes: a material channel's object is 184 bytes as the
// module lays it out (96 of them the base's), and a load holds that, the
// host's pointer to it and one window of the file, nothing else of its own.
TEST(SceneFileStreaming, ALoadOfTheLeastAFileHoldsOfAChannelStaysWithinItsBound) {
    SkipWithoutCounts();
    if (IsSkipped()) {
        return;
    }
    constexpr int kChannels = 100000;
    struct Case {
        const char* what;
        GUID type;
    };
    const Case cases[] = {
        {"bare values", kValueChannelGuid},
        {"bare materials", GetType()->typeGuid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dx8_test::ScratchDirectory() + "bare.qsc";
        const Bytes bytes = dx8_test::BareScene(c.type, kChannels);
        WriteFile(path, bytes);
        long long made = 0;
        {
            refhost::Host source;
            RegisterModule(source);
            const long long before = counting_allocator::LiveBytes();
            source.ReserveChannels(kChannels);
            for (int i = 0; i < kChannels; ++i) {
                ASSERT_NE(source.Create(c.type, nullptr), nullptr);
            }
            made = counting_allocator::LiveBytes() - before;
        }
        refhost::Host loaded;
        RegisterModule(loaded);
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string error;
        ASSERT_TRUE(refhost::LoadScene(loaded, path, &error)) << error;
        const long long held = counting_allocator::LiveBytes() - before;
        const long long peak = counting_allocator::PeakBytes() - before;
        const auto fileSize = static_cast<long long>(bytes.size());
        EXPECT_LE(held, made + kSlack);
        EXPECT_LE(peak - held, kWindow + kSlack);
        EXPECT_LE(peak, 4 * fileSize) << "held " << held;
    }
}

// One piece as a walk met it, its payload copied.
struct Seen {
    bool block;
    std::string tag;
    std::size_t offset;
    std::uint32_t size;
    Bytes payload;

    bool operator==(const Seen& other) const {
        return block == other.block && tag == other.tag && offset == other.offset &&
               size == other.size && payload == other.payload;
    }
};

// A scene of many small chunks, which straddle the window's edges, and one
// chunk larger than the window in the middle.
Bytes StraddlingScene() {
    refhost::Host host;
    AddChannels(host, Kind::kValues, 40000);
    Bytes bytes;
    EXPECT_TRUE(refhost::EncodeScene(host, bytes, nullptr));
    // A channel chunk of one 3 MiB block, counted in the header.
    const std::uint32_t blockSize = 3 << 20;
    Bytes chunk = {'C', 'H', 'A', 'N'};
    const std::uint32_t chunkSize = blockSize + 8;
    for (int shift = 0; shift < 32; shift += 8) {
        chunk.push_back(static_cast<std::uint8_t>(chunkSize >> shift));
    }
    chunk.insert(chunk.end(), {'B', 'I', 'G', ' '});
    for (int shift = 0; shift < 32; shift += 8) {
        chunk.push_back(static_cast<std::uint8_t>(blockSize >> shift));
    }
    for (std::uint32_t i = 0; i < blockSize; ++i) {
        chunk.push_back(static_cast<std::uint8_t>(i * 7));
    }
    const std::size_t middle = bytes.size() / 2;
    std::size_t at = 16;  // after the header; find the chunk boundary past the middle
    while (at < middle) {
        at += 8 + (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                   static_cast<std::size_t>(bytes[at + 7]) << 24);
    }
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    const std::uint32_t channels = (bytes[12] | bytes[13] << 8 | bytes[14] << 16 |
                                    static_cast<std::uint32_t>(bytes[15]) << 24) +
                                   1;
    for (int i = 0; i < 4; ++i) {
        bytes[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(channels >> (8 * i));
    }
    return bytes;
}

TEST(SceneFileStreaming, AWalkOfAFileMeetsWhatAWalkOfItsBytesMeetsInRoomByItsLargestChunk) {
    const Bytes bytes = StraddlingScene();
    const std::string path = dx8_test::ScratchDirectory() + "walked.qsc";
    WriteFile(path, bytes);

    std::vector<Seen> inMemory;
    std::string error;
    ASSERT_TRUE(refhost::WalkScene(
        bytes.data(), bytes.size(), nullptr,
        [&](const refhost::ScenePiece& piece) {
            inMemory.push_back({piece.block, piece.tag, piece.offset, piece.size,
                                Bytes(piece.payload, piece.payload + piece.size)});
            return true;
        },
        &error))
        << error;

    std::vector<Seen> fromFile;
    std::size_t fileSize = 0;
    std::uint32_t version = 0;
    ASSERT_TRUE(refhost::WalkSceneFile(
        path, &version, &fileSize,
        [&](const refhost::ScenePiece& piece) {
            fromFile.push_back({piece.block, piece.tag, piece.offset, piece.size,
                                Bytes(piece.payload, piece.payload + piece.size)});
            return true;
        },
        &error))
        << error;
    EXPECT_EQ(fileSize, bytes.size());
    EXPECT_EQ(version, 1u);
    ASSERT_EQ(fromFile.size(), inMemory.size());
    EXPECT_TRUE(fromFile == inMemory);

    if (counting_allocator::SeesModuleAllocations()) {
        // The walk alone, keeping nothing: room for the 3 MiB chunk and the
        // window it widened, not for the file.
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        ASSERT_TRUE(refhost::WalkSceneFile(
            path, nullptr, nullptr, [](const refhost::ScenePiece&) { return true; }, &error));
        EXPECT_LE(counting_allocator::PeakBytes() - before, (3 << 20) + 16 + kWindow + kSlack)
            << "file " << bytes.size() << " bytes";
    }
}

// Damage found in a later window of the file is told in the same words as
// when the bytes are decoded in memory, with the path before them.
TEST(SceneFileStreaming, DamageAnywhereInAFileIsToldAsInTheBytes) {
    const Bytes whole = StraddlingScene();
    struct Case {
        const char* what;
        std::size_t size;  // the file cut to this many bytes
    };
    const Case cases[] = {
        {"inside the header", 11},
        {"inside a chunk header past the first window", refhost::kSceneReadWindow * 3 + 3},
        {"inside the large chunk", whole.size() / 2 + 1000},
        {"one byte short", whole.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.size));
        const std::string path = dx8_test::ScratchDirectory() + "cut.qsc";
        WriteFile(path, cut);

        refhost::Host inMemory;
        std::string expected;
        ASSERT_FALSE(refhost::DecodeScene(inMemory, cut.data(), cut.size(), &expected));
        refhost::Host fromFile;
        std::string error;
        EXPECT_FALSE(refhost::LoadScene(fromFile, path, &error));
        EXPECT_EQ(error, path + ": " + expected);
        EXPECT_EQ(fromFile.Channels().size(), 1u);
        error.clear();
        EXPECT_FALSE(refhost::WalkSceneFile(
            path, nullptr, nullptr, [](const refhost::ScenePiece&) { return true; }, &error));
        EXPECT_EQ(error, path + ": " + expected);
    }
}

// A save writes through its window: besides the host's channels it holds
// one window, one channel's blocks and each channel's index, never a copy
// of the file.
TEST(SceneFileStreaming, ASaveHoldsOneWindowAndWhatItNeedsPerChannelNotTheFile) {
    SkipWithoutCounts();
    if (IsSkipped()) {
        return;
    }
    constexpr int kChannels = 100000;
    for (const Kind kind : {Kind::kMaterials, Kind::kDefaultMix, Kind::kValues}) {
        SCOPED_TRACE(KindName(kind));
        const std::string path = dx8_test::ScratchDirectory() + "scene.qsc";
        refhost::Host source;
        RegisterModule(source);
        source.ReserveChannels(kChannels);
        AddChannels(source, kind, kChannels);
        source.Calls().Stop();
        counting_allocator::ResetPeak();
        const long long before = counting_allocator::LiveBytes();
        std::string error;
        ASSERT_TRUE(refhost::SaveScene(source, path, &error)) << error;
        const long long peak = counting_allocator::PeakBytes() - before;
        const auto fileSize =
            static_cast<long long>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());
        // A channel's index: its place in the list, sorted by address.
        constexpr long long kPerChannel = 4;
        EXPECT_LE(peak, static_cast<long long>(refhost::kSceneWriteWindow) + kSlack +
                            kPerChannel * kChannels)
            << "file " << fileSize << " bytes";
        EXPECT_LT(peak, fileSize / 4);
    }
}

// What a save writes, a load takes: a scene whose file would hold more
// than a load reads is refused, with both sizes, leaving no file behind,
// and learning its size takes no room for its bytes.
TEST(SceneFileStreaming, ASaveRefusesBeforeWritingAFileALoadWouldRefuse) {
    // A channel whose own block makes the file one byte too large.
    struct Large : Qor_Channel {
        explicit Large(unsigned long size) : size_(size) {}
        bool SaveChannel(QorFileSaver& saver) override {
            if (!Qor_Channel::SaveChannel(saver)) {
                return false;
            }
            static const std::uint8_t kPiece[64 << 10] = {};
            saver.SaveTag("HUGE");
            saver.SaveBlockSize(size_);
            for (unsigned long left = size_; left > 0;) {
                const unsigned long piece = left < sizeof kPiece ? left : sizeof kPiece;
                saver.SaveDataToFile(kPiece, piece);
                left -= piece;
            }
            return true;
        }
        unsigned long size_;
    };
    refhost::Host host(refhost::HostOptions{false, false});
    Bytes small;
    ASSERT_TRUE(refhost::EncodeScene(host, small, nullptr));
    // The header chunk, the channel chunk's header, its base data (TYPE,
    // an empty NAME, an empty LINK) and the block's header.
    const std::uint64_t around = small.size() + 8 + (8 + 16) + (8 + 1) + 8 + 8;
    const auto blockSize = static_cast<unsigned long>(refhost::kMaxSceneFileSize - around + 1);
    ChannelType type{};
    type.typeGuid = {0x1234, 0x5678, 0x9abc, {1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_NE(host.Adopt(new Large(blockSize), type), nullptr);

    const std::string folder = dx8_test::ScratchDirectory();
    const std::string path = folder + "scene.qsc";
    WriteFile(path, small);
    const long long before = counting_allocator::LiveBytes();
    counting_allocator::ResetPeak();
    std::string error;
    EXPECT_FALSE(refhost::SaveScene(host, path, &error));
    EXPECT_EQ(error, "cannot save " + path + ": the scene takes " +
                         std::to_string(refhost::kMaxSceneFileSize + 1) + " bytes, more than the " +
                         std::to_string(refhost::kMaxSceneFileSize) +
                         " a scene file may hold (a load would refuse it); " + path +
                         " was left as it was");
    if (counting_allocator::SeesModuleAllocations()) {
        EXPECT_LT(counting_allocator::PeakBytes() - before, 1 << 20);
    }
    std::ifstream in(path, std::ios::binary);
    const Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, small);
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        static_cast<void>(entry);
        ++names;
    }
    EXPECT_EQ(names, 1u) << "a save that was refused wrote a file";

    // One byte less is a file a load takes; the save gets past the size.
    static_cast<Large*>(host.Channels().back())->size_ = blockSize - 1;
    std::string sized;
    Bytes counted;
    EXPECT_TRUE(refhost::EncodeScene(host, counted, &sized)) << sized;
    EXPECT_EQ(counted.size(), refhost::kMaxSceneFileSize);
}

// A channel whose base data is followed by one block of size bytes, and of
// `grows` bytes more each time it saves again.
struct Bulk : Qor_Channel {
    Bulk(unsigned long size, unsigned long grows) : size_(size), grows_(grows) {}
    bool SaveChannel(QorFileSaver& saver) override {
        if (!Qor_Channel::SaveChannel(saver)) {
            return false;
        }
        std::vector<std::uint8_t> bytes(size_);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        saver.SaveTag("BULK");
        saver.SaveBlockSize(size_);
        saver.SaveDataToFile(bytes.data(), size_);
        size_ += grows_;
        return true;
    }
    unsigned long size_;
    unsigned long grows_;
};

// The channel's bytes: TYPE, an empty NAME, an empty LINK and BULK.
std::size_t BulkChannelBytes(unsigned long size) { return (8 + 16) + (8 + 1) + 8 + 8 + size; }

std::size_t NamesIn(const std::string& folder) {
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        static_cast<void>(entry);
        ++names;
    }
    return names;
}

// A channel larger than the window a save writes through is sized before it
// is held (so that one which takes the scene over the limit needs no room
// for it), then saved again; the file holds it as an encoding in memory
// does, and a trace shows its save once.
TEST(SceneFileStreaming, AChannelLargerThanTheWriteWindowIsSavedWholeAndTracedOnce) {
    refhost::Host host(refhost::HostOptions{false, false});
    ChannelType type{};
    type.typeGuid = {0x1234, 0x5678, 0x9abc, {1, 2, 3, 4, 5, 6, 7, 9}};
    const unsigned long size = 3 * refhost::kSceneWriteWindow + 5;
    ASSERT_NE(host.Adopt(new Bulk(size, 0), type), nullptr);
    Bytes expected;
    ASSERT_TRUE(refhost::EncodeScene(host, expected, nullptr));

    const std::string folder = dx8_test::ScratchDirectory();
    const std::string path = folder + "scene.qsc";
    host.Calls().Start();
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(host, path, &error)) << error;
    std::size_t bulkTags = 0;
    for (const std::string& line : host.Calls().Take()) {
        bulkTags += line.find("BULK") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(bulkTags, 1u) << "the trace shows the channel's save once";
    std::ifstream in(path, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "the file differs from the encoding in memory";
    EXPECT_EQ(NamesIn(folder), 1u);
}

// A large channel that saves another size the second time is an error of
// that channel, and the earlier file stays as it was, with no temporary.
TEST(SceneFileStreaming, ALargeChannelThatSavesAnotherSizeAgainLeavesTheFileAsItWas) {
    refhost::Host host(refhost::HostOptions{false, false});
    Bytes small;
    ASSERT_TRUE(refhost::EncodeScene(host, small, nullptr));
    ChannelType type{};
    type.typeGuid = {0x1234, 0x5678, 0x9abc, {1, 2, 3, 4, 5, 6, 7, 10}};
    const unsigned long size = 2 * refhost::kSceneWriteWindow;
    ASSERT_NE(host.Adopt(new Bulk(size, 1), type), nullptr);

    const std::string folder = dx8_test::ScratchDirectory();
    const std::string path = folder + "scene.qsc";
    WriteFile(path, small);
    std::string error;
    EXPECT_FALSE(refhost::SaveScene(host, path, &error));
    const std::string said = " did not save: it saved " + std::to_string(BulkChannelBytes(size)) +
                             " bytes, then " + std::to_string(BulkChannelBytes(size + 1)) +
                             " when saved again";
    EXPECT_NE(error.find(said), std::string::npos) << error;
    std::ifstream in(path, std::ios::binary);
    const Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(after == small);
    EXPECT_EQ(NamesIn(folder), 1u) << "a refused save left a temporary";
}

}  // namespace
