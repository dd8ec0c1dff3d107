// The fuzz targets' checks in the ordinary suite: every seed and every input
// a fuzz run ever found a fault with (fuzz/regressions) is replayed through
// the same harness, and the checks are shown to notice the faults they are
// there for.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/channel_load_harness.h"
#include "fuzz/guarded_material.h"
#include "fuzz/scene_load_harness.h"
#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_widths.h"
#include "plugin/module_guids.h"
#include "refhost/host/host.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

const fs::path kFuzzFolder = fs::path(DX8_SOURCE_DIR) / "fuzz";

// The files in folder, in name order; none when there is no folder.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FaultText(const Lines& faults) {
    std::string text;
    for (const std::string& fault : faults) {
        text += "  " + fault + "\n";
    }
    return text;
}

TEST(FuzzReplay, EverySeedSceneLoadsAndPassesEveryCheck) {
    const std::vector<fs::path> seeds = FilesIn(kFuzzFolder / "corpus" / "scene_load");
    ASSERT_FALSE(seeds.empty()) << "no seed scenes in " << kFuzzFolder;
    fuzz_checks::SceneLoadHarness harness;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        const Bytes bytes = ReadFile(seed);
        const Lines faults = harness.Run(bytes.data(), bytes.size());
        EXPECT_TRUE(harness.Decoded());
        EXPECT_TRUE(faults.empty()) << FaultText(faults);
    }
}

TEST(FuzzReplay, EverySeedChannelLoadsAndPassesEveryCheck) {
    const std::vector<fs::path> seeds = FilesIn(kFuzzFolder / "corpus" / "channel_load");
    ASSERT_FALSE(seeds.empty()) << "no seed channels in " << kFuzzFolder;
    fuzz_checks::ChannelLoadHarness harness;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        const Bytes bytes = ReadFile(seed);
        const Lines faults = harness.Run(bytes.data(), bytes.size());
        EXPECT_TRUE(harness.Loaded());
        EXPECT_TRUE(faults.empty()) << FaultText(faults);
    }
}

// A kept input must also pass within the time a fuzz run gives one input
// (scripts/fuzz.sh, -timeout), so that one kept for being slow stays fixed.
constexpr double kInputTimeLimitSeconds = 10.0;

template <typename Harness>
void ReplayKeptInputs(const char* target) {
    Harness harness;
    for (const fs::path& input : FilesIn(kFuzzFolder / "regressions" / target)) {
        SCOPED_TRACE(input.filename().string());
        const Bytes bytes = ReadFile(input);
        const auto start = std::chrono::steady_clock::now();
        const Lines faults = harness.Run(bytes.data(), bytes.size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(faults.empty()) << FaultText(faults);
        EXPECT_LT(took.count(), kInputTimeLimitSeconds);
    }
}

TEST(FuzzReplay, EveryKeptSceneInputPassesEveryCheck) {
    ReplayKeptInputs<fuzz_checks::SceneLoadHarness>("scene_load");
}

TEST(FuzzReplay, EveryKeptChannelInputPassesEveryCheck) {
    ReplayKeptInputs<fuzz_checks::ChannelLoadHarness>("channel_load");
}

// libFuzzer merges seeds that reach the same code; each seed should bring
// something of its own, and at the least no two may be the same bytes.
TEST(FuzzReplay, EverySeedIsDistinct) {
    for (const char* target : {"scene_load", "channel_load"}) {
        SCOPED_TRACE(target);
        std::vector<Bytes> seen;
        for (const fs::path& seed : FilesIn(kFuzzFolder / "corpus" / target)) {
            const Bytes bytes = ReadFile(seed);
            EXPECT_EQ(std::find(seen.begin(), seen.end(), bytes), seen.end())
                << seed.filename().string() << " repeats an earlier seed";
            seen.push_back(bytes);
        }
    }
}

// A loader that copies `overrun` bytes more than the destination holds, as a
// careless loader would: what the checks are there to notice.
class OverrunningLoader : public hostlib::BlockLoader {
public:
    OverrunningLoader(const Bytes& blocks, const char* victim, std::size_t overrun)
        : hostlib::BlockLoader(blocks.data(), blocks.size(),
                               *hostlib::KnownBlockWidths(kMaterialChannelGuid)),
          victim_(victim),
          overrun_(overrun) {}

    bool FindTag(const char* tag) override {
        hitVictim_ = std::strcmp(tag, victim_) == 0;
        return hostlib::BlockLoader::FindTag(tag);
    }

    void CopyFound(void* destination) override {
        hostlib::BlockLoader::CopyFound(destination);
        if (hitVictim_ && Intact()) {
            std::memset(static_cast<unsigned char*>(destination) + FoundBlockSize(), 0xEE,
                        overrun_);
        }
    }

private:
    const char* victim_;
    std::size_t overrun_;
    bool hitVictim_ = false;
};

struct OverrunCase {
    const char* name;
    const char* victim;
    std::size_t overrun;
    const char* expectedFault;
};

TEST(FuzzChecks, NoticeALoadThatWritesBeyondAMember) {
    const std::vector<fs::path> seeds = FilesIn(kFuzzFolder / "corpus" / "channel_load");
    ASSERT_FALSE(seeds.empty());
    const Bytes blocks = ReadFile(seeds.front());
    // Past the material lie graphics and the stored floats; past the last
    // member lie the end of the object and the guard bytes.
    const OverrunCase cases[] = {
        {"into graphics", "MATV", 16, "the load changed graphics"},
        {"beside the channel", "MADA", 24, "the load wrote beside the channel"},
    };
    refhost::Host host;
    for (const OverrunCase& overrun : cases) {
        SCOPED_TRACE(overrun.name);
        fuzz_checks::LoadFaults().clear();
        auto* channel = new fuzz_checks::GuardedMaterialChannel();
        OverrunningLoader loader(blocks, overrun.victim, overrun.overrun);
        EXPECT_TRUE(channel->LoadChannel(loader, nullptr));
        const Lines faults = fuzz_checks::LoadFaults();
        EXPECT_NE(std::find(faults.begin(), faults.end(), overrun.expectedFault), faults.end())
            << "expected \"" << overrun.expectedFault << "\" among:\n"
            << FaultText(faults);
        delete channel;
    }
}

// A material channel whose load, when it fails, writes into the first
// material channel ever made: a rejected scene that changes the host's own,
// which the scene harness is there to notice.
class MeddlingMaterial : public Mev_DX8_MaterialChannel {
public:
    MeddlingMaterial() {
        if (first_ == nullptr) {
            first_ = this;
        }
    }
    ~MeddlingMaterial() override {
        if (first_ == this) {
            first_ = nullptr;
        }
    }
    bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) override {
        const bool loaded = Mev_DX8_MaterialChannel::LoadChannel(loader, group);
        if (!loaded && first_ != nullptr && first_ != this) {
            first_->textureBlendFactor += 1.0f;
        }
        return loaded;
    }

private:
    static MeddlingMaterial* first_;
};

MeddlingMaterial* MeddlingMaterial::first_ = nullptr;

TEST(FuzzChecks, NoticeARejectedSceneThatChangesTheHostsOwn) {
    const std::vector<fs::path> seeds = FilesIn(kFuzzFolder / "corpus" / "scene_load");
    ASSERT_FALSE(seeds.empty());
    Bytes damaged = ReadFile(seeds.front());
    // The material channel's name no longer ends in a NUL, so that its base
    // data fails to load and its load answers false.
    const char kName[] = "NAME\x0D\0\0\0DX8 Material";
    const auto name = std::search(damaged.begin(), damaged.end(), kName, kName + sizeof kName - 1);
    ASSERT_NE(name, damaged.end());
    *(name + 8 + 12) = 'x';
    fuzz_checks::SceneLoadHarness harness([] { return new MeddlingMaterial(); });
    const Lines faults = harness.Run(damaged.data(), damaged.size());
    EXPECT_FALSE(harness.Decoded());
    EXPECT_NE(std::find(faults.begin(), faults.end(), "a rejected scene changed channel 1"),
              faults.end())
        << FaultText(faults);
    EXPECT_NE(std::find(faults.begin(), faults.end(),
                        "a rejected scene changed the host's encoded scene"),
              faults.end())
        << FaultText(faults);
}

}  // namespace
