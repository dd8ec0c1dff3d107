// Scene files on disk: reading one whatever lies at the path, and saving one
// so that no failure leaves half a scene.

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "refhost/channel_indices.h"
#include "refhost/file_replacement.h"
#include "refhost/regular_file.h"
#include "refhost/scene/scene_chunks.h"
#include "refhost/scene/scene_file.h"
#include "refhost/scene/scene_structure.h"

namespace refhost {

using scene_structure::Fail;

namespace {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    RegularFile file;
    std::vector<std::uint8_t> read(scene_structure::kHeadSize);
    std::size_t got = 0;
    if (!OpenSceneFile(file, path, read.data(), &got, error)) {
        return false;
    }
    std::string reason;
    // One byte more than the size, so that a file that grew since it was
    // opened is told from one that did not.
    const auto expected = static_cast<std::size_t>(file.Size());
    if (got == read.size() && expected >= got) {
        read.resize(expected + 1);
        std::size_t rest = 0;
        if (!file.Read(read.data() + got, read.size() - got, &rest, &reason)) {
            return Fail(error, "cannot read " + path + ": " + reason);
        }
        got += rest;
        if (got > expected) {
            return Fail(error, path + " grew while it was read; it is still being written");
        }
    }
    read.resize(got);
    bytes.swap(read);
    return true;
}

}  // namespace

bool ReadSceneFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    return scene_structure::UnlessOutOfRoom(
        error, "the host library ran out of memory while reading a scene file",
        [&] { return ReadWholeFile(path, bytes, error); },
        [&] { return "the host library (refhost) ran out of memory while reading " + path; });
}

namespace {

// Counts what it is put, and keeps none of it.
class CountingSink : public scene_structure::SceneSink {
public:
    bool Put(const std::uint8_t* /*data*/, std::size_t /*size*/, std::string* /*error*/) override {
        return true;
    }
};

// Writes what it is put into a replacement's output through a window of
// kSceneWriteWindow bytes: small pieces gather in it, and a piece as large
// as the window goes straight through once the window is written.
class WindowSink : public scene_structure::SceneSink {
public:
    explicit WindowSink(ContentOutput& output) : output_(output) {
        window_.reserve(kSceneWriteWindow);
    }

    bool Put(const std::uint8_t* data, std::size_t size, std::string* /*error*/) override {
        if (window_.size() + size <= kSceneWriteWindow) {
            window_.insert(window_.end(), data, data + size);
            return true;
        }
        return Flush() && (size >= kSceneWriteWindow
                               ? output_.Write(data, size)
                               : (window_.insert(window_.end(), data, data + size), true));
    }

    // Writes what the window holds.
    bool Flush() {
        const bool written = window_.empty() || output_.Write(window_.data(), window_.size());
        window_.clear();
        return written;
    }

private:
    ContentOutput& output_;
    std::vector<std::uint8_t> window_;
};

// Keeps the journal from recording while it lives, as when a save sizes
// the scene before writing it: a trace shows each channel save once.
class QuietJournal {
public:
    explicit QuietJournal(RecordedJournal& journal)
        : journal_(journal), recording_(journal.IsRecording()) {
        journal_.Stop();
    }
    QuietJournal(const QuietJournal&) = delete;
    QuietJournal& operator=(const QuietJournal&) = delete;
    ~QuietJournal() {
        if (recording_) {
            journal_.Start();
        }
    }

private:
    RecordedJournal& journal_;
    bool recording_;
};

// The scene is encoded twice: once to learn its size, which must be one a
// load accepts before anything is written, and once into the temporary.
// encode(sink, countOnly, size, error) encodes it as EncodeInto does.
template <typename Encode>
bool SaveEncoded(const std::string& path, Encode encode, std::string* error) {
    std::uint64_t size = 0;
    CountingSink counting;
    if (!encode(counting, true, &size, error)) {
        return false;
    }
    if (size > kMaxSceneFileSize) {
        return Fail(error, "cannot save " + path + ": the scene takes " + std::to_string(size) +
                               " bytes, more than the " + std::to_string(kMaxSceneFileSize) +
                               " a scene file may hold (a load would refuse it); " + path +
                               " was left as it was");
    }
    std::string why;
    const bool replaced = ReplaceFileContents(
        path,
        [&](ContentOutput& output, std::string* reason) {
            WindowSink sink(output);
            std::uint64_t written = 0;
            if (!encode(sink, false, &written, reason) || !sink.Flush()) {
                return false;
            }
            return written == size ||
                   Fail(reason, "cannot save " + path +
                                    ": the scene's channels saved another size the second time (" +
                                    std::to_string(size) + " bytes, then " +
                                    std::to_string(written) + "); " + path + " was left as it was");
        },
        &why);
    return replaced || Fail(error, why);
}

bool SaveStreamed(Host& host, const std::string& path, std::string* error) {
    const SceneIndices indices(host.Channels());
    return SaveEncoded(
        path,
        [&](scene_structure::SceneSink& sink, bool countOnly, std::uint64_t* size,
            std::string* reason) {
            // Sizing the scene records nothing: a trace shows each channel save once.
            std::optional<QuietJournal> quiet;
            if (countOnly) {
                quiet.emplace(host.Calls());
            }
            return scene_structure::EncodeInto(host, indices, sink, countOnly, size, reason);
        },
        error);
}

}  // namespace

bool SaveScene(Host& host, const std::string& path, std::string* error) {
    return scene_structure::UnlessOutOfRoom(
        error, scene_structure::kOutOfRoomSaving, [&] { return SaveStreamed(host, path, error); },
        [&] { return scene_structure::OutOfRoomSaving(path); });
}

bool SaveSavedChannels(const std::vector<std::vector<std::uint8_t>>& channels,
                       const std::string& path, std::string* error) {
    const auto encode = [&](scene_structure::SceneSink& sink, bool /*countOnly*/,
                            std::uint64_t* size, std::string* reason) {
        return scene_structure::EncodeSavedInto(channels, sink, size, reason);
    };
    return scene_structure::UnlessOutOfRoom(
        error, scene_structure::kOutOfRoomSaving, [&] { return SaveEncoded(path, encode, error); },
        [&] { return scene_structure::OutOfRoomSaving(path); });
}

}  // namespace refhost
