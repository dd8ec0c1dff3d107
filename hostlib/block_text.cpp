/*
 * Appends the wording for tags, offsets and damaged pieces to a caller's TextLine and returns that
 * same line, so calls nest and chain. AddDamage picks one of two sentences from the reader's
 * state: a header cut short, or a size running past the container. Both take their offset wording
 * from AddAtOffset, and only the second quotes the piece's tag.
 */
#include "hostlib/block_text.h"

namespace hostlib {

TextLine& AddQuotedTag(TextLine& line, const char* tag, std::size_t length) {
    line.Add("\"");
    for (std::size_t i = 0; i < length; ++i) {
        const char c = tag[i];
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second. Either way they are written as hex.
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
            const char text[2] = {c, '\0'};
            line.Add(text);
        } else {
            // The cast keeps a negative char from sign-extending: byte 0xE9 gives \xE9.
            line.Add("\\x").AddHex(static_cast<unsigned char>(c), 2);
        }
    }
    return line.Add("\"");
}

TextLine& AddJournalTag(TextLine& line, const char* text) {
    if (text == nullptr) {
        return line.Add("null");
    }
    std::size_t length = 0;
    // The bound is tested before the byte is read, so an unterminated text is never read past
    // eight characters.
    while (length < 2 * kTagSize && text[length] != '\0') {
        ++length;
    }
    return AddQuotedTag(line, text, length);
}

TextLine& AddAtOffset(TextLine& line, std::uint64_t offset) {
    return line.Add(" at offset ").AddUnsigned(offset);
}

TextLine& AddHeaderCutShort(TextLine& line, const char* piece, const char* container,
                            std::uint64_t offset, std::uint64_t remain) {
    AddAtOffset(line.Add("the ").Add(piece).Add(" header"), offset);
    line.Add(" is cut short: it needs 8 bytes, ").AddUnsigned(remain);
    return line.Add(" remain in ").Add(container);
}

TextLine& AddSizePastEnd(TextLine& line, const char* piece, const char* container, const char* tag,
                         std::uint64_t offset, std::uint32_t size, std::uint64_t remain,
                         std::uint64_t end) {
    AddAtOffset(AddQuotedTag(line.Add(piece).Add(" "), tag, kTagSize), offset);
    line.Add(" claims ").AddUnsigned(size).Add(" bytes, but only ").AddUnsigned(remain);
    line.Add(" remain in ").Add(container).Add(", which ends at offset ");
    return line.AddUnsigned(end);
}

TextLine& AddDamage(TextLine& line, const char* piece, const char* container, PieceState state,
                    const Piece& damaged, std::size_t remain, std::size_t end) {
    if (state == PieceState::kHeaderCutShort) {
        return AddHeaderCutShort(line, piece, container, damaged.fileOffset, remain);
    }
    // remain counts from the start of the header, while the sentence counts what follows it: 20
    // left with an 8-byte header reads as 12. The subtraction is unsigned, so the cut-short case
    // has to return first.
    return AddSizePastEnd(line, piece, container, damaged.tag, damaged.fileOffset, damaged.size,
                          remain - kBlockHeaderSize, end);
}

TextLine& AddDamage(TextLine& line, const char* piece, const char* container,
                    const PieceReader& reader) {
    return AddDamage(line, piece, container, reader.State(), reader.DamagedPiece(),
                     reader.RemainAtDamage(), reader.EndOffset());
}

}  // namespace hostlib
