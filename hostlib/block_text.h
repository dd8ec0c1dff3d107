// How the host library's savers and loaders name what they meet in their
// messages and journal lines: a block's tag, a file offset. Free of the C++
// standard library; refhost's scene messages use the same forms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/platform/export.h"
#include "hostlib/piece_reader.h"
#include "hostlib/text_line.h"

namespace hostlib {

// 0x20 to 0x7E: a NUL is not.
inline bool IsPrintableAscii(char c) {
    return static_cast<unsigned char>(c) - 0x20u <= 0x7Eu - 0x20u;
}

// True when text is four printable ASCII characters and a NUL; null is not.
// Read a byte at a time, stopping at an early NUL; every find asks it.
inline bool IsTagText(const char* text) {
    static_assert(kTagSize == 4, "a tag is four characters");
    return text != nullptr && IsPrintableAscii(text[0]) && IsPrintableAscii(text[1]) &&
           IsPrintableAscii(text[2]) && IsPrintableAscii(text[3]) && text[kTagSize] == '\0';
}
// The length bytes at tag, quoted, with every byte that is not printable
// ASCII (and the quote and backslash) as \xNN: "MATV", "M\x00TV".
TextLine& AddQuotedTag(TextLine& line, const char* tag, std::size_t length);
// A tag as a journal line shows it: quoted, also when it is not four
// characters (at most eight are read, up to a NUL); null as null.
TextLine& AddJournalTag(TextLine& line, const char* text);
// " at offset N".
TextLine& AddAtOffset(TextLine& line, std::uint64_t offset);

// How a damaged run of tagged pieces (a file's chunks, a channel's blocks)
// is told. piece names one ("chunk", "block"), container what holds them
// ("the file", "the channel's blocks"). A header at offset with only remain
// bytes left after it:
TextLine& AddHeaderCutShort(TextLine& line, const char* piece, const char* container,
                            std::uint64_t offset, std::uint64_t remain);
// A piece whose size runs past its container, which ends at offset end,
// with remain bytes after the piece's header:
TextLine& AddSizePastEnd(TextLine& line, const char* piece, const char* container, const char* tag,
                         std::uint64_t offset, std::uint32_t size, std::uint64_t remain,
                         std::uint64_t end);
// The damage ReadPieceAt found, in state, at the piece damaged, with remain
// bytes from its header to the end of its container, which ends at end.
TextLine& AddDamage(TextLine& line, const char* piece, const char* container, PieceState state,
                    const Piece& damaged, std::size_t remain, std::size_t end);
// The damage a reader stopped at; reader.Damaged() must hold.
TextLine& AddDamage(TextLine& line, const char* piece, const char* container,
                    const PieceReader& reader);

}  // namespace hostlib
