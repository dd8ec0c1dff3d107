// The output both halves of file replacement write a save's temporary
// through. Internal to the host library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "refhost/files/file_replacement.h"

namespace refhost {

// How many of a save's first bytes tell its temporaries from other files.
inline constexpr std::size_t kSignatureSize = 4;

// A replacement's output into its temporary, file: writes go straight to
// it through writeAll, and its first bytes are kept, for telling other
// saves' temporaries by them. writeAll(file, data, size) writes all of size
// bytes and answers 0, or the system's code for why it could not; once a
// write has failed, every later one is refused.
template <typename File, typename Code>
class TemporaryOutput final : public ContentOutput {
public:
    using WriteAll = Code (*)(File file, const std::uint8_t* data, std::size_t size);

    TemporaryOutput(File file, WriteAll writeAll) : file_(file), writeAll_(writeAll) {}

    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (failure_ != 0) {
            return false;
        }
        for (std::size_t at = 0; at < size && headSize_ < sizeof head_; ++at) {
            head_[headSize_++] = static_cast<char>(data[at]);
        }
        failure_ = writeAll_(file_, data, size);
        return failure_ == 0;
    }

    // Writes what produce makes. False, with *error saying why, when produce
    // failed: "cannot write PATH: " and reason's words for the code of the
    // write that failed, or else produce's own message.
    template <typename Reason>
    bool Fill(const ContentProducer& produce, const std::string& path, Reason reason,
              std::string* error) {
        std::string why;
        if (produce(*this, &why)) {
            return true;
        }
        *error = failure_ != 0 ? "cannot write " + path + ": " + reason(failure_) : std::move(why);
        return false;
    }

    // The first kSignatureSize bytes written; empty while fewer were.
    std::string Signature() const {
        return headSize_ == sizeof head_ ? std::string(head_, headSize_) : std::string();
    }

private:
    File file_;
    WriteAll writeAll_;
    Code failure_ = 0;
    char head_[kSignatureSize] = {};
    std::size_t headSize_ = 0;
};

}  // namespace refhost
