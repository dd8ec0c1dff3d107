// Scene files on disk: reading one whatever lies at the path, and saving one
// so that no failure leaves half a scene.

#include <new>
#include <string>
#include <vector>

#include "refhost/file_replacement.h"
#include "refhost/regular_file.h"
#include "refhost/scene_chunks.h"
#include "refhost/scene_file.h"
#include "refhost/scene_structure.h"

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
    try {
        return ReadWholeFile(path, bytes, error);
    } catch (const std::bad_alloc&) {
        return Fail(error, "not enough memory to read " + path);
    }
}

namespace {

bool WriteScene(const std::vector<std::uint8_t>& bytes, const std::string& path,
                std::string* error) {
    std::string why;
    if (!ReplaceFileContents(path, bytes.data(), bytes.size(), &why)) {
        return Fail(error, why);
    }
    return true;
}

}  // namespace

bool SaveSavedChannels(const std::vector<std::vector<std::uint8_t>>& channels,
                       const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    EncodeSavedChannels(channels, bytes);
    return WriteScene(bytes, path, error);
}

bool SaveScene(Host& host, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    return EncodeScene(host, bytes, error) && WriteScene(bytes, path, error);
}

}  // namespace refhost
