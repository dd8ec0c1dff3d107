// What a test reads back from the host library's saver and loader, in the
// test's own terms: the saver's bytes as a vector, the loader's errors with
// their texts as strings, so that tables and gtest's printing take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"

namespace test_support {

inline std::vector<std::uint8_t> SavedBytes(const hostlib::BlockSaver& saver) {
    return std::vector<std::uint8_t>(saver.Bytes(), saver.Bytes() + saver.Size());
}

struct LoadErrorText {
    std::string tag;
    std::size_t offset;
    std::uint32_t blockSize;
    std::uint32_t widthExpected;
    std::string message;
};

inline std::vector<LoadErrorText> ErrorsOf(const hostlib::BlockLoader& loader) {
    std::vector<LoadErrorText> errors;
    for (std::size_t i = 0; i < loader.ErrorCount(); ++i) {
        const hostlib::LoadError& error = loader.ErrorAt(i);
        errors.push_back(
            {error.tag, error.offset, error.blockSize, error.widthExpected, error.message.Text()});
    }
    return errors;
}

}  // namespace test_support
