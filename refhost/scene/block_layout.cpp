/*
 * Words the faults, tags, offsets and counts of scene messages through a TextLine and hostlib's
 * helpers, and copies the results into strings that outlive that buffer.
 */
#include "refhost/scene/block_layout.h"

#include <utility>

#include "hostlib/block_text.h"
#include "hostlib/text_line.h"

namespace refhost::block_layout {

bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what;
    }
    return false;
}

std::string AtOffset(std::size_t offset) {
    TextLine text;
    return hostlib::AddAtOffset(text, offset).Text();
}

std::string CountText(std::size_t count) { return TextLine().AddUnsigned(count, true).Text(); }

SplitFault Damage(const char* piece, const char* container, hostlib::PieceState state,
                  const hostlib::Piece& damaged, std::size_t remain, std::size_t end) {
    TextLine text;
    hostlib::AddDamage(text, piece, container, state, damaged, remain, end);
    // A header cut short has no full tag to copy and leaves the fault's tag empty. Otherwise
    // exactly kTagSize bytes are taken, so the tag needs no terminating null.
    const bool headed = state != hostlib::PieceState::kHeaderCutShort;
    std::string message(text.Text());
    return {headed ? std::string(damaged.tag, hostlib::kTagSize) : std::string(),
            damaged.fileOffset, damaged.size, std::move(message)};
}

SplitFault Damage(const char* piece, const char* container, const hostlib::PieceReader& reader) {
    return Damage(piece, container, reader.State(), reader.DamagedPiece(), reader.RemainAtDamage(),
                  reader.EndOffset());
}

std::string QuotedTag(const std::string& tag) {
    TextLine text;
    return hostlib::AddQuotedTag(text, tag.data(), tag.size()).Text();
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    // The old size is where the new number goes: 4 bytes held become 8, with value at 4 to 7.
    // data() is taken after the resize, which may move the storage.
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    hostlib::WriteU32(bytes.data() + at, value);
}

}  // namespace refhost::block_layout
