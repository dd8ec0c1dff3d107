// What SaveChannel writes and LoadChannel asks for, with the base class's
// data and after it, and what a load takes from partial and damaged data.

#include <cstring>

#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

namespace {

// One question and one copy for each block. The copy is asked for even when the block has the
// wrong size, so the damaged cases use this journal too.
const char* const kLoadAll[] = {
    "GetInfoIfTag(\"MATV\")", "CopyTagDataToPointer",   "GetInfoIfTag(\"MATF\")",
    "CopyTagDataToPointer",   "GetInfoIfTag(\"MADA\")", "CopyTagDataToPointer",
};

// NAME takes 13 bytes, the twelve characters of "DX8 Material" and the NUL. LINK takes 24, four
// for each of the channel's six slots.
const char* const kBaseSave[] = {
    "SaveTag(\"TYPE\")", "SaveBlockSize(16)", "SaveDataToFile(16)",
    "SaveTag(\"NAME\")", "SaveBlockSize(13)", "SaveDataToFile(13)",
    "SaveTag(\"LINK\")", "SaveBlockSize(24)", "SaveDataToFile(24)",
};

const char* const kWholeSave[] = {
    "SaveTag(\"TYPE\")",  "SaveBlockSize(16)",  "SaveDataToFile(16)", "SaveTag(\"NAME\")",
    "SaveBlockSize(13)",  "SaveDataToFile(13)", "SaveTag(\"LINK\")",  "SaveBlockSize(24)",
    "SaveDataToFile(24)", "SaveTag(\"MATV\")",  "SaveBlockSize(68)",  "SaveDataToFile(68)",
    "SaveTag(\"MATF\")",  "SaveBlockSize(4)",   "SaveDataToFile(4)",  "SaveTag(\"MADA\")",
    "SaveBlockSize(4)",   "SaveDataToFile(4)",
};

// TYPE is saved by the base but not asked for in a load.
const char* const kBaseLoad[] = {
    "GetInfoIfTag(\"NAME\")",
    "CopyTagDataToPointer",
    "GetInfoIfTag(\"LINK\")",
    "CopyTagDataToPointer",
};

// A tag that is not found gets no copy, and the next tag is asked for all the same.
const char* const kOnlyFactor[] = {"GetInfoIfTag(\"MATV\")", "GetInfoIfTag(\"MATF\")",
                                   "CopyTagDataToPointer", "GetInfoIfTag(\"MADA\")"};
const char* const kNoneFound[] = {"GetInfoIfTag(\"MATV\")", "GetInfoIfTag(\"MATF\")",
                                  "GetInfoIfTag(\"MADA\")"};

// The base stops at its first failure: without NAME, not even LINK is asked for.
const char* const kNoName[] = {"GetInfoIfTag(\"NAME\")"};
// The NAME without its NUL is copied first and then turned down, so LINK is never reached.
const char* const kNameRead[] = {"GetInfoIfTag(\"NAME\")", "CopyTagDataToPointer"};
// Serves both a missing LINK and one of 28 bytes, seven slots instead of six. The oversized one is
// turned down without being copied.
const char* const kLinkAsked[] = {"GetInfoIfTag(\"NAME\")", "CopyTagDataToPointer",
                                  "GetInfoIfTag(\"LINK\")"};

// An array, not a pointer, so that sizeof gives 13 with the NUL counted.
const char kName[] = "DX8 Material";

// These three have the right sizes; a damaged case spells out its own block in place of one of
// them.
constexpr CaseBlock kMatv = {"MATV", Payload::kMaterial, 68};
constexpr CaseBlock kMatf = {"MATF", Payload::kFactor, 4};
constexpr CaseBlock kMada = {"MADA", Payload::kAlpha, 4};

}  // namespace

// The material (68 bytes), the texture factor, the stored diffuse alpha.
const SavedBlock kSavedBlocks[] = {{"MATV", 68}, {"MATF", 4}, {"MADA", 4}};
const int kSavedBlockCount = sizeof kSavedBlocks / sizeof kSavedBlocks[0];

// Has to stay above kBlockCases, which copies it: objects of one file that need initialising at
// run time are set up in the order of their definitions.
const Journal kLoadOfAllBlocks = JournalOf(kLoadAll);
const Journal kBaseSaveJournal = JournalOf(kBaseSave);
const Journal kBaseLoadJournal = JournalOf(kBaseLoad);

// The number is how many writes succeed before the refusals start. 8 refuses the data of LINK, the
// base's last write, and 17 the data of MADA, the last of all; 18 refuses nothing.
const SaveRefusalCase kSaveRefusalCases[] = {
    {"TheBasesFirstWrite", 0, false, JournalOf(kBaseSave)},
    {"TheBasesLastWrite", 8, false, JournalOf(kBaseSave)},
    {"TheChannelsFirstWrite", 9, true, JournalOf(kWholeSave)},
    {"TheFactorsTag", 12, true, JournalOf(kWholeSave)},
    {"TheChannelsLastWrite", 17, true, JournalOf(kWholeSave)},
    {"None", 18, true, JournalOf(kWholeSave)},
};
const int kSaveRefusalCaseCount = sizeof kSaveRefusalCases / sizeof kSaveRefusalCases[0];

// 100 to 116 as floats.
const std::uint32_t kFileMaterialBits[17] = {
    0x42C80000, 0x42CA0000, 0x42CC0000, 0x42CE0000, 0x42D00000, 0x42D20000,
    0x42D40000, 0x42D60000, 0x42D80000, 0x42DA0000, 0x42DC0000, 0x42DE0000,
    0x42E00000, 0x42E20000, 0x42E40000, 0x42E60000, 0x42E80000};
const std::uint32_t kFileFactorBits = 0x3F400000;  // 0.75
const std::uint32_t kFileAlphaBits = 0x3E000000;   // 0.125

// Writes exactly block.size bytes to out: first the filler over all of them, then as much of the
// payload's value as fits. The caller provides the room.
void FillPayload(const CaseBlock& block, std::uint8_t* out) {
    struct Value {
        const void* bytes;
        std::uint32_t size;
    };
    // Stays null for kFiller, and the copy at the end is then skipped.
    Value value = {nullptr, 0};
    switch (block.payload) {
        case Payload::kMaterial: value = {kFileMaterialBits, sizeof kFileMaterialBits}; break;
        case Payload::kFactor: value = {&kFileFactorBits, 4}; break;
        case Payload::kAlpha: value = {&kFileAlphaBits, 4}; break;
        case Payload::kName: value = {kName, sizeof kName}; break;
        case Payload::kFiller: break;
    }
    if (block.size == 0) {  // out may be null: an empty vector's storage
        return;
    }
    // The bytes behind a value that is too short for its block are 0xEE, so they can be told from
    // a block made of filler alone.
    const std::uint8_t filler = block.payload == Payload::kFiller ? 0xFF : 0xEE;
    std::memset(out, filler, block.size);
    if (value.bytes != nullptr) {
        // The smaller size wins. A MATV of 100 bytes gets 68 bytes of material and 32 of 0xEE, one
        // of 40 gets the first ten floats, and a NAME of 3 gets "DX8" with no NUL.
        std::memcpy(out, value.bytes, value.size < block.size ? value.size : block.size);
    }
}

// One case a line or two, its columns as in BlockCase.
// clang-format off
const BlockCase kBlockCases[] = {
    {"all three", {kMatv, kMatf, kMada}, 3, true, true, true, kLoadOfAllBlocks, nullptr, 0, 0},
    {"all three in reverse order", {kMada, kMatf, kMatv}, 3, true, true, true, kLoadOfAllBlocks,
     nullptr, 0, 0},
    {"only MATF", {kMatf}, 1, false, true, false, JournalOf(kOnlyFactor), nullptr, 0, 0},
    {"none of the three", {{"XTRA", Payload::kFiller, 3}}, 1, false, false, false,
     JournalOf(kNoneFound), nullptr, 0, 0},
    {"MATV of 40 bytes", {{"MATV", Payload::kMaterial, 40}, kMatf, kMada}, 3, false, true, true,
     kLoadOfAllBlocks, "MATV", 40, 68},
    {"MATV of 100 bytes", {{"MATV", Payload::kMaterial, 100}, kMatf, kMada}, 3, false, true, true,
     kLoadOfAllBlocks, "MATV", 100, 68},
    {"MATF of 8 bytes", {kMatv, {"MATF", Payload::kFactor, 8}, kMada}, 3, true, false, true,
     kLoadOfAllBlocks, "MATF", 8, 4},
    {"MADA of 0 bytes", {kMatv, kMatf, {"MADA", Payload::kAlpha, 0}}, 3, true, true, false,
     kLoadOfAllBlocks, "MADA", 0, 4},
};
// clang-format on
const int kBlockCaseCount = sizeof kBlockCases / sizeof kBlockCases[0];

// clang-format off
const BaseDamageCase kBaseDamageCases[] = {
    {"no NAME", {{"LINK", Payload::kFiller, 24}}, 1, JournalOf(kNoName)},
    {"NAME without its NUL", {{"NAME", Payload::kName, 3}, {"LINK", Payload::kFiller, 24}}, 2,
     JournalOf(kNameRead)},
    {"no LINK", {{"NAME", Payload::kName, 13}}, 1, JournalOf(kLinkAsked)},
    {"LINK for more slots than declared",
     {{"NAME", Payload::kName, 13}, {"LINK", Payload::kFiller, 28}}, 2, JournalOf(kLinkAsked)},
};
// clang-format on
const int kBaseDamageCaseCount = sizeof kBaseDamageCases / sizeof kBaseDamageCases[0];

}  // namespace behaviour
