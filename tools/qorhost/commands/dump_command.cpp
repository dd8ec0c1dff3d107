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

#include "refhost/call_journal.h"
#include "refhost/printable_text.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/commands/dump_json.h"
#include "tools/qorhost/commands/dump_output.h"
#include "tools/qorhost/commands/options.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_fields.h"

namespace qorhost {

namespace {

std::uint32_t ReadU32(const std::uint8_t* data) {
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

// A text from the file as the terminal may show it.
void AddPrintable(DumpOutput& out, const char* text, std::size_t size) {
    if (IsPlainText(text, size)) {
        out.Add(text, size);
    } else {
        out.Add(refhost::PrintableText(std::string(text, size)));
    }
}

// A float of the file, printed from its bits as they stand there.
void AddFloatLine(DumpOutput& out, const char* name, const std::uint8_t* data) {
    out.AddFloatLine(name, ReadU32(data));
}

void AddWrongSizeLine(DumpOutput& out, std::uint32_t expected) {
    out.AddSpaces(16);
    out.Add('(');
    out.AddNumber(std::uint64_t{expected});
    out.Add(" bytes expected)\n");
}

// The floats of a value block ("MATV", "MATF", "MADA", "VALU", "VECT").
// False for another tag.
bool AddFloatBlock(DumpOutput& out, const refhost::ScenePiece& block) {
    const std::uint8_t* payload = block.payload;
    const char* name = nullptr;
    switch (TagKey(block.tag)) {
        case TagKey("MATV"):
            if (block.size != kMaterialFloatCount * 4) {
                AddWrongSizeLine(out, kMaterialFloatCount * 4);
                return true;
            }
            for (int index = 0; index < kMaterialFloatCount; ++index) {
                AddFloatLine(out, kMaterialFieldNames[index],
                             payload + static_cast<std::size_t>(index) * 4);
            }
            return true;
        case TagKey("MATF"): name = "textureBlendFactor"; break;
        case TagKey("MADA"): name = "alphaDiffuse"; break;
        case TagKey("VALU"): name = "value"; break;
        case TagKey("VECT"):
            if (block.size != 12) {
                AddWrongSizeLine(out, 12);
                return true;
            }
            AddFloatLine(out, "x", payload);
            AddFloatLine(out, "y", payload + 4);
            AddFloatLine(out, "z", payload + 8);
            return true;
        default: return false;
    }
    if (block.size != 4) {
        AddWrongSizeLine(out, 4);
        return true;
    }
    AddFloatLine(out, name, payload);
    return true;
}

// The scene's own blocks of a channel ("TYPE", "NAME", "LINK"); nothing for
// another tag or a block the loader would refuse.
void AddStructureBlock(DumpOutput& out, const refhost::ScenePiece& block) {
    const std::uint32_t tag = TagKey(block.tag);
    const std::uint8_t* payload = block.payload;
    if (tag == TagKey("TYPE") && block.size == sizeof(GUID)) {
        GUID type;
        std::memcpy(&type, payload, sizeof type);
        out.AddSpaces(16);
        out.AddGuid(type);
        out.Add('\n');
    } else if (tag == TagKey("NAME") && block.size > 0 && payload[block.size - 1] == '\0') {
        const char* name = reinterpret_cast<const char*>(payload);
        out.AddSpaces(16);
        out.Add('"');
        AddPrintable(out, name, std::strlen(name));
        out.Add("\"\n");
    } else if (tag == TagKey("LINK") && block.size % 4 == 0) {
        out.AddSpaces(15);
        for (std::uint32_t at = 0; at < block.size; at += 4) {
            out.Add(' ');
            out.AddNumber(std::int64_t{static_cast<std::int32_t>(ReadU32(payload + at))});
        }
        out.Add(block.size == 0 ? " (no slots)\n" : "\n");
    }
}

// One chunk or block: its quoted tag, where its payload lies and its size.
void AddPieceLine(DumpOutput& out, std::size_t indent, const std::string& tag, std::size_t offset,
                  std::uint32_t size) {
    out.AddSpaces(indent);
    if (IsPlainText(tag.data(), tag.size())) {
        out.Add('"');
        out.Add(tag);
        out.Add('"');
    } else {
        out.AddLeft("\"" + refhost::PrintableText(tag) + "\"", 6);
    }
    out.Add(" payload at ");
    out.AddRight(offset, 8);
    out.Add(", ");
    out.AddRight(size, 8);
    out.Add(" bytes");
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
    std::size_t fileSize = 0;
    int channel = 0;
    // Output that can no longer be written ends the walk, and main reports it.
    const bool whole = refhost::WalkSceneFile(
        path, nullptr, &fileSize,
        [&](const refhost::ScenePiece& piece) {
            if (piece.block) {
                AddPieceLine(out, 4, piece.tag, piece.offset, piece.size);
                out.Add('\n');
                if (!AddFloatBlock(out, piece)) {
                    AddStructureBlock(out, piece);
                }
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
                AddPieceLine(out, 0, piece.tag, piece.offset, piece.size);
                out.Add("  version ");
                out.AddNumber(std::uint64_t{version});
                out.Add(", ");
                out.AddNumber(std::uint64_t{channels});
                out.Add(" channels\n");
            } else {
                AddPieceLine(out, 0, piece.tag, piece.offset, piece.size);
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
