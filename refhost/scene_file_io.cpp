// Scene files on disk: reading one whatever lies at the path, and saving one
// so that no failure leaves half a scene.

#include <new>
#include <string>
#include <vector>

#include "refhost/file_replacement.h"
#include "refhost/regular_file.h"
#include "refhost/scene_file.h"
#include "refhost/scene_structure.h"

namespace refhost {

using scene_structure::Fail;

namespace {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    RegularFile file;
    std::string reason;
    switch (file.Open(path, &reason)) {
        case RegularFile::Fault::kNone: break;
        case RegularFile::Fault::kCannotOpen:
            return Fail(error, "cannot open " + path + ": " + reason);
        case RegularFile::Fault::kNotRegular:
            return Fail(error, path + " is " + reason + ", not a regular file");
    }
    if (file.Size() > kMaxSceneFileSize) {
        return Fail(error, path + " holds " + std::to_string(file.Size()) +
                               " bytes, more than the " + std::to_string(kMaxSceneFileSize) +
                               " a scene file may hold");
    }
    // The head first: another kind of file is told as such before the rest
    // of it is read or any room is taken for it.
    std::vector<std::uint8_t> read(scene_structure::kHeadSize);
    std::size_t got = 0;
    if (!file.Read(read.data(), read.size(), &got, &reason)) {
        return Fail(error, "cannot read " + path + ": " + reason);
    }
    std::string why;
    if (!scene_structure::CheckHead(read.data(), got, &why)) {
        return Fail(error, path + ": " + why);
    }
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

bool LoadScene(Host& host, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSceneFile(path, bytes, error)) {
        return false;
    }
    std::string why;
    if (!DecodeScene(host, bytes.data(), bytes.size(), &why)) {
        return Fail(error, path + ": " + why);
    }
    return true;
}

bool SaveScene(Host& host, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!EncodeScene(host, bytes, error)) {
        return false;
    }
    std::string why;
    if (!ReplaceFileContents(path, bytes.data(), bytes.size(), &why)) {
        return Fail(error, why);
    }
    return true;
}

}  // namespace refhost
