#include "tools/qorhost/commands/dump_json.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "refhost/host/recorded_journal.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/dump_blocks.h"
#include "tools/qorhost/commands/dump_output.h"
#include "tools/qorhost/material/float_text.h"

namespace qorhost {

namespace {

using Json = nlohmann::ordered_json;

using hostlib::ReadU32;

// A scene's text may hold any bytes: a string that is not UTF-8 is written
// with U+FFFD in place of each bad byte rather than refused.
std::string JsonText(const Json& value, int indent) {
    return value.dump(indent, ' ', true, Json::error_handler_t::replace);
}

// A text from the file as a JSON string. Plain text is written as it
// stands; anything else is left to the JSON library's escaping, so that
// every string reads as the library writes it.
void AddString(DumpOutput& out, const char* text, std::size_t size) {
    bool plain = IsPlainText(text, size);
    for (std::size_t i = 0; plain && i < size; ++i) {
        plain = text[i] != '"' && text[i] != '\\';
    }
    if (plain) {
        out.Add('"');
        out.Add(text, size);
        out.Add('"');
    } else {
        out.Add(JsonText(Json(std::string(text, size)), -1));
    }
}

void AddString(DumpOutput& out, const std::string& text) {
    AddString(out, text.data(), text.size());
}

// "key": as the member of an object, after a comma unless it is the first.
void AddKey(DumpOutput& out, const char* key, bool first = false) {
    out.Add(first ? "\"" : ",\"");
    out.Add(key);
    out.Add("\":");
}

// A float as the file holds it: the shortest text that reads back the same
// float ("nan" and "inf" included, which JSON numbers cannot hold), and its
// bits.
void AddFloat(DumpOutput& out, const char* name, const std::uint8_t* data) {
    const std::uint32_t bits = ReadU32(data);
    AddKey(out, "name", true);
    AddString(out, name);
    AddKey(out, "value");
    AddString(out, FormatFloat(FloatFromBits(bits)));
    AddKey(out, "bits");
    out.Add('"');
    out.AddBits(bits);
    out.Add('"');
}

// The members of what a block of a known tag holds, as its description
// reads it (dump_blocks.h); a float block of another size gets
// "expected_size" instead.
void AddDecoded(DumpOutput& out, const hostlib::BlockWidth& block, const std::uint8_t* payload,
                std::uint32_t size) {
    if (!Reads(block, payload, size)) {
        if (block.kind == hostlib::BlockKind::kFloats) {
            AddKey(out, "expected_size");
            out.AddNumber(std::uint64_t{block.widest});
        }
        return;
    }
    switch (block.kind) {
        case hostlib::BlockKind::kFloats:
            AddKey(out, "floats");
            for (int index = 0; index < block.fieldCount; ++index) {
                out.Add(index == 0 ? "[{" : ",{");
                AddFloat(out, block.fields[index],
                         payload + static_cast<std::size_t>(index) * hostlib::kFieldSize);
                out.Add('}');
            }
            out.Add(']');
            return;
        case hostlib::BlockKind::kGuid:
            AddKey(out, block.fields[0]);
            out.Add('"');
            out.AddGuid(GuidAt(payload));
            out.Add('"');
            return;
        case hostlib::BlockKind::kText:
            AddKey(out, block.fields[0]);
            AddString(out, reinterpret_cast<const char*>(payload),
                      std::strlen(reinterpret_cast<const char*>(payload)));
            return;
        case hostlib::BlockKind::kInt32s:
            AddKey(out, block.fields[0]);
            out.Add('[');
            for (std::uint32_t at = 0; at < size; at += hostlib::kFieldSize) {
                if (at > 0) {
                    out.Add(',');
                }
                out.AddNumber(std::int64_t{static_cast<std::int32_t>(ReadU32(payload + at))});
            }
            out.Add(']');
            return;
        case hostlib::BlockKind::kUndescribed: return;
    }
}

// A piece's tag, offset and size: the first members of its object.
void AddPiece(DumpOutput& out, const refhost::ScenePiece& piece) {
    AddKey(out, "tag", true);
    AddString(out, piece.tag);
    AddKey(out, "offset");
    out.AddNumber(std::uint64_t{piece.offset});
    AddKey(out, "size");
    out.AddNumber(std::uint64_t{piece.size});
}

}  // namespace

bool PrintSceneJson(const std::string& path, std::string* error) {
    // Each chunk is one line of the "chunks" array; its blocks follow as
    // the walk meets them, and the chunk is closed when the next one starts.
    DumpOutput out;
    std::size_t fileSize = 0;
    bool inChunk = false;
    bool firstBlock = false;
    int channel = 0;
    const auto closeChunk = [&]() {
        if (inChunk) {
            out.Add("]}");
        }
    };
    const bool whole = refhost::WalkSceneFile(
        path, nullptr, &fileSize,
        [&](const refhost::ScenePiece& piece) {
            if (piece.block) {
                out.Add(firstBlock ? "{" : ",{");
                firstBlock = false;
                AddPiece(out, piece);
                const hostlib::BlockWidth* known = piece.tag.size() == hostlib::kTagSize
                                                       ? hostlib::FindKnownBlock(piece.tag.data())
                                                       : nullptr;
                if (known != nullptr) {
                    AddDecoded(out, *known, piece.payload, piece.size);
                }
                out.Add('}');
                return out.WriteIfFull();
            }
            if (piece.tag == "QSCN" && piece.size >= 8) {
                const std::uint32_t version = ReadU32(piece.payload);
                const std::uint32_t channels = ReadU32(piece.payload + 4);
                out.Add('{');
                AddKey(out, "file", true);
                AddString(out, path);
                AddKey(out, "bytes");
                out.AddNumber(std::uint64_t{fileSize});
                AddKey(out, "version");
                out.AddNumber(std::uint64_t{version});
                AddKey(out, "channels");
                out.AddNumber(std::uint64_t{channels});
                out.Add(",\"chunks\": [\n    {");
                AddPiece(out, piece);
                AddKey(out, "version");
                out.AddNumber(std::uint64_t{version});
                AddKey(out, "channels");
                out.AddNumber(std::uint64_t{channels});
                out.Add('}');
                return out.WriteIfFull();
            }
            closeChunk();
            out.Add(",\n    {");
            AddPiece(out, piece);
            AddKey(out, "channel");
            out.AddNumber(std::int64_t{channel++});
            out.Add(",\"blocks\":[");
            inChunk = true;
            firstBlock = true;
            return out.WriteIfFull();
        },
        error);
    if (!whole) {
        static_cast<void>(out.Write());
        return false;
    }
    closeChunk();
    out.Add("\n]}\n");
    static_cast<void>(out.Write());
    return true;
}

}  // namespace qorhost
