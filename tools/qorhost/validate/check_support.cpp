/*
 * Gives the checks common ways to open a module, set up a channel, keep compared bytes on disk and
 * draw test floats. Failures come back as text rather than as exceptions of its own, and the
 * floats follow from state_ alone, so the same starting state repeats the same sequence.
 */
#include "tools/qorhost/validate/check_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost {

std::unique_ptr<refhost::ModuleLibrary> OpenForCheck(const std::string& path,
                                                     std::string* failure) {
    return refhost::ModuleLibrary::Open(LoadablePath(path), failure);
}

Qor_Channel* NewChannelWithInputs(refhost::Host& host, const refhost::ModuleLibrary& module,
                                  std::string* failure) {
    Qor_Channel* channel = host.Adopt(module.InitDLL(), *module.GetType());
    if (channel == nullptr) {
        Fail(failure, "InitDLL answered null");
        return nullptr;
    }
    std::string error;
    if (!host.CreateInputs(*channel, &error)) {
        Fail(failure, "the inputs could not be created: " + error);
        return nullptr;
    }
    return channel;
}

// Answers a sentence for the report whether or not the files could be kept, so failing to keep
// them shows only in the wording.
std::string KeepComparedBytes(const CheckContext& context, const std::string& name,
                              const std::vector<std::uint8_t>& expected,
                              const std::vector<std::uint8_t>& actual) {
    const std::filesystem::path folder(context.artifactFolder);
    std::error_code error;
    // Makes missing parent folders too, and a folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return "the bytes compared could not be kept in " + folder.string() + ": " +
               error.message();
    }
    const std::filesystem::path expectedPath = folder / (name + ".expected.qsc");
    const std::filesystem::path actualPath = folder / (name + ".actual.qsc");
    // The pairs hold pointers to the byte vectors, so the bytes are not copied.
    for (const auto& [path, bytes] :
         {std::make_pair(expectedPath, &expected), std::make_pair(actualPath, &actual)}) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes->data()),
                   static_cast<std::streamsize>(bytes->size()));
        // A failed open or write also shows here, since the stream remembers it; left to the
        // destructor, a failing last write would go unnoticed.
        if (!file.flush()) {
            return "the bytes compared could not be written to " + path.string();
        }
    }
    return "expected bytes in " + expectedPath.string() + ", actual bytes in " +
           actualPath.string();
}

// The answer is false in every case, so that a function returning bool can fail in one statement.
// failure must not be null.
bool Fail(std::string* failure, const std::string& text) {
    *failure = text;
    return false;
}

std::uint32_t FloatSource::NextBits() {
    // xorshift32: small, fast and the same on every platform.
    state_ ^= state_ << 13;
    // A state of zero would stay zero for good, since shifting and xoring zero gives zero.
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// About a quarter of the draws are edge cases, a quarter are arbitrary bits and half are ordinary
// values, where a remainder of 0 gives -2, 20000 gives 0 and 40000 gives 2. Each call takes two
// numbers from NextBits whichever way it goes. Bits are answered instead of a float because
// passing through a float can change a signalling NaN.
std::uint32_t FloatSource::NextFloatBits() {
    static const std::uint32_t kEdgeBits[] = {
        0x7FC00000u,  // the usual quiet NaN
        0xFFC00000u,  // the same, negative
        0x7FC12345u,  // a quiet NaN with a payload
        0x7F800001u,  // a signalling NaN
        0x7F800000u,  // infinity
        0xFF800000u,  // -infinity
        0x80000000u,  // -0
        0x00000000u,  // 0
        0x00000001u,  // the smallest denormal
        0x7F7FFFFFu,  // the largest float
        0xFF7FFFFFu,  // the most negative float
        0x3F800000u,  // 1
        0x3F808081u,  // a little above 1: the factor byte wraps
    };
    const std::uint32_t pick = NextBits() % 4;
    if (pick == 0) {
        return kEdgeBits[NextBits() % (sizeof kEdgeBits / sizeof kEdgeBits[0])];
    }
    if (pick == 1) {
        return NextBits();
    }
    // Ordinary values from -2 to 2.
    return FloatBits(static_cast<float>(NextBits() % 40001u) / 10000.0f - 2.0f);
}

}  // namespace qorhost
