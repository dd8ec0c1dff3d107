#include "tools/qorhost/commands/dump_json.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "refhost/call_journal.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/dump_output.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_fields.h"

namespace qorhost {

namespace {

using Json = nlohmann::ordered_json;

std::uint32_t ReadU32(const std::uint8_t* data) {
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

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

// The names of a float block's floats, or none for another tag.
std::size_t FloatNames(std::uint32_t tag, const char* const** names) {
    static const char* const kTextureFactor[] = {"textureBlendFactor"};
    static const char* const kAlphaDiffuse[] = {"alphaDiffuse"};
    static const char* const kValue[] = {"value"};
    static const char* const kVector[] = {"x", "y", "z"};
    switch (tag) {
        case TagKey("MATV"): *names = kMaterialFieldNames; return kMaterialFloatCount;
        case TagKey("MATF"): *names = kTextureFactor; return 1;
        case TagKey("MADA"): *names = kAlphaDiffuse; return 1;
        case TagKey("VALU"): *names = kValue; return 1;
        case TagKey("VECT"): *names = kVector; return 3;
        default: return 0;
    }
}

// The members of what a block holds where qorhost knows its tag and the
// size is the one it needs; a float block of the wrong size gets
// "expected_size" instead.
void AddDecoded(DumpOutput& out, const refhost::ScenePiece& piece) {
    const std::uint32_t tag = TagKey(piece.tag);
    const std::uint8_t* payload = piece.payload;
    const char* const* names = nullptr;
    if (const std::size_t count = FloatNames(tag, &names); count > 0) {
        const auto expected = static_cast<std::uint32_t>(count) * 4;
        if (piece.size != expected) {
            AddKey(out, "expected_size");
            out.AddNumber(std::uint64_t{expected});
            return;
        }
        AddKey(out, "floats");
        for (std::size_t index = 0; index < count; ++index) {
            out.Add(index == 0 ? "[{" : ",{");
            AddFloat(out, names[index], payload + index * 4);
            out.Add('}');
        }
        out.Add(']');
        return;
    }
    if (tag == TagKey("TYPE") && piece.size == sizeof(GUID)) {
        GUID type;
        std::memcpy(&type, payload, sizeof type);
        AddKey(out, "guid");
        out.Add('"');
        out.AddGuid(type);
        out.Add('"');
    } else if (tag == TagKey("NAME") && piece.size > 0 && payload[piece.size - 1] == '\0') {
        const char* name = reinterpret_cast<const char*>(payload);
        AddKey(out, "name");
        AddString(out, name, std::strlen(name));
    } else if (tag == TagKey("LINK") && piece.size % 4 == 0) {
        AddKey(out, "links");
        out.Add('[');
        for (std::uint32_t at = 0; at < piece.size; at += 4) {
            if (at > 0) {
                out.Add(',');
            }
            out.AddNumber(std::int64_t{static_cast<std::int32_t>(ReadU32(payload + at))});
        }
        out.Add(']');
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
                AddDecoded(out, piece);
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
