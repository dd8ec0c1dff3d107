#include "tools/qorhost/commands/dump_json.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "refhost/call_journal.h"
#include "refhost/scene_file.h"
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

// A float as the file holds it: the shortest text that reads back the same
// float ("nan" and "inf" included, which JSON numbers cannot hold), and its
// bits.
Json FloatJson(const char* name, const std::uint8_t* data) {
    const std::uint32_t bits = ReadU32(data);
    return {{"name", name}, {"value", FormatFloat(FloatFromBits(bits))}, {"bits", BitsText(bits)}};
}

// Adds what a block holds to *block where qorhost knows its tag and the
// size is the one it needs; a float block of the wrong size gets
// "expected_size" instead.
void AddDecoded(const refhost::ScenePiece& piece, const std::uint8_t* payload, Json* block) {
    const std::string& tag = piece.tag;
    std::vector<const char*> names;
    if (tag == "MATV") {
        names.assign(kMaterialFieldNames, kMaterialFieldNames + kMaterialFloatCount);
    } else if (tag == "MATF") {
        names = {"textureBlendFactor"};
    } else if (tag == "MADA") {
        names = {"alphaDiffuse"};
    } else if (tag == "VALU") {
        names = {"value"};
    } else if (tag == "VECT") {
        names = {"x", "y", "z"};
    }
    if (!names.empty()) {
        const std::uint32_t expected = static_cast<std::uint32_t>(names.size()) * 4;
        if (piece.size != expected) {
            (*block)["expected_size"] = expected;
            return;
        }
        Json floats = Json::array();
        for (std::size_t index = 0; index < names.size(); ++index) {
            floats.push_back(FloatJson(names[index], payload + index * 4));
        }
        (*block)["floats"] = std::move(floats);
        return;
    }
    if (tag == "TYPE" && piece.size == sizeof(GUID)) {
        GUID type;
        std::memcpy(&type, payload, sizeof type);
        (*block)["guid"] = GuidText(type);
    } else if (tag == "NAME" && piece.size > 0 && payload[piece.size - 1] == '\0') {
        (*block)["name"] = std::string(reinterpret_cast<const char*>(payload));
    } else if (tag == "LINK" && piece.size % 4 == 0) {
        Json links = Json::array();
        for (std::uint32_t at = 0; at < piece.size; at += 4) {
            links.push_back(static_cast<std::int32_t>(ReadU32(payload + at)));
        }
        (*block)["links"] = std::move(links);
    }
}

Json PieceJson(const refhost::ScenePiece& piece) {
    return {{"tag", piece.tag}, {"offset", piece.offset}, {"size", piece.size}};
}

bool Print(const std::string& text) {
    return std::fputs(text.c_str(), stdout) >= 0 && std::ferror(stdout) == 0;
}

}  // namespace

bool PrintSceneJson(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error) {
    // The document is written a chunk at a time: the opening when the
    // header is met, each chunk once its blocks have all been seen.
    Json chunk;
    bool started = false;
    int channel = 0;
    const auto flush = [&]() {
        if (chunk.is_null()) {
            return true;
        }
        const bool printed = Print((started ? ",\n    " : "\n    ") + JsonText(chunk, -1));
        started = true;
        chunk = Json();
        return printed;
    };
    const bool whole = refhost::WalkScene(
        bytes.data(), bytes.size(), nullptr,
        [&](const refhost::ScenePiece& piece) {
            if (piece.block) {
                Json block = PieceJson(piece);
                AddDecoded(piece, bytes.data() + piece.offset, &block);
                chunk["blocks"].push_back(std::move(block));
                return true;
            }
            if (!flush()) {
                return false;
            }
            chunk = PieceJson(piece);
            if (piece.tag == "CHAN") {
                chunk["channel"] = channel++;
                chunk["blocks"] = Json::array();
            } else if (piece.tag == "QSCN" && piece.size >= 8) {
                const std::uint32_t version = ReadU32(bytes.data() + piece.offset);
                const std::uint32_t channels = ReadU32(bytes.data() + piece.offset + 4);
                chunk["version"] = version;
                chunk["channels"] = channels;
                const std::string opening = JsonText(Json{{"file", path},
                                                          {"bytes", bytes.size()},
                                                          {"version", version},
                                                          {"channels", channels}},
                                                     -1);
                // The object without its closing brace, the chunks to follow.
                return Print("{" + opening.substr(1, opening.size() - 2) + ",\"chunks\": [");
            }
            return true;
        },
        error);
    if (!whole) {
        return false;
    }
    if (flush()) {
        static_cast<void>(Print("\n]}\n"));
    }
    return true;
}

}  // namespace qorhost
