// The behaviour of a material channel as tables: the calls it makes, in the
// host library's journal dialect ("GetChild(4)", "SetRenderState(29, 1)"),
// and the values it reads, stores and hands on. Written once and read by
// every build: by the GoogleTest suites against the reference host, and by
// the ABI check program against the shipped DLL and its real device. So the
// tables use no C++ standard library: plain arrays of plain structs, floats
// that must keep every bit as their bits.
#pragma once

#include <cstdint>

#include "host/channel_type.h"
#include "host/guids.h"
#include "host/platform/guid.h"

namespace behaviour {

// Journal lines in order. lines: static, count of them.
struct Journal {
    const char* const* lines;
    int count;
};

template <int N>
constexpr Journal JournalOf(const char* const (&lines)[N]) {
    return Journal{lines, N};
}

// The values six inputs hold, in slot order.
struct InputValues {
    float diffuse[3];
    float emissive[3];
    float specular[3];
    float power;
    float alphaDiffuse;
    float textureBlendFactor;
};

// ---- Construction ----

extern const char kNoGraphicsMessage[];
// What InitDLL asks of the host, from the base class's constructor on.
extern const Journal kConstructionWithGraphics;
extern const Journal kConstructionWithoutGraphics;
// The 17 floats of the material construction leaves, Diffuse r .. Power, as bits.
extern const std::uint32_t kConstructedMaterial[17];
// textureBlendFactor and alphaDiffuse as construction leaves them, as bits.
extern const std::uint32_t kConstructedStoredFloats[2];

// ---- Set-up (OneTimeInitialize): the defaults written into the inputs present ----
// The channel's own stored values stay as they were, bit for bit: started
// from DistinctMaterial() with kStoredAlphaDiffuse and
// kStoredTextureBlendFactor, it keeps all three.

struct SetUpCase {
    const char* name;
    unsigned filledSlots;  // bit n: slot n holds its input
    Journal journal;
};
extern const SetUpCase kSetUpCases[];
extern const int kSetUpCaseCount;
// The "Power" input linked into slot 0 and the "Diffuse" input into slot 3.
extern const Journal kSetUpWithInputsOfAnotherKind;

// ---- Evaluation ----

extern const InputValues kEvaluationInputs;
// The first call of a frame with all six inputs and a device.
extern const Journal kFirstEvaluation;
extern const float kFirstEvaluationMaterial[17];
// A second call in the same frame, after the inputs changed to kLaterInputs:
// only the power is read again.
extern const InputValues kLaterInputs;
extern const Journal kLaterEvaluation;

// The first call of a frame on a host without a device. With the inputs
// holding kEvaluationInputs the material still becomes
// kFirstEvaluationMaterial; GetMaterial makes the same calls and answers
// that material.
struct NoDeviceCase {
    const char* name;
    bool graphicsChannel;  // false: the host has none
    Journal journal;       // the first call of a frame, all six inputs present
};
extern const NoDeviceCase kNoDeviceCases[];
extern const int kNoDeviceCaseCount;

// Evaluation from what the channel stores: it starts from DistinctMaterial()
// (field i holds 100 + i) with kStoredEvaluationAlpha and
// kStoredEvaluationFactor, its inputs holding kEvaluationInputs. A slot
// without its input, or with an input of another kind, leaves the stored
// values it stands for, all four of a colour.
// What the inputs' type records name. The kind test reads kindGuid alone:
// an input of its slot's kind registered under another type is read, and one
// whose record names the other kind is passed over, whatever its class.
enum class InputRecords {
    kAsMade,     // as the host made them: typeGuid and kindGuid both the kind's
    kOtherType,  // typeGuid another type's, kindGuid the slot's kind
    kOtherKind   // typeGuid the slot's kind, kindGuid the other kind
};
struct StoredEvaluationCase {
    const char* name;
    unsigned filledSlots;         // bit n: slot n holds its input
    bool otherKinds;              // slot 0 holds the "Power" input, slot 3 the "Emmisive" one
    InputRecords records;         // of the six inputs
    float material[17];           // the material after CallChannel, Diffuse r .. Power
    std::uint32_t textureFactor;  // D3DRS_TEXTUREFACTOR
    const char* unasked[2];       // journal lines that must not appear (null: none)
};
extern const float kStoredEvaluationAlpha;
extern const float kStoredEvaluationFactor;
// The type the inputs of InputRecords::kOtherType are registered under.
extern const GUID kOtherInputType;
// The record the input in slot bears under records, from the record it was made with.
inline ChannelType RecordUnder(InputRecords records, int slot, ChannelType record) {
    if (records == InputRecords::kOtherType) {
        record.typeGuid = kOtherInputType;
    } else if (records == InputRecords::kOtherKind) {
        record.kindGuid = slot < 3 ? kValueChannelGuid : kValueVectorChannelGuid;
    }
    return record;
}
extern const StoredEvaluationCase kStoredEvaluationCases[];
extern const int kStoredEvaluationCaseCount;

// A graphics channel that answers its device to the evaluation's first
// request and none to the second, all six inputs holding kEvaluationInputs:
// nothing is called through the missing device, and the render states,
// which go through the graphics channel, are still set.
struct SecondRequestCase {
    int requests;
    bool materialSent;
    std::uint32_t specularEnabled;  // D3DRS_SPECULARENABLE, set once
    std::uint32_t textureFactor;    // D3DRS_TEXTUREFACTOR, set once
};
extern const SecondRequestCase kSecondRequestWithoutDevice;

// A graphics channel that answers one device to the evaluation's first
// request and another to its second: the material goes to the device the
// second request answered, the one asked right before the call.
struct AnotherDeviceCase {
    int requests;
    unsigned materialsToFirst;
    unsigned materialsToSecond;
};
extern const AnotherDeviceCase kSecondRequestAnotherDevice;

// The specular switch: on when any component compares greater than zero.
struct SpecularCase {
    const char* name;
    std::uint32_t specular[3];  // the input's vector, as bits
    std::uint32_t enabled;      // D3DRS_SPECULARENABLE
};
extern const SpecularCase kSpecularCases[];
extern const int kSpecularCaseCount;

// The texture factor: the product with 255, truncated toward zero, in the
// alpha byte; 0 where the product is NaN or out of the 64-bit range. Whether
// the product is formed exactly (in double) or rounded to single precision
// first is the module's choice; each case gives the byte of each, and a
// module must keep to one choice on every path (JudgeFactor).
struct FactorCase {
    const char* name;
    std::uint32_t factor;           // as bits
    std::uint32_t alphaByte;        // the product exact
    std::uint32_t singleAlphaByte;  // the product rounded to single precision
};
extern const FactorCase kFactorCases[];
extern const int kFactorCaseCount;

// What the alpha bytes a module answered for the factor cases show of its
// choice. Take each answer; an answer that is neither byte of its case is a
// fault at once, and so is a second answer that needs the other choice.
class FactorChoice {
public:
    enum class Verdict { kAgrees, kNeitherByte, kMixed };
    // answer: the alpha byte seen; path names where (for the message).
    Verdict Take(const FactorCase& factorCase, std::uint32_t answer, const char* path) {
        const bool exact = answer == factorCase.alphaByte;
        const bool single = answer == factorCase.singleAlphaByte;
        if (!exact && !single) {
            return Verdict::kNeitherByte;
        }
        if (!single && exactCase_ == nullptr) {
            exactCase_ = factorCase.name;
            exactPath_ = path;
        }
        if (!exact && singleCase_ == nullptr) {
            singleCase_ = factorCase.name;
            singlePath_ = path;
        }
        return exactCase_ != nullptr && singleCase_ != nullptr ? Verdict::kMixed : Verdict::kAgrees;
    }
    // The first case (and its path) that only the exact product explains,
    // and the first that only the single-precision one does; null: none yet.
    const char* ExactCase() const { return exactCase_; }
    const char* ExactPath() const { return exactPath_; }
    const char* SingleCase() const { return singleCase_; }
    const char* SinglePath() const { return singlePath_; }

private:
    const char* exactCase_ = nullptr;
    const char* exactPath_ = nullptr;
    const char* singleCase_ = nullptr;
    const char* singlePath_ = nullptr;
};

// ---- Value access by number ----

extern const InputValues kValueInputs;
// What GetMaterialValue answers for numbers 0..11 with all six inputs present.
extern const float kValuesFromInputs[12];
// What GetInternalMaterialValue answers for numbers 0..11 when the material
// is DistinctMaterial() (field i holds 100 + i) with kStoredAlphaDiffuse and
// kStoredTextureBlendFactor: the colours in the order diffuse, emissive,
// specular.
extern const float kStoredAlphaDiffuse;
extern const float kStoredTextureBlendFactor;
extern const float kStoredValues[12];
// SetMaterialValue(4, 0.5) with every input present: slot 1 ("Emmisive") is
// asked first, as for every number, then number 4's own input.
extern const int kRoutedNumber;
extern const float kRoutedValue;
extern const Journal kRoutedSet;
// A "Value" input, the "Power" one, linked into slot, where a "Value Vector"
// is declared, in the world of kValueInputs and kStoredValues' material:
// numbers 0, 1 and 2 are set to values and then read back. They are stored
// and answered from the material, and that input is asked nothing but its
// type: each journal line that begins with input is onlyCall. The inputs
// keep kValueInputs.
struct AnotherKindCase {
    int slot;
    float values[3];
    float material[17];  // the stored material afterwards
    const char* input;
    const char* onlyCall;
};
extern const AnotherKindCase kValuesThroughAnotherKind;
// Numbers outside 0..11: ignored by the setters, read as 0 by the getters.
extern const int kBadNumbers[];
extern const int kBadNumberCount;

// Setting one number, from the world of kValueInputs and kStoredValues'
// material (DistinctMaterial() with kStoredAlphaDiffuse and
// kStoredTextureBlendFactor).
enum class SetCalls {
    kAny,              // the host may be asked anything
    kSlotLookupsOnly,  // only "GetChild(n)": no input is asked anything
    kNone              // no call reaches the host
};
struct ValueSetCase {
    const char* name;
    unsigned filledSlots;   // bit n: slot n holds its input
    bool refusingSpecular;  // the "Specular" input answers SetComponent false
    bool internal;          // SetInternalMaterialValue, else SetMaterialValue
    int number;
    float value;
    SetCalls calls;
    // Afterwards: the stored values, what the inputs hold, and what
    // GetMaterialValue(number) answers once the inputs hold kValueInputs again.
    float material[17];
    float alphaDiffuse;
    float textureBlendFactor;
    InputValues held;
    float answer;
};
extern const ValueSetCase kValueSetCases[];
extern const int kValueSetCaseCount;

// SetNewMaterial(kNewMaterialArgument) in the same world, with all six
// inputs or none: the material as given with a white ambient, the inputs
// fed where they are, the input defaults stored where they are not.
extern const float kNewMaterialArgument[17];
struct NewMaterialCase {
    const char* name;
    unsigned filledSlots;
    float material[17];
    float alphaDiffuse;
    float textureBlendFactor;
    InputValues held;
};
extern const NewMaterialCase kNewMaterialCases[];
extern const int kNewMaterialCaseCount;

// SetMaterialStruct in the same world: only the stored material changes,
// every alpha 0 and the ambient white; no call reaches the host.
struct MaterialStructCase {
    float diffuse[3];
    float emissive[3];
    float specular[3];
    float power;
    float material[17];
};
extern const MaterialStructCase kMaterialStruct;

// ---- Persistence ----

// The blocks SaveChannel writes after the base class's data, in order.
struct SavedBlock {
    const char* tag;
    std::uint32_t size;
};
extern const SavedBlock kSavedBlocks[];
extern const int kSavedBlockCount;
// What LoadChannel asks of the loader after the base class's data when all
// three blocks are there, of their widths.
extern const Journal kLoadOfAllBlocks;

// What the base class asks of the saver and the loader for a material
// channel ("DX8 Material", six slots): TYPE, NAME and LINK written; NAME and
// LINK read (the host reads TYPE to make the channel).
extern const Journal kBaseSaveJournal;
extern const Journal kBaseLoadJournal;

// A saver that takes writesTaken writes (SaveTag, SaveBlockSize and
// SaveDataToFile calls, the base's first) and refuses every one after.
// While the base's own writes are refused, the base answers false and the
// channel writes nothing of its own; once the base is saved, the channel
// writes all three blocks whatever the saver answers, and answers true. The
// journal is every call the saver receives.
struct SaveRefusalCase {
    const char* name;
    unsigned writesTaken;
    bool answer;
    Journal journal;
};
extern const SaveRefusalCase kSaveRefusalCases[];
extern const int kSaveRefusalCaseCount;

// The bytes of one block of a loading case.
enum class Payload {
    kMaterial,  // kFileMaterialBits
    kFactor,    // kFileFactorBits
    kAlpha,     // kFileAlphaBits
    kName,      // "DX8 Material" and its NUL
    kFiller     // 0xFF bytes (in "LINK": every slot empty)
};
// One block a case writes: its tag, what it holds and its size.
struct CaseBlock {
    const char* tag;
    Payload payload;
    std::uint32_t size;  // the value cut short, or followed by 0xEE bytes
};
// The values a file carries, which differ from what the channel holds
// before a load: the material DistinctMaterial() (field i holds 100 + i).
extern const std::uint32_t kFileMaterialBits[17];
extern const std::uint32_t kFileFactorBits;
extern const std::uint32_t kFileAlphaBits;
// The block's size bytes of payload into out (room for block.size bytes; null
// for an empty block).
void FillPayload(const CaseBlock& block, std::uint8_t* out);

constexpr int kMostCaseBlocks = 3;

// Loads of the channel's own blocks after whole base data: the channel
// takes each block that fits its member and keeps the member otherwise,
// and LoadChannel answers true throughout (only the base can fail a load).
struct BlockCase {
    const char* name;
    CaseBlock blocks[kMostCaseBlocks];
    int blockCount;
    bool materialLoaded;
    bool factorLoaded;
    bool alphaLoaded;
    Journal journal;  // after the base data's
    // The one error the loader records; tag null when none.
    const char* errorTag;
    std::uint32_t errorSize;
    std::uint32_t errorWidth;
};
extern const BlockCase kBlockCases[];
extern const int kBlockCaseCount;

// Damaged base data in place of the channel's own, followed by whole
// "MATV", "MATF" and "MADA" blocks: LoadChannel answers false, asks for no
// tag of the channel's own, and nothing of the channel changes.
struct BaseDamageCase {
    const char* name;
    CaseBlock base[2];
    int baseCount;
    Journal journal;
};
extern const BaseDamageCase kBaseDamageCases[];
extern const int kBaseDamageCaseCount;

// ---- Signalling NaNs ----

// The paths on which the channel only moves a value through memory, so that
// a signalling NaN (SignallingBits(i): quiet bit clear, payload i + 1, each
// distinct) keeps every bit in every build, the 32-bit ones included, where
// a float copy through the x87 unit would quiet it. After each, the floats
// named are compared as bits.
enum class SignallingPath {
    // SetInternalMaterialValue(n, SignallingBits(n)) for n 0..11: each
    // number's stored value.
    kStoredValues,
    // SetMaterialStruct(diffuse 0..2, emissive 3..5, specular 6..8, power
    // 9): the material's colours and power.
    kMaterialStruct,
    // The three vector inputs hold 0..2, 3..5 and 6..8; the first
    // evaluation copies them into Diffuse, Emissive and Specular.
    kVectorInputs,
    // Slot 4 empty and alphaDiffuse 9: the evaluation copies it into Diffuse a.
    kStoredAlpha,
    // The stored values 0..11, Diffuse a 12 and Emissive a 13 into a copy
    // made by the copy constructor, and into another channel by assignment.
    kCopy,
    kAssignment,
    // The 17 floats of the material 0..16, alphaDiffuse 17 and
    // textureBlendFactor 18 saved, then loaded into another channel.
    kSaveAndLoad,
    // The stored values 0..11 answered by GetInternalMaterialValue, and by
    // GetMaterialValue with slot 1 empty: a float returned by value. On
    // 32-bit x86 it comes back in an x87 register, whose load quiets it;
    // there, and only there, the quiet NaN of the same payload is allowed
    // (ReturnedBitsAllowed).
    kReturnedValues,
};
// Whether bits, returned by value for SignallingBits(i), are what this build may answer.
inline bool ReturnedBitsAllowed(std::uint32_t bits, std::uint32_t expected) {
#if defined(__i386__) || defined(_M_IX86)
    return bits == expected || bits == (expected | 0x00400000u);
#else
    return bits == expected;
#endif
}
struct SignallingCase {
    const char* name;
    SignallingPath path;
};
extern const SignallingCase kSignallingCases[];
extern const int kSignallingCaseCount;
constexpr std::uint32_t SignallingBits(int i) {
    return 0x7FA00000u + static_cast<std::uint32_t>(i) + 1u;
}

// ---- Virtual dispatch ----

// The channel's own operations reach the others through its table: a class
// that replaces them sees these calls (its own journal: "Name(number, value)").
enum class DispatchStart {
    kSetMaterial,
    kGetMaterial,
    kSetNewMaterial,
    kSetMaterialValue,
    kGetMaterialValue
};
struct DispatchCase {
    const char* name;
    DispatchStart start;
    Journal calls;
};
extern const DispatchCase kDispatchCases[];
extern const int kDispatchCaseCount;
// The material SetNewMaterial is given in its case: DistinctMaterial() with
// these colours.
extern const float kDispatchDiffuse[4];
extern const float kDispatchEmissive[4];
extern const float kDispatchSpecular[4];

}  // namespace behaviour
