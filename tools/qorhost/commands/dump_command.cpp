// qorhost dump FILE [--format text|json]: every chunk and block of a scene
// file with its offset and size, and the material channel's blocks decoded.
// The listing is printed as the file is walked, never held whole, and every
// text from the file is escaped before it reaches the terminal (or, as
// JSON, written as a JSON string).

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "refhost/files/printable_text.h"
#include "refhost/host/recorded_journal.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/dump_blocks.h"
#include "tools/qorhost/commands/dump_json.h"
#include "tools/qorhost/commands/dump_output.h"
#include "tools/qorhost/commands/options.h"

namespace qorhost {

namespace {

using hostlib::ReadU32;

// A text from the file as the terminal may show it.
void AddPrintable(DumpOutput& out, const char* text, std::size_t size) {
    if (IsPlainText(text, size)) {
        out.Add(text, size);
    } else {
        out.Add(refhost::PrintableText(std::string(text, size)));
    }
}

// The lines of what a block of a known tag holds, as its description reads
// it (dump_blocks.h); a float block's lines through the lines kept for its
// fields.
void AddDecoded(DumpOutput& out, const hostlib::BlockWidth& block, const std::uint8_t* payload,
                std::uint32_t size, DumpOutput::FloatLine* lines) {
    if (!Reads(block, payload, size)) {
        if (block.kind == hostlib::BlockKind::kFloats) {
            out.AddSpaces(16);
            out.Add('(');
            out.AddNumber(std::uint64_t{block.widest});
            out.Add(" bytes expected)\n");
        }
        return;
    }
    switch (block.kind) {
        case hostlib::BlockKind::kFloats:
            for (int index = 0; index < block.fieldCount; ++index) {
                // A float of the file, printed from its bits as they stand there.
                out.AddFloatLine(
                    block.fields[index],
                    ReadU32(payload + static_cast<std::size_t>(index) * hostlib::kFieldSize),
                    lines[index]);
            }
            return;
        case hostlib::BlockKind::kGuid:
            out.AddSpaces(16);
            out.AddGuid(GuidAt(payload));
            out.Add('\n');
            return;
        case hostlib::BlockKind::kText:
            out.AddSpaces(16);
            out.Add('"');
            AddPrintable(out, reinterpret_cast<const char*>(payload),
                         std::strlen(reinterpret_cast<const char*>(payload)));
            out.Add("\"\n");
            return;
        case hostlib::BlockKind::kInt32s:
            out.AddSpaces(15);
            for (std::uint32_t at = 0; at < size; at += hostlib::kFieldSize) {
                out.Add(' ');
                out.AddNumber(std::int64_t{static_cast<std::int32_t>(ReadU32(payload + at))});
            }
            out.Add(size == 0 ? " (no slots)\n" : "\n");
            return;
        case hostlib::BlockKind::kUndescribed: return;
    }
}

// The width of a number's column in a piece line: eight (as "%8lu" pads),
// or as many digits as it has.
std::size_t ColumnWidth(std::uint64_t value) {
    std::size_t width = 8;
    for (std::uint64_t limit = 100000000; value >= limit && width < 20; limit *= 10) {
        ++width;
    }
    return width;
}

// value right-aligned in a column of width (at least eight) at at; the end.
char* LayColumn(char* at, std::uint64_t value, std::size_t width) {
    std::memset(at, ' ', 8);
    if (width > 8) {
        std::memset(at + 8, ' ', width - 8);
    }
    DumpOutput::DigitsBefore(at + width, value);
    return at + width;
}

// One chunk (at the margin) or block (indented four): its quoted tag, where
// its payload lies and its size. A listing is mostly these lines: they are
// laid out in place.
void AddPieceLine(DumpOutput& out, bool block, const std::string& tag, std::size_t offset,
                  std::uint32_t size) {
    if (block) {
        std::memset(out.Extend(4), ' ', 4);
    }
    if (tag.size() == hostlib::kTagSize && IsPlainText(tag.data(), hostlib::kTagSize)) {
        char* at = out.Extend(hostlib::kTagSize + 2);
        at[0] = '"';
        std::memcpy(at + 1, tag.data(), hostlib::kTagSize);
        at[hostlib::kTagSize + 1] = '"';
    } else if (IsPlainText(tag.data(), tag.size())) {
        out.Add('"');
        out.Add(tag);
        out.Add('"');
    } else {
        out.AddLeft("\"" + refhost::PrintableText(tag) + "\"", 6);  // a plain tag's width
    }
    static constexpr char kPayloadAt[] = " payload at ";
    static constexpr char kBytes[] = " bytes";
    const std::size_t offsetWidth = ColumnWidth(offset);
    const std::size_t sizeWidth = ColumnWidth(size);
    char* at =
        out.Extend((sizeof kPayloadAt - 1) + offsetWidth + 2 + sizeWidth + (sizeof kBytes - 1));
    std::memcpy(at, kPayloadAt, sizeof kPayloadAt - 1);
    at = LayColumn(at + sizeof kPayloadAt - 1, offset, offsetWidth);
    at[0] = ',';
    at[1] = ' ';
    at = LayColumn(at + 2, size, sizeWidth);
    std::memcpy(at, kBytes, sizeof kBytes - 1);
}

// What the blocks of known tags held last: the text of each, and the line
// of each float of a float block.
class Decoded {
public:
    // The kept lines of block's fields (a float block's).
    DumpOutput::FloatLine* LinesOf(const hostlib::BlockWidth& block) {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            if (blocks_[i] == &block) {
                return lines_[i].get();
            }
        }
        blocks_.push_back(&block);
        lines_.push_back(
            std::make_unique<DumpOutput::FloatLine[]>(static_cast<std::size_t>(block.fieldCount)));
        return lines_.back().get();
    }
    RepeatedText texts;

private:
    // The float blocks met, and the lines kept for each one's fields.
    std::vector<const hostlib::BlockWidth*> blocks_;
    std::vector<std::unique_ptr<DumpOutput::FloatLine[]>> lines_;
};

// A block's line and what it holds, when its tag is one the host knows.
void AddBlock(DumpOutput& out, Decoded& decoded, const refhost::ScenePiece& block) {
    AddPieceLine(out, true, block.tag, block.offset, block.size);
    out.Add('\n');
    const hostlib::BlockWidth* known =
        block.tag.size() == hostlib::kTagSize ? hostlib::FindKnownBlock(block.tag.data()) : nullptr;
    if (known == nullptr) {
        return;
    }
    if (known->kind == hostlib::BlockKind::kFloats) {
        AddDecoded(out, *known, block.payload, block.size, decoded.LinesOf(*known));
        return;
    }
    if (decoded.texts.AddKept(out, known, block.payload, block.size)) {
        return;
    }
    const std::uint64_t mark = out.Mark();
    AddDecoded(out, *known, block.payload, block.size, nullptr);
    decoded.texts.Keep(out, mark, known, block.payload, block.size);
}

struct DumpRequest {
    std::string file;
    std::string format = "text";
};

int Dump(const DumpRequest& request) {
    const std::string& path = request.file;
    std::string error;
    if (request.format == "json") {
        return PrintSceneJson(path, &error) ? kExitSuccess : Failure(error);
    }
    // The walk checks the whole structure before it visits anything, so a
    // damaged file prints only its error. The first line is written when
    // the header is met: the channel count it announces has been checked.
    DumpOutput out;
    Decoded decoded;
    std::size_t fileSize = 0;
    int channel = 0;
    // Output that can no longer be written ends the walk, and main reports it.
    const bool whole = refhost::WalkSceneFile(
        path, nullptr, &fileSize,
        [&](const refhost::ScenePiece& piece) {
            if (piece.block) {
                AddBlock(out, decoded, piece);
                return out.WriteIfFull();
            }
            if (piece.tag == "QSCN" && piece.size >= 8) {
                const std::uint32_t version = ReadU32(piece.payload);
                const std::uint32_t channels = ReadU32(piece.payload + 4);
                out.Add(refhost::PrintableText(path));
                out.Add(": ");
                out.AddNumber(std::uint64_t{fileSize});
                out.Add(" bytes, version ");
                out.AddNumber(std::uint64_t{version});
                out.Add(", ");
                out.AddNumber(std::uint64_t{channels} + 1);
                out.Add(" chunks\n");
                AddPieceLine(out, false, piece.tag, piece.offset, piece.size);
                out.Add("  version ");
                out.AddNumber(std::uint64_t{version});
                out.Add(", ");
                out.AddNumber(std::uint64_t{channels});
                out.Add(" channels\n");
            } else {
                AddPieceLine(out, false, piece.tag, piece.offset, piece.size);
                if (piece.tag == "CHAN") {
                    out.Add("  channel ");
                    out.AddNumber(std::int64_t{channel++});
                }
                out.Add('\n');
            }
            return out.WriteIfFull();
        },
        &error);
    if (!whole) {
        static_cast<void>(out.Write());
        return Failure(error);
    }
    static_cast<void>(out.Write());
    return kExitSuccess;
}

}  // namespace

void AddDumpCommand(CommandLine& line) {
    auto request = std::make_shared<DumpRequest>();
    CLI::App& command = line.Add("dump", "list the chunks and blocks of a scene file",
                                 [request] { return Dump(*request); });
    command.add_option("FILE", request->file, "the path of a scene file")
        ->type_name("")
        ->required();
    AddFormatOption(command, &request->format);
}

}  // namespace qorhost
