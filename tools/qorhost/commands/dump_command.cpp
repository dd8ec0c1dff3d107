// qorhost dump FILE: every chunk and block of a scene file with its offset
// and size, and the material channel's blocks decoded. The listing is
// printed as the file is walked, never held whole, and every text from the
// file is escaped before it reaches the terminal.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "refhost/call_journal.h"
#include "refhost/printable_text.h"
#include "refhost/scene_file.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/material/float_text.h"
#include "tools/qorhost/material/material_fields.h"

namespace qorhost {

namespace {

std::uint32_t ReadU32(const std::uint8_t* data) {
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

// A float of the file, printed from its bits as they stand there.
std::string FloatLine(const char* name, const std::uint8_t* data) {
    const std::uint32_t bits = ReadU32(data);
    char text[96];
    static_cast<void>(std::snprintf(text, sizeof text, "                %-12s %-14s %s\n", name,
                                    FormatFloat(FloatFromBits(bits)).c_str(),
                                    BitsText(bits).c_str()));
    return text;
}

std::string WrongSizeLine(std::uint32_t expected) {
    return "                (" + std::to_string(expected) + " bytes expected)\n";
}

// The floats of a value block ("MATV", "MATF", "MADA", "VALU", "VECT"), or
// nothing for another tag.
std::string DecodedFloatBlock(const refhost::ScenePiece& block, const std::uint8_t* payload) {
    const std::string& tag = block.tag;
    if (tag == "MATV") {
        if (block.size != kMaterialFloatCount * 4) {
            return WrongSizeLine(kMaterialFloatCount * 4);
        }
        std::string text;
        for (int index = 0; index < kMaterialFloatCount; ++index) {
            text += FloatLine(kMaterialFieldNames[index],
                              payload + static_cast<std::size_t>(index) * 4);
        }
        return text;
    }
    if (tag == "MATF" || tag == "MADA" || tag == "VALU") {
        if (block.size != 4) {
            return WrongSizeLine(4);
        }
        const char* name = tag == "MATF"   ? "textureBlendFactor"
                           : tag == "MADA" ? "alphaDiffuse"
                                           : "value";
        return FloatLine(name, payload);
    }
    if (tag == "VECT") {
        if (block.size != 12) {
            return WrongSizeLine(12);
        }
        return FloatLine("x", payload) + FloatLine("y", payload + 4) + FloatLine("z", payload + 8);
    }
    return std::string();
}

// The scene's own blocks of a channel ("TYPE", "NAME", "LINK"), or nothing
// for another tag or a block the loader would refuse.
std::string DecodedStructureBlock(const refhost::ScenePiece& block, const std::uint8_t* payload) {
    const std::string& tag = block.tag;
    if (tag == "TYPE" && block.size == sizeof(GUID)) {
        GUID type;
        std::memcpy(&type, payload, sizeof type);
        return "                " + GuidText(type) + "\n";
    }
    if (tag == "NAME" && block.size > 0 && payload[block.size - 1] == '\0') {
        return "                \"" +
               refhost::PrintableText(std::string(reinterpret_cast<const char*>(payload))) + "\"\n";
    }
    if (tag == "LINK" && block.size % 4 == 0) {
        std::string text = "               ";
        for (std::uint32_t at = 0; at < block.size; at += 4) {
            text += " " + std::to_string(static_cast<std::int32_t>(ReadU32(payload + at)));
        }
        return text + (block.size == 0 ? " (no slots)\n" : "\n");
    }
    return std::string();
}

// What a block holds, where qorhost knows its tag; offset and size are the
// payload's, already checked to lie inside the file.
std::string DecodedBlock(const refhost::ScenePiece& block, const std::uint8_t* payload) {
    return DecodedFloatBlock(block, payload) + DecodedStructureBlock(block, payload);
}

std::string PieceLine(int indent, const std::string& tag, std::size_t offset, std::uint32_t size,
                      const std::string& note) {
    char text[160];
    static_cast<void>(std::snprintf(text, sizeof text, "%*s%-6s payload at %8lu, %8lu bytes%s\n",
                                    indent, "", ("\"" + refhost::PrintableText(tag) + "\"").c_str(),
                                    static_cast<unsigned long>(offset),
                                    static_cast<unsigned long>(size), note.c_str()));
    return text;
}

int Dump(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!refhost::ReadSceneFile(path, bytes, &error)) {
        return Failure(error);
    }
    // The walk checks the whole structure before it visits anything, so a
    // damaged file prints only its error. The first line is written when
    // the header is met: the channel count it announces has been checked.
    std::string text;
    int channel = 0;
    // Printed a chunk at a time; output that can no longer be written ends
    // the walk, and main reports it.
    const bool whole = refhost::WalkScene(
        bytes.data(), bytes.size(), nullptr,
        [&](const refhost::ScenePiece& piece) {
            if (piece.block) {
                text += PieceLine(4, piece.tag, piece.offset, piece.size, std::string());
                text += DecodedBlock(piece, bytes.data() + piece.offset);
                return true;
            }
            if (std::fputs(text.c_str(), stdout) < 0 || std::ferror(stdout) != 0) {
                return false;
            }
            text.clear();
            std::string note;
            if (piece.tag == "CHAN") {
                note = "  channel " + std::to_string(channel++);
            } else if (piece.tag == "QSCN" && piece.size >= 8) {
                const std::uint32_t channels = ReadU32(bytes.data() + piece.offset + 4);
                text = refhost::PrintableText(path) + ": " + std::to_string(bytes.size()) +
                       " bytes, version " + std::to_string(ReadU32(bytes.data() + piece.offset)) +
                       ", " + std::to_string(std::uint64_t{channels} + 1) + " chunks\n";
                note = "  version " + std::to_string(ReadU32(bytes.data() + piece.offset)) + ", " +
                       std::to_string(channels) + " channels";
            }
            text += PieceLine(0, piece.tag, piece.offset, piece.size, note);
            return true;
        },
        &error);
    if (!whole) {
        return Failure(path + ": " + error);
    }
    static_cast<void>(std::fputs(text.c_str(), stdout));
    return kExitSuccess;
}

}  // namespace

void AddDumpCommand(CommandLine& line) {
    auto file = std::make_shared<std::string>();
    CLI::App& command = line.Add("dump", "list the chunks and blocks of a scene file",
                                 [file] { return Dump(*file); });
    command.add_option("FILE", *file, "the path of a scene file")->type_name("")->required();
}

}  // namespace qorhost
