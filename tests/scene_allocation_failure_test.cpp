// Running out of memory anywhere in a load or a save: for every allocation
// along one, that allocation fails (and, in the second sweep, every one
// after it too). The process goes on, the call answers false with a message
// that says memory ran out, the host's scene or the file on disk is as it
// was, and nothing is left beside the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/file_bytes.h"
#include "tests/support/material_world.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using dx8_test::FileBytes;
using dx8_test::NamesIn;

// What a host holds, as far as a load may change it: its channels in
// order, their names and links.
struct Held {
    std::vector<const Qor_Channel*> channels;
    std::vector<std::string> names;
    std::vector<const Qor_Channel*> links;

    bool operator==(const Held& other) const {
        return channels == other.channels && names == other.names && links == other.links;
    }
};

Held HeldBy(const refhost::Host& host) {
    Held held;
    for (const Qor_Channel* channel : host.Channels()) {
        held.channels.push_back(channel);
        held.names.emplace_back(channel->ChannelName());
        for (int slot = 0; slot < channel->ChildCreationCount(); ++slot) {
            held.links.push_back(channel->LinkedChild(slot));
        }
    }
    return held;
}

// Ends the failing however the test leaves.
struct FailingOff {
    FailingOff() = default;
    FailingOff(const FailingOff&) = delete;
    FailingOff& operator=(const FailingOff&) = delete;
    ~FailingOff() { counting_allocator::FailAllocation(0, false); }
};

class SceneAllocationFailures : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!counting_allocator::SeesModuleAllocations()) {
            GTEST_SKIP() << "the module's allocator is private to it in this build";
        }
        // Every kind of channel: the graphics channel, the material channel,
        // its "Value Vector" and "Value" inputs, renamed so that names load.
        source.channel->AssignName("brick");
        source.power->AssignName("shine");
        source.power->Hold(20.0f);
        source.diffuse->AssignName("red");
        source.host.Graphics()->AssignName("screen");
        target.channel->AssignName("earlier");
        target.host.RegisterType(*GetType(), [] { return InitDLL(); });
        source.host.Calls().Stop();  // the journal's lines are no part of it
        target.host.Calls().Stop();
        folder = dx8_test::ScratchDirectory();
        scenePath = folder / "scene.qsc";
        std::string error;
        ASSERT_TRUE(refhost::SaveScene(source.host, scenePath.string(), &error)) << error;
        ASSERT_TRUE(refhost::EncodeScene(source.host, scene, &error)) << error;
    }

    // Runs call with the nth allocation failing (and every later one, for
    // the parameter), and answers what it answered; *failed says whether
    // an allocation failed at all.
    template <typename Call>
    bool FailingAt(long nth, Call call, bool* failed) {
        const FailingOff off;
        counting_allocator::FailAllocation(nth, GetParam());
        const bool answer = call();
        *failed = counting_allocator::FailedAllocations() > 0;
        return answer;
    }

    MaterialWorld source;
    MaterialWorld target;
    fs::path folder;
    fs::path scenePath;
    Bytes scene;
};

// The message a failure told, for every failing allocation, must say that
// memory ran out; the sweep ends at the first n the call gets through.
constexpr long kMostAllocations = 100000;
// Where no allocation at all succeeds, the message takes the room its
// caller gave it.
constexpr std::size_t kRoomForTheMessage = 256;

TEST_P(SceneAllocationFailures, ALoadUndoesItselfAndLeavesTheHostsSceneAsItWas) {
    const Held before = HeldBy(target.host);
    Bytes encodedBefore;
    ASSERT_TRUE(refhost::EncodeScene(target.host, encodedBefore, nullptr));
    const std::string sceneFile = scenePath.string();
    long failures = 0;
    bool loaded = false;
    for (long nth = 1; nth < kMostAllocations && !loaded; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        std::string error;
        error.reserve(kRoomForTheMessage);
        bool failed = false;
        loaded = FailingAt(
            nth, [&] { return refhost::LoadScene(target.host, sceneFile, &error); }, &failed);
        if (loaded) {
            EXPECT_FALSE(failed) << "a load that lost an allocation answered true";
            break;
        }
        ++failures;
        ASSERT_TRUE(failed) << "the load failed with no allocation failing: " << error;
        EXPECT_NE(error.find("memory"), std::string::npos) << error;
        ASSERT_TRUE(HeldBy(target.host) == before) << error;
        Bytes encoded;
        ASSERT_TRUE(refhost::EncodeScene(target.host, encoded, nullptr));
        ASSERT_EQ(encoded, encodedBefore) << error;
    }
    ASSERT_TRUE(loaded);
    Bytes encoded;
    ASSERT_TRUE(refhost::EncodeScene(target.host, encoded, nullptr));
    EXPECT_EQ(encoded, scene);
    EXPECT_GT(failures, 5) << "a load of eight channels made fewer allocations than expected";
    std::printf("[ sweep    ] a load: %ld allocations failed in turn\n", failures);
}

TEST_P(SceneAllocationFailures, ASaveLeavesTheFileAsItWasAndNoTemporary) {
    const fs::path path = folder / "target.qsc";
    Bytes earlier;
    ASSERT_TRUE(refhost::EncodeScene(target.host, earlier, nullptr));
    std::string error;
    ASSERT_TRUE(refhost::SaveScene(target.host, path.string(), &error)) << error;
    const std::vector<std::string> names = NamesIn(folder);
    const std::string file = path.string();
    long failures = 0;
    bool saved = false;
    for (long nth = 1; nth < kMostAllocations && !saved; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        error.clear();
        error.reserve(kRoomForTheMessage);
        const long long liveBefore = counting_allocator::LiveBytes();
        bool failed = false;
        saved = FailingAt(
            nth, [&] { return refhost::SaveScene(source.host, file, &error); }, &failed);
        if (saved) {
            EXPECT_FALSE(failed) << "a save that lost an allocation answered true";
            break;
        }
        ++failures;
        ASSERT_TRUE(failed) << "the save failed with no allocation failing: " << error;
        EXPECT_NE(error.find("memory"), std::string::npos) << error;
        // error took room for its text; nothing else stays held.
        EXPECT_LE(counting_allocator::LiveBytes() - liveBefore,
                  static_cast<long long>(error.capacity()) + 1);
        ASSERT_EQ(FileBytes(path), earlier) << error;
        ASSERT_EQ(NamesIn(folder), names) << error;
    }
    ASSERT_TRUE(saved);
    EXPECT_EQ(FileBytes(path), scene);
    EXPECT_EQ(NamesIn(folder), names);
    EXPECT_GT(failures, 5) << "a save of eight channels made fewer allocations than expected";
    std::printf("[ sweep    ] a save: %ld allocations failed in turn\n", failures);
}

// A walk of the file, as qorhost dump makes, fails the same way.
TEST_P(SceneAllocationFailures, AWalkOfTheFileSaysMemoryRanOut) {
    const std::string sceneFile = scenePath.string();
    long failures = 0;
    bool walked = false;
    for (long nth = 1; nth < kMostAllocations && !walked; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        std::string error;
        error.reserve(kRoomForTheMessage);
        std::size_t pieces = 0;
        bool failed = false;
        walked = FailingAt(
            nth,
            [&] {
                return refhost::WalkSceneFile(
                    sceneFile, nullptr, nullptr,
                    [&pieces](const refhost::ScenePiece&) { return ++pieces > 0; }, &error);
            },
            &failed);
        if (!walked) {
            ++failures;
            ASSERT_TRUE(failed) << error;
            EXPECT_NE(error.find("memory"), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(walked);
    EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Allocations, SceneAllocationFailures, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "EveryOneFromTheNth" : "OnlyTheNth";
                         });

}  // namespace
