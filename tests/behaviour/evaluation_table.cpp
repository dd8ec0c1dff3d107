// Evaluation: what CallChannel reads from the inputs, writes into the
// material and hands to the graphics channel and the device.

#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

namespace {

const char* const kFirst[] = {
    "CheckRenderCount",
    "GetChild(0)",
    "Diffuse.GetChannelType",
    "Diffuse.GetVector",
    "GetChild(4)",
    "Alpha Diffuse.GetChannelType",
    "Alpha Diffuse.GetValue",
    "GetChild(1)",
    "Emmisive.GetChannelType",
    "Emmisive.GetVector",
    "GetChild(2)",
    "Specular.GetChannelType",
    "Specular.GetVector",
    "GetChild(3)",
    "Power.GetChannelType",
    "Power.GetValue",
    "GetDevice",
    "SetRenderState(29, 1)",
    "GetDevice",
    "SetMaterial",
    "GetChild(5)",
    "Texture Blend Factor.GetChannelType",
    "Texture Blend Factor.GetValue",
    "SetRenderState(60, 0x7F000000)",
};

const char* const kLater[] = {
    "CheckRenderCount",
    "GetChild(3)",
    "Power.GetChannelType",
    "Power.GetValue",
    "GetDevice",
    "SetRenderState(29, 1)",
    "GetDevice",
    "SetMaterial",
    "GetChild(5)",
    "Texture Blend Factor.GetChannelType",
    "Texture Blend Factor.GetValue",
    "SetRenderState(60, 0xFF000000)",
};

// Without a device the evaluation stops after the reads (and, with a
// graphics channel, its one request for a device).
const char* const kGraphicsWithoutDevice[] = {
    "CheckRenderCount",       "GetChild(0)", "Diffuse.GetChannelType",
    "Diffuse.GetVector",      "GetChild(4)", "Alpha Diffuse.GetChannelType",
    "Alpha Diffuse.GetValue", "GetChild(1)", "Emmisive.GetChannelType",
    "Emmisive.GetVector",     "GetChild(2)", "Specular.GetChannelType",
    "Specular.GetVector",     "GetChild(3)", "Power.GetChannelType",
    "Power.GetValue",         "GetDevice",
};

const char* const kNoGraphicsChannel[] = {
    "CheckRenderCount",       "GetChild(0)", "Diffuse.GetChannelType",
    "Diffuse.GetVector",      "GetChild(4)", "Alpha Diffuse.GetChannelType",
    "Alpha Diffuse.GetValue", "GetChild(1)", "Emmisive.GetChannelType",
    "Emmisive.GetVector",     "GetChild(2)", "Specular.GetChannelType",
    "Specular.GetVector",     "GetChild(3)", "Power.GetChannelType",
    "Power.GetValue",
};

constexpr std::uint32_t kQuietNaN = 0x7FC00000u;
constexpr std::uint32_t kNegativeQuietNaN = 0xFFC00000u;
constexpr std::uint32_t kInfinity = 0x7F800000u;
constexpr std::uint32_t kNegativeInfinity = 0xFF800000u;
constexpr std::uint32_t kNegativeZero = 0x80000000u;

}  // namespace

const InputValues kEvaluationInputs = {
    {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 12.0f, 0.25f, 0.5f,
};

const Journal kFirstEvaluation = JournalOf(kFirst);

// Diffuse with the alpha input's value, the white ambient construction left,
// specular and emissive with alpha 0, the power.
const float kFirstEvaluationMaterial[17] = {
    0.1f, 0.2f, 0.3f, 0.25f, 1.0f, 1.0f, 1.0f, 0.0f,  0.7f,
    0.8f, 0.9f, 0.0f, 0.4f,  0.5f, 0.6f, 0.0f, 12.0f,
};

const InputValues kLaterInputs = {
    {9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f}, {0.0f, 0.0f, 0.0f}, 30.0f, 9.0f, 1.0f,
};

const Journal kLaterEvaluation = JournalOf(kLater);

const NoDeviceCase kNoDeviceCases[] = {
    {"GraphicsWithoutDevice", true, JournalOf(kGraphicsWithoutDevice)},
    {"NoGraphicsChannel", false, JournalOf(kNoGraphicsChannel)},
};
const int kNoDeviceCaseCount = sizeof kNoDeviceCases / sizeof kNoDeviceCases[0];

const float kStoredEvaluationAlpha = 0.75f;
const float kStoredEvaluationFactor = 0.25f;

const GUID kOtherInputType = {
    0x0F0F0F0F, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

const StoredEvaluationCase kStoredEvaluationCases[] = {
    // Only the diffuse alpha follows a stored value; the factor 0.25 gives 63.
    {"NoInputs",
     0x00u,
     false,
     InputRecords::kAsMade,
     {100, 101, 102, 0.75f, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
     0x3F000000u,
     {nullptr, nullptr}},
    {"NoSpecularInput",
     0x3Bu,
     false,
     InputRecords::kAsMade,
     {0.1f, 0.2f, 0.3f, 0.25f, 104, 105, 106, 107, 108, 109, 110, 111, 0.4f, 0.5f, 0.6f, 0.0f,
      12.0f},
     0x7F000000u,
     {"Specular.GetChannelType", nullptr}},
    // The alpha input is read without the diffuse one.
    {"NoDiffuseInput",
     0x3Eu,
     false,
     InputRecords::kAsMade,
     {100, 101, 102, 0.25f, 104, 105, 106, 107, 0.7f, 0.8f, 0.9f, 0.0f, 0.4f, 0.5f, 0.6f, 0.0f,
      12.0f},
     0x7F000000u,
     {"Diffuse.GetChannelType", nullptr}},
    {"InputsOfAnotherKind",
     0x3Fu,
     true,
     InputRecords::kAsMade,
     {100, 101, 102, 0.25f, 104, 105, 106, 107, 0.7f, 0.8f, 0.9f, 0.0f, 0.4f, 0.5f, 0.6f, 0.0f,
      116},
     0x7F000000u,
     {"Power.GetVector", "Emmisive.GetValue"}},
    // Every input read: the kind, not the type, is what counts.
    {"InputsUnderAnotherType",
     0x3Fu,
     false,
     InputRecords::kOtherType,
     {0.1f, 0.2f, 0.3f, 0.25f, 104, 105, 106, 107, 0.7f, 0.8f, 0.9f, 0.0f, 0.4f, 0.5f, 0.6f, 0.0f,
      12.0f},
     0x7F000000u,
     {nullptr, nullptr}},
    // No input read, though each is of its slot's class and type.
    {"InputsWhoseRecordNamesAnotherKind",
     0x3Fu,
     false,
     InputRecords::kOtherKind,
     {100, 101, 102, 0.75f, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
     0x3F000000u,
     {"Diffuse.GetVector", "Power.GetValue"}},
};
const int kStoredEvaluationCaseCount =
    sizeof kStoredEvaluationCases / sizeof kStoredEvaluationCases[0];

const SecondRequestCase kSecondRequestWithoutDevice = {2, false, 1u, 0x7F000000u};

const AnotherDeviceCase kSecondRequestAnotherDevice = {2, 0, 1};

// NaN, -0 and the subnormals among them: only an ordered "greater than zero"
// switches specular on.
const SpecularCase kSpecularCases[] = {
    {"Black", {0, 0, 0}, 0},
    {"OneSmallPositive", {0xBF800000u, 0, 0x3A83126Fu}, 1},  // -1, 0, 0.001
    {"AllNaN", {kQuietNaN, kQuietNaN, kQuietNaN}, 0},
    {"NegativeNaNs", {kNegativeQuietNaN, kNegativeQuietNaN, kNegativeQuietNaN}, 0},
    {"NegativeZeroAndNegative", {kNegativeZero, 0, 0xC0A00000u}, 0},  // -0, 0, -5
    {"AllNegativeZero", {kNegativeZero, kNegativeZero, kNegativeZero}, 0},
    {"NaNBesidePositive", {kQuietNaN, 0x3F000000u, 0}, 1},  // NaN, 0.5, 0
    {"SmallestSubnormal", {0x00000001u, 0, 0}, 1},
    {"LargestSubnormalInBlue", {0, 0, 0x007FFFFFu}, 1},
    {"NegativeSubnormals", {0x80000001u, 0x807FFFFFu, kNegativeZero}, 0},
    {"Infinity", {0, 0, kInfinity}, 1},
    {"NegativeInfinity", {kNegativeInfinity, 0, 0}, 0},
};
const int kSpecularCaseCount = sizeof kSpecularCases / sizeof kSpecularCases[0];

// {name, factor, exact byte, single-precision byte}
const FactorCase kFactorCases[] = {
    {"Zero", 0x00000000u, 0, 0},
    {"NegativeZero", kNegativeZero, 0, 0},
    {"Quarter", 0x3E800000u, 63, 63},      // 63.75
    {"Half", 0x3F000000u, 127, 127},       // 127.5
    {"AlmostOne", 0x3F7FBE77u, 254, 254},  // 0.999: 254.745
    {"One", 0x3F800000u, 255, 255},
    {"OneAndAHalf", 0x3FC00000u, 126, 126},  // 382.5: 382 & 0xFF
    {"Two", 0x40000000u, 254, 254},          // 510
    {"SmallNegative", 0xBA83126Fu, 0, 0},    // -0.255 truncates to 0
    {"MinusHalf", 0xBF000000u, 129, 129},    // -127 & 0xFF
    {"MinusOne", 0xBF800000u, 1, 1},         // -255 & 0xFF
    {"SmallestSubnormal", 0x00000001u, 0, 0},
    {"NaN", kQuietNaN, 0, 0},
    {"Infinity", kInfinity, 0, 0},
    {"NegativeInfinity", kNegativeInfinity, 0, 0},
    {"LargestFloat", 0x7F7FFFFFu, 0, 0},  // beyond the 64-bit range
    {"MinusLargestFloat", 0xFF7FFFFFu, 0, 0},
    {"TwoToThe55", 0x5B000000u, 0, 0},        // 255 * 2^55, within range, low byte 0
    {"OneMillion", 0x49742400u, 0xC0, 0xC0},  // 255000000 & 0xFF
    // Past 2^31, where a 32-bit conversion no longer holds the product.
    {"SixteenMillionAndTwo", 0x4B800001u, 0xFE, 0x00},       // 4278190590; single 4278190592
    {"MinusSixteenMillionAndTwo", 0xCB800001u, 0x02, 0x00},  // -4278190590 & 0xFF
    // Where the single-precision product rounds up to the next integer.
    {"SingleRoundsUpTo257", 0x3F810101u, 0x00, 0x01},         // 256.99999988: 256 or 257
    {"SingleRoundsUpTo289", 0x3F911111u, 0x20, 0x21},         // 288.9999...: 288 or 289
    {"SingleRoundsUpTo966", 0x40727272u, 0xC5, 0xC6},         // 965.9999...: 965 or 966
    {"SingleRoundsDownToMinus257", 0xBF810101u, 0x00, 0xFF},  // -256.99999988: -256 or -257
};
const int kFactorCaseCount = sizeof kFactorCases / sizeof kFactorCases[0];

const SignallingCase kSignallingCases[] = {
    {"StoredValues", SignallingPath::kStoredValues},
    {"MaterialStruct", SignallingPath::kMaterialStruct},
    {"VectorInputs", SignallingPath::kVectorInputs},
    {"StoredAlpha", SignallingPath::kStoredAlpha},
    {"Copy", SignallingPath::kCopy},
    {"Assignment", SignallingPath::kAssignment},
    {"SaveAndLoad", SignallingPath::kSaveAndLoad},
    {"ReturnedValues", SignallingPath::kReturnedValues},
};
const int kSignallingCaseCount = sizeof kSignallingCases / sizeof kSignallingCases[0];

}  // namespace behaviour
