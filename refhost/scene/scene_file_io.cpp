// Scene files on disk: reading one whatever lies at the path, and saving one
// so that no failure leaves half a scene.

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "refhost/files/file_replacement.h"
#include "refhost/files/regular_file.h"
#include "refhost/scene/scene_chunks.h"
#include "refhost/scene/scene_file.h"
#include "refhost/scene/scene_indices.h"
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

// Writes what it is put into a replacement's output through a window of
// kSceneWriteWindow bytes: small pieces gather in it, and a piece as large
// as the window goes straight through once the window is written.
class WindowSink : public scene_structure::SceneSink {
public:
    explicit WindowSink(ContentOutput& output) : output_(output), window_(kSceneWriteWindow) {}

    bool Put(const std::uint8_t* data, std::size_t size, std::string* /*error*/) override {
        if (size > window_.size() - used_) {
            if (!Flush()) {
                return false;
            }
            if (size >= window_.size()) {
                return output_.Write(data, size);
            }
        }
        if (size > 0) {
            std::memcpy(window_.data() + used_, data, size);
            used_ += size;
        }
        return true;
    }

    // Writes what the window holds.
    bool Flush() {
        const bool written = used_ == 0 || output_.Write(window_.data(), used_);
        used_ = 0;
        return written;
    }

private:
    ContentOutput& output_;
    std::vector<std::uint8_t> window_;
    std::size_t used_ = 0;
};

// The scene is encoded once, into the temporary. One whose file would hold
// more than a load accepts stops being written where it passes the limit
// and is refused once its size is known; the temporary is then removed.
// encode(sink, limit, size, error) encodes it as EncodeInto does.
template <typename Encode>
bool SaveEncoded(const std::string& path, Encode encode, std::string* error) {
    std::string why;
    const bool replaced = ReplaceFileContents(
        path,
        [&](ContentOutput& output, std::string* reason) {
            WindowSink sink(output);
            std::uint64_t size = 0;
            if (!encode(sink, kMaxSceneFileSize, &size, reason)) {
                return false;
            }
            if (size > kMaxSceneFileSize) {
                return Fail(reason, "cannot save " + path + ": the scene takes " +
                                        std::to_string(size) + " bytes, more than the " +
                                        std::to_string(kMaxSceneFileSize) +
                                        " a scene file may hold (a load would refuse it); " + path +
                                        " was left as it was");
            }
            return sink.Flush();
        },
        &why);
    return replaced || Fail(error, why);
}

bool SaveStreamed(Host& host, const std::string& path, std::string* error) {
    const SceneIndices indices(host.Channels());
    return SaveEncoded(
        path,
        [&](scene_structure::SceneSink& sink, std::uint64_t limit, std::uint64_t* size,
            std::string* reason) {
            return scene_structure::EncodeInto(host, indices, sink, limit, size, reason);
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
    const auto encode = [&](scene_structure::SceneSink& sink, std::uint64_t limit,
                            std::uint64_t* size, std::string* reason) {
        return scene_structure::EncodeSavedInto(channels, sink, limit, size, reason);
    };
    return scene_structure::UnlessOutOfRoom(
        error, scene_structure::kOutOfRoomSaving, [&] { return SaveEncoded(path, encode, error); },
        [&] { return scene_structure::OutOfRoomSaving(path); });
}

}  // namespace refhost
