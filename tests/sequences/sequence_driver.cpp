// The sequence driver: drives the module through seeded random sequences of
// operations, the way a host may call it, and prints one line for every
// thing it observes: each call an input, the graphics channel, the devices,
// the saver and the loader receive (the host library's journal), each value
// returned, the stored values and what the inputs and the devices hold after
// each operation, the bytes saved and what a load answered. The same source
// is built in every build (native, GNU Windows, MSVC ABI) on the host
// library core and without the C++ standard library, so that the outputs of
// the three can be compared line by line (tests/sequences/compare_sequences.cpp).
//
//   sequence_driver [--seed S] [--count N] [--length L]
//   sequence_driver --replay WORD,WORD,... [--replay ...]
//
// Every operation is one 64-bit word, from which it draws its kind and its
// values: a sequence replays from its words alone, and a sequence with words
// left out is still a sequence, which is how a difference is shrunk.

#include <cstdint>
#include <cstring>
#include <new>

#include "channel/material_channel.h"
#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "hostlib/call_journal.h"
#include "hostlib/dependency_list.h"
#include "hostlib/graphics_channel.h"
#include "hostlib/host_object.h"
#include "hostlib/recording_device.h"
#include "hostlib/type_records.h"
#include "hostlib/value_inputs.h"
#include "plugin/entry_points.h"
#include "plugin/module_guids.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#if defined(_MSC_VER)
// Chooses the entry point at the end of the program: with it defined, msvc_runtime::ProgramMain
// splits the command line itself, and without it an ordinary main receives the arguments. Both
// hand them to RunDriver, so what follows is the same in either build.
#define DRIVER_OWN_ENTRY 1
#include "msvc/runtime/program.h"
#include "tests/abi_check/command_line.h"
#endif

namespace {

// ---- Output: whole lines, through one buffer ----

class Output {
public:
    Output() : length_(0) {}
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // A null pointer prints nothing, as an empty text does. The reference returned lets a line be
    // built in one chain, and the line stays open until End or EndUnlessSame closes it.
    Output& Add(const char* text) {
        for (; text != nullptr && *text != '\0'; ++text) {
            Char(*text);
        }
        return *this;
    }
    // Prints the lowest hexadecimal digits, the highest of them first, and drops what lies above
    // them: Hex(0x1AB, 2) gives AB. The first shift is 4 * (digits - 1), so digits may be at most
    // 8 for a 32-bit value.
    Output& Hex(std::uint32_t value, int digits) {
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = digits - 1; i >= 0; --i) {
            Char(kDigits[(value >> (4 * i)) & 0xFu]);
        }
        return *this;
    }
    Output& Word(std::uint64_t word) {
        return Hex(static_cast<std::uint32_t>(word >> 32), 8)
            .Hex(static_cast<std::uint32_t>(word), 8);
    }
    // The sign is taken off in unsigned arithmetic, because negating the smallest int would
    // overflow: for -2147483648 the magnitude is 0x80000000, and 0 minus that is 0x80000000 again,
    // printed as 2147483648 after the minus sign. Those are ten digits, the most the array has to
    // hold.
    Output& Int(std::int32_t value) {
        std::uint32_t magnitude = static_cast<std::uint32_t>(value);
        if (value < 0) {
            Char('-');
            magnitude = 0 - magnitude;
        }
        char digits[10];
        int count = 0;
        // The digits come out lowest first and are printed from the end back: 305 is stored as 5,
        // 0, 3. The test stands after the body so that zero still gives one digit.
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0) {
            Char(digits[--count]);
        }
        return *this;
    }
    void End() { Char('\n'); }

    // A line that is printed only when it differs from the last one printed
    // under the same memo: Begin, the line's parts, then EndUnlessSame.
    struct Memo {
        std::size_t length = 0;
        char text[2048];
    };
    void Begin() {
        // EndUnlessSame compares the line where it lies in the buffer, so no flush may happen
        // between the two calls. Emptying the buffer here when fewer than 2048 bytes are left
        // guarantees that for a line of up to 2048 bytes, its line end included.
        if (sizeof buffer_ - length_ < sizeof(Memo::text)) {
            Flush();
        }
        begun_ = length_;
    }
    void EndUnlessSame(Memo& memo) {
        // The line end is part of what is compared and remembered, so a printed line has a size of
        // at least 1 and a fresh memo, whose length is 0, matches none. The first line under a
        // memo is therefore printed.
        Char('\n');
        const std::size_t size = length_ - begun_;
        if (size == memo.length && std::memcmp(memo.text, buffer_ + begun_, size) == 0) {
            // Moving the end back to where the line began takes it out of the output again, which
            // works because nothing of it has been written yet.
            length_ = begun_;
            return;
        }
        // The memo keeps its own copy, as the buffer may be flushed and filled again before the
        // next comparison. A line too long for the memo is still printed, but the memo keeps the
        // line it had before.
        if (size <= sizeof memo.text) {
            std::memcpy(memo.text, buffer_ + begun_, size);
            memo.length = size;
        }
    }

    void Flush() {
        // The system may take fewer bytes than it is offered, so the loop goes on from the first
        // byte not yet written. When a write fails or takes nothing, the loop ends and the rest of
        // the buffer is dropped, since Char and Begin count on finding the buffer empty
        // afterwards.
        std::size_t written = 0;
        while (written < length_) {
#if defined(_WIN32)
            DWORD done = 0;
            if (WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buffer_ + written,
                          static_cast<DWORD>(length_ - written), &done, nullptr) == 0 ||
                done == 0) {
                break;
            }
#else
            const ssize_t done = write(1, buffer_ + written, length_ - written);
            if (done <= 0) {
                break;
            }
#endif
            written += static_cast<std::size_t>(done);
        }
        length_ = 0;
    }

private:
    void Char(char c) {
        // The buffer is emptied before the character that would not fit, so length_ never passes
        // its end. A line may thus be split between two writes, which a reader of the whole stream
        // does not notice.
        if (length_ == sizeof buffer_) {
            Flush();
        }
        buffer_[length_++] = c;
    }

    std::size_t length_;
    std::size_t begun_ = 0;
    char buffer_[1 << 16];
};

// Where all the printing code below writes. RunDriver sets it before DriverMain runs and clears it
// before the Output is deleted, so nothing may print outside that span.
Output* out = nullptr;

// Copying the bytes is the defined way to see a float's bits in C++. Values are printed this way
// because a decimal form would hide the sign of a zero and the payload of a NaN.
std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOf(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- The operations' random numbers: splitmix64 ----

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state only moves on by a constant, and the mixing below works on a copy. Unsigned
        // arithmetic wraps modulo 2^64 by definition, so the same seed gives the same numbers in
        // every build.
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1 (n > 0). 32-bit arithmetic only: the MSVC-ABI build has no
    // helpers for 64-bit division.
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() >> 32) % n; }
    // True about once in n, and it takes one number from the stream whatever the answer. A draw
    // added or removed anywhere shifts the ones after it from the same word, and so changes what a
    // replayed word does.
    bool Chance(std::uint32_t n) { return Below(n) == 0; }

private:
    std::uint64_t state_;
};

// ---- Values biased to the edges ----

constexpr std::uint32_t kSign = 0x80000000u;
constexpr std::uint32_t kQuietBit = 0x00400000u;

// Exponent bits all set, quiet bit clear and something left below it: 0x7F800001 qualifies,
// 0x7FC00001 is already quiet, and 0x7F800000 is infinity. The sign does not matter. The comparer
// has the same test and allows a difference on its answer, so the two must stay alike.
bool IsSignallingNaN(std::uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & kQuietBit) == 0 &&
           (bits & 0x003FFFFFu) != 0;
}

// The largest float whose product with 255 is at most target (a positive
// integer below 2^64): found by exact comparisons, as the product of a float
// and 255 is exact in double (and in the x87 unit's wider format), so that
// every build finds the same float.
std::uint32_t FloatTimes255AtMost(double target, float start) {
    // For positive floats, adding 1 to the bits gives the next larger float, so the loops walk one
    // float at a time and start must lie close to the answer. For target 1, 1/255 rounds to
    // 0x3B808081, whose product with 255 is just above 1; the first loop steps down to 0x3B808080,
    // and the second stays there because the next float is too large again.
    std::uint32_t bits = BitsOf(start);
    while (bits > 0 && static_cast<double>(FloatOf(bits)) * 255.0 > target) {
        --bits;
    }
    while (static_cast<double>(FloatOf(bits + 1)) * 255.0 <= target) {
        ++bits;
    }
    return bits;
}

// Draws the sign first, then one class of value, then a value within it. The answer is a bit
// pattern and not a float, so that callers can print it and copy it into a structure without
// passing a NaN through a floating-point register.
std::uint32_t DrawBits(Random& random) {
    const std::uint32_t sign = random.Chance(2) ? kSign : 0u;
    switch (random.Below(16)) {
        case 0: return sign;  // +-0
        case 1:               // subnormals, the smallest and the largest among them
            switch (random.Below(3)) {
                case 0: return sign | 1u;
                case 1: return sign | 0x007FFFFFu;
                default: return sign | (1u + random.Below(0x007FFFFFu));
            }
        case 2: return sign | 0x7F800000u;                                     // infinities
        case 3: return sign | (random.Chance(2) ? 0x7F7FFFFFu : 0x7F7FFFFEu);  // the largest floats
        case 4:  // quiet NaNs with payloads
            return sign | 0x7FC00000u | random.Below(0x00400000u);
        case 5:  // signalling NaNs with payloads, the most often
        case 16:
        case 17: return sign | 0x7F800000u | (1u + random.Below(0x003FFFFFu));
        case 6: {  // texture factors about 2^63/255, where the product leaves the 64-bit range
            // The edge comes out as 0x5B008080, the last float whose product with 255 does not
            // pass 2^63. The draw then takes one of seven neighbours, from three floats below it
            // to three above, so both sides are reached.
            const std::uint32_t edge = FloatTimes255AtMost(0x1p63, 0x1p63f / 255.0f);
            return sign | (edge - 3u + random.Below(7));
        }
        case 7: {  // about k/255, where the truncated product changes
            // k runs from 1 to 300, so products beyond 255 are tried too. For k = 255 the float
            // found is 1.0, whose product is exactly 255, while the float just below it truncates
            // to 254. For k = 1 the product first reaches 1 at the float after the one found. Two
            // neighbours on either side cover both cases.
            const std::uint32_t k = 1u + random.Below(300);
            const std::uint32_t at =
                FloatTimes255AtMost(static_cast<double>(k), static_cast<float>(k) / 255.0f);
            return sign | (at - 2u + random.Below(5));
        }
        case 8: {
            static const std::uint32_t kPlain[] = {0x3F800000u, 0x3F000000u, 0x41A00000u,
                                                   0x3E800000u, 0x40000000u, 0x3F7FFFFFu};
            return sign | kPlain[random.Below(sizeof kPlain / sizeof kPlain[0])];
        }
        case 9: return static_cast<std::uint32_t>(random.Next());
        default:  // ordinary values between 1/8 and 4
            return sign | ((0x7Cu + random.Below(5)) << 23) | random.Below(0x00800000u);
    }
}

// A value for a path that carries it in an x87 register on 32-bit x86 (an
// argument the channel hands on, or a float an input returns): there a
// signalling NaN becomes quiet on the way, which is the documented
// difference of that ABI. Such paths are given the quiet NaN with the same
// payload, so that every other observation is compared bit for bit.
std::uint32_t DrawCarried(Random& random) {
    const std::uint32_t bits = DrawBits(random);
    // Setting the one bit keeps sign and payload: 0xFF800001 becomes 0xFFC00001. Every other
    // pattern passes through as drawn.
    return IsSignallingNaN(bits) ? bits | kQuietBit : bits;
}

D3DXVECTOR3 DrawVector(Random& random) {
    // The elements of a braced list are evaluated from left to right, which fixes the draws as x,
    // y, z in every compiler; the arguments of a function call would have no such order. The bits
    // are then copied in whole, so no component is loaded as a float on the way.
    const std::uint32_t bits[3] = {DrawBits(random), DrawBits(random), DrawBits(random)};
    D3DXVECTOR3 vector;
    std::memcpy(&vector, bits, sizeof vector);
    return vector;
}

int DrawNumber(Random& random) {
    // About one number in six lies outside 0 to 11: the nearest on both sides, a few further off
    // and both ends of int. The smallest int is written as a subtraction because 2147483648 is not
    // an int constant that a minus sign could be put before.
    if (random.Chance(6)) {
        static const int kBad[] = {-1, 12, 13, -2147483647 - 1, 2147483647, 100};
        return kBad[random.Below(sizeof kBad / sizeof kBad[0])];
    }
    return static_cast<int>(random.Below(12));
}

// ---- The world: a host, its graphics channel, two devices, the inputs ----

class DriverHost : public HostObject, private JournalSink {
public:
    DriverHost() : journal_(static_cast<JournalSink&>(*this)), graphics_(nullptr) {
        // The class has a journal_ of its own that hides the one it inherits, so the base's
        // pointer must be named in full. It is set before MakeCurrent, so the host already has its
        // journal when it becomes the current one.
        HostObject::journal_ = &journal_;
        MakeCurrent(this);
    }
    ~DriverHost() override = default;

    Qor_Channel* FindChannel(const GUID& type, int index) override {
        // The host knows one channel, the graphics channel at index 0, and answers null for any
        // other type or index. It also answers null while Construct has taken the graphics channel
        // away.
        return SameGuid(type, kGraphicsChannelGuid) && index == 0 ? graphics_ : nullptr;
    }
    void ReceiveDebugMessage(const char* /*text*/) override {}

    void UseGraphics(Qor_Channel* graphics) { graphics_ = graphics; }
    void NextFrame() { ++frameNumber_; }
    CallJournal& Calls() { return journal_; }

private:
    void TakeLine(const TextLine& line) override {
        // A journal line is printed as soon as it arrives, indented under the operation that
        // caused it. The order of the calls is thus part of what the builds are compared on.
        out->Add("  call ").Add(line.Text());
        out->End();
    }

    CallJournal journal_;
    Qor_Channel* graphics_;
};

// How the graphics channel answers GetDevice.
enum DeviceMode : std::uint32_t {
    kDeviceFirst,  // device A, every time
    kNoDevice,     // none
    kThenOther,    // A, then B, A, B...: two requests in a row differ
    kThenNone,     // A, then none, A, none...
    kDeviceModeCount
};

class DriverGraphics : public hostlib::DeviceGraphicsChannel {
public:
    DriverGraphics(IDirect3DDevice8* first, IDirect3DDevice8* second)
        : DeviceGraphicsChannel(first),
          first_(first),
          second_(second),
          mode_(kDeviceFirst),
          requests_(0) {}

    IDirect3DDevice8* GetDevice() override {
        // The device is chosen before the base class answers, so the base hands out and works with
        // the one just set. Requests are counted from 0 in every mode: with kThenNone, requests 0,
        // 1, 2 get A, none, A.
        const bool odd = (requests_++ & 1u) != 0;
        switch (mode_) {
            case kNoDevice: UseDevice(nullptr); break;
            case kThenOther: UseDevice(odd ? second_ : first_); break;
            case kThenNone: UseDevice(odd ? nullptr : first_); break;
            default: UseDevice(first_); break;
        }
        return DeviceGraphicsChannel::GetDevice();
    }
    void Mode(std::uint32_t mode) {
        mode_ = mode;
        // Starting the count again means that the first request after a change of mode is an even
        // one and gets device A, unless the mode is kNoDevice, whatever was requested before.
        requests_ = 0;
    }

private:
    IDirect3DDevice8* first_;
    IDirect3DDevice8* second_;
    std::uint32_t mode_;
    std::uint32_t requests_;
};

// A saver whose writes fail from the failAt-th on (counting from 0; -1: none).
class FailingSaver : public hostlib::BlockSaver {
public:
    FailingSaver(ChannelHost* host, int failAt) : BlockSaver(host), failAt_(failAt), writes_(0) {}
    int WriteTag(const char* tag) override {
        Count();
        return BlockSaver::WriteTag(tag);
    }
    int WriteBlockSize(unsigned long size) override {
        Count();
        return BlockSaver::WriteBlockSize(size);
    }
    int WriteData(const void* data, unsigned long size) override {
        Count();
        return BlockSaver::WriteData(data, size);
    }

private:
    void Count() {
        // Runs before each write reaches the base class. With failAt 2 the writes numbered 0 and 1
        // go through, and the third switches refusing on before it is made; nothing here switches
        // it off again, so the later writes meet it too. The count starts at 0 and so does not
        // meet -1.
        if (writes_++ == failAt_) {
            RefuseWrites(true);
        }
    }
    int failAt_;
    int writes_;
};

constexpr int kSlots = 6;
constexpr int kChannels = 2;
constexpr std::size_t kMostBytes = 1024;

// What a slot can hold: nothing, its kind, the other kind, an input of its
// kind whose type record names another type (the kind is what counts), or
// an input of its class whose record names the other kind.
enum LinkState : std::uint32_t { kAbsent, kOwnKind, kOtherKind, kOtherType, kOtherRecord, kLinks };

// The first three slots take vectors and the last three single values. The rest of the code relies
// on this order through the test slot < 3, so a slot added or moved needs that test changed too.
const char* const kSlotNames[kSlots] = {"Diffuse", "Emmisive",      "Specular",
                                        "Power",   "Alpha Diffuse", "Texture Blend Factor"};

constexpr GUID kForeignTypeGuid = {
    0x0F0F0F0F, 0x1234, 0x5678, {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

struct World {
    World()
        : deviceA(&host),
          deviceB(&host),
          graphics(&deviceA, &deviceB),
          channels{},
          links{},
          savedSize(0),
          saved{},
          printed{} {
        for (int slot = 0; slot < kSlots; ++slot) {
            const bool vector = slot < 3;
            inputs[slot][kAbsent] = nullptr;
            for (std::uint32_t state = kOwnKind; state < kLinks; ++state) {
                // kOtherKind swaps the class itself: slot 0 then holds a HeldValue and slot 3 a
                // HeldVector. The two states after it keep the slot's own class and change one
                // field of the type record, so that record and class can disagree.
                const bool makeVector = state == kOtherKind ? !vector : vector;
                Qor_Channel* input =
                    makeVector ? static_cast<Qor_Channel*>(new (std::nothrow) hostlib::HeldVector())
                               : new (std::nothrow) hostlib::HeldValue();
                if (input == nullptr) {
                    continue;
                }
                input->AssignName(kSlotNames[slot]);
                ChannelType record = input->TypeRecord();
                if (state == kOtherType) {
                    record.typeGuid = kForeignTypeGuid;
                } else if (state == kOtherRecord) {
                    record.kindGuid = vector ? kValueChannelGuid : kValueVectorChannelGuid;
                }
                input->SetTypeRecord(record);
                inputs[slot][state] = input;
            }
        }
        // The journal starts last, when the inputs have their names and records, so that setting
        // up the world is not printed as calls.
        host.UseGraphics(&graphics);
        host.Calls().Start();
    }
    ~World() {
        // The journal is stopped first, so that taking the world down prints nothing. The channels
        // go before the inputs they are linked to, and the members, host and devices included, are
        // destroyed after both.
        host.Calls().Stop();
        for (Mev_DX8_MaterialChannel*& channel : channels) {
            delete channel;
            channel = nullptr;
        }
        for (auto& slot : inputs) {
            for (Qor_Channel*& input : slot) {
                delete input;
                input = nullptr;
            }
        }
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    hostlib::HeldVector* Vector(int slot, std::uint32_t state) {
        // The two conditions cancel out when both hold: slot 0 in state kOtherKind gives false,
        // and slot 4 in that state gives true. This must match how the constructor chose the
        // class, because the cast that follows is not checked. For an absent input the cast gives
        // null, so callers test the answer.
        const bool vector = (slot < 3) != (state == kOtherKind);
        return vector ? static_cast<hostlib::HeldVector*>(inputs[slot][state]) : nullptr;
    }
    hostlib::HeldValue* Value(int slot, std::uint32_t state) {
        const bool vector = (slot < 3) != (state == kOtherKind);
        return vector ? nullptr : static_cast<hostlib::HeldValue*>(inputs[slot][state]);
    }

    DriverHost host;
    hostlib::RecordingDevice deviceA;
    hostlib::RecordingDevice deviceB;
    DriverGraphics graphics;
    Qor_Channel* inputs[kSlots][kLinks];
    Mev_DX8_MaterialChannel* channels[kChannels];
    std::uint32_t links[kChannels][kSlots];
    std::size_t savedSize;
    std::uint8_t saved[kMostBytes];
    // The state lines last printed: each is printed again only when it changed.
    Output::Memo printed[kChannels + 4];
};

// ---- Observations ----

void AddFloats(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        out->Add(" ").Hex(BitsOf(values[i]), 8);
    }
}

void AddMaterial(const D3DMATERIAL8& material) {
    // Four colours of four floats and the power make 17. The assertion also rules out padding, so
    // the copy takes the structure's floats in their order in memory.
    static_assert(sizeof material == 17 * sizeof(float), "17 floats");
    float values[17];
    std::memcpy(values, &material, sizeof values);
    AddFloats(values, 17);
}

// A float the channel returned by value. On 32-bit x86 it comes back in an
// x87 register, whose load quiets a signalling NaN: the comparer allows the
// quiet bit to differ between the 64-bit and the 32-bit builds in such a
// value, marked "r:", and nowhere else.
void PrintReturned(float value) {
    out->Add("  returns r:").Hex(BitsOf(value), 8);
    out->End();
}

void PrintBytes(const char* what, const std::uint8_t* bytes, std::size_t size) {
    out->Add("  ").Add(what).Add(" ").Int(static_cast<std::int32_t>(size)).Add(" ");
    for (std::size_t i = 0; i < size; ++i) {
        out->Hex(bytes[i], 2);
    }
    out->End();
}

// What the host can see of the world after an operation, without calling
// the channel: its stored values, what each input holds, what each device
// and the graphics channel were given.
void PrintState(World& world) {
    // The memos are used up in the order of the lines: one for each of the two channels, one for
    // the inputs, two for the devices and one for the render states. That makes kChannels + 4, so
    // a new kind of line needs another memo in World.
    Output::Memo* memo = world.printed;
    for (int c = 0; c < kChannels; ++c) {
        Mev_DX8_MaterialChannel* channel = world.channels[c];
        out->Begin();
        out->Add("  channel ").Int(c);
        if (channel == nullptr) {
            out->Add(" none");
        } else {
            out->Add(" material");
            AddMaterial(channel->material);
            out->Add(" alpha ").Hex(BitsOf(channel->alphaDiffuse), 8);
            out->Add(" factor ").Hex(BitsOf(channel->textureBlendFactor), 8);
            // Prints a word in place of the pointer, as addresses would differ from build to build
            // and make equal runs look different.
            out->Add(" graphics ")
                .Add(channel->graphics == &world.graphics ? "yes"
                     : channel->graphics == nullptr       ? "none"
                                                          : "OTHER");
            out->Add(" name ").Add(channel->ChannelName());
        }
        out->EndUnlessSame(*memo++);
    }
    out->Begin();
    out->Add("  inputs");
    for (int slot = 0; slot < kSlots; ++slot) {
        // Starts after kAbsent, which holds no input. Vector and Value exclude each other for a
        // given slot and state, so an input adds either three floats or one, and the position of a
        // value in the line tells which input it belongs to.
        for (std::uint32_t state = kOwnKind; state < kLinks; ++state) {
            if (hostlib::HeldVector* vector = world.Vector(slot, state)) {
                const D3DXVECTOR3 held = vector->Held();
                const float values[3] = {held.x, held.y, held.z};
                AddFloats(values, 3);
            } else if (hostlib::HeldValue* value = world.Value(slot, state)) {
                const float held = value->Held();
                AddFloats(&held, 1);
            }
        }
    }
    out->EndUnlessSame(*memo++);
    const hostlib::RecordingDevice* const devices[2] = {&world.deviceA, &world.deviceB};
    for (int d = 0; d < 2; ++d) {
        out->Begin();
        out->Add("  device ").Add(d == 0 ? "A" : "B").Add(" materials ");
        out->Int(static_cast<std::int32_t>(devices[d]->MaterialCount())).Add(" last");
        AddMaterial(devices[d]->LastMaterial());
        out->EndUnlessSame(*memo++);
    }
    const std::uint32_t states[2] = {D3DRS_SPECULARENABLE, D3DRS_TEXTUREFACTOR};
    out->Begin();
    out->Add("  render states");
    for (std::uint32_t state : states) {
        out->Add(" ").Int(static_cast<std::int32_t>(state)).Add(":");
        out->Int(static_cast<std::int32_t>(world.graphics.SetCount(state))).Add("x");
        out->Hex(world.graphics.LastValue(state), 8);
    }
    out->EndUnlessSame(*memo);
}

// ---- The operations ----

void Link(World& world, int c, int slot, std::uint32_t state) {
    world.links[c][slot] = state;
    // The channel must exist: callers construct it or go through ChannelFor first. The world keeps
    // ownership of the input, and for kAbsent the channel is given null.
    world.channels[c]->LinkChild(slot, world.inputs[slot][state]);
}

void Construct(World& world, int c, bool graphics, Random* random) {
    // The old channel goes first and its place is cleared, so that when InitDLL answers null the
    // world shows no channel there instead of a deleted one.
    delete world.channels[c];
    world.channels[c] = nullptr;
    // The graphics channel is taken away only around InitDLL, to show how a channel is made when
    // the host cannot find one. It is put back before the null check, so that both ways out leave
    // the host as it was.
    world.host.UseGraphics(graphics ? &world.graphics : nullptr);
    Qor_Channel* made = InitDLL();
    world.host.UseGraphics(&world.graphics);
    if (made == nullptr) {
        out->Add("  InitDLL answered null");
        out->End();
        return;
    }
    made->SetTypeRecord(*GetType());
    world.channels[c] = static_cast<Mev_DX8_MaterialChannel*>(made);
    for (int slot = 0; slot < kSlots; ++slot) {
        // Without a Random each slot gets an input of its own kind. With one, half the slots draw
        // from all five states, and one of those five is the own kind again, so about three slots
        // in five end with it.
        std::uint32_t state = kOwnKind;
        if (random != nullptr && random->Chance(2)) {
            state = random->Below(kLinks);
        }
        Link(world, c, slot, state);
    }
}

// The channel an operation works on: the first unless it draws the second;
// one made with the graphics channel and every input of its kind when there
// is none yet.
Mev_DX8_MaterialChannel* ChannelFor(World& world, Random& random, int* index) {
    *index = random.Chance(4) ? 1 : 0;
    // Operations that need a channel still work when the words before them were left out. Passing
    // no Random means that making the channel takes no draws, so the operation's own values are
    // the same whether or not the channel existed.
    if (world.channels[*index] == nullptr) {
        out->Add("  (channel ").Int(*index).Add(" made first)");
        out->End();
        Construct(world, *index, true, nullptr);
    }
    return world.channels[*index];
}

void HoldInputs(World& world, Random& random) {
    // The journal is off while the driver itself changes the inputs; the inputs line of PrintState
    // shows the result.
    world.host.Calls().Stop();
    for (int slot = 0; slot < kSlots; ++slot) {
        for (std::uint32_t state = kOwnKind; state < kLinks; ++state) {
            if (!random.Chance(2)) {
                continue;
            }
            if (hostlib::HeldVector* vector = world.Vector(slot, state)) {
                vector->Hold(DrawVector(random));
            } else if (hostlib::HeldValue* value = world.Value(slot, state)) {
                // GetValue answers in a register: see DrawCarried.
                value->Hold(FloatOf(DrawCarried(random)));
            }
        }
    }
    world.host.Calls().Start();
}

// The channel's blocks in a loader, and what it answered.
void Load(World& world, Mev_DX8_MaterialChannel& channel, Random& random) {
    // A saved image has at most kMostBytes bytes, and the 64 more leave room for a block added at
    // the end. When nothing has been saved in this world yet, size is 0 and the load starts from
    // no bytes.
    std::uint8_t bytes[kMostBytes + 64];
    std::size_t size = world.savedSize;
    std::memcpy(bytes, world.saved, size);
    switch (random.Below(7)) {
        case 0: out->Add("  from the bytes saved"); break;
        case 1:
            // The 1 added lets the cut fall anywhere from 0 to the whole size, and also keeps the
            // range above 0 when nothing was saved.
            size = random.Below(static_cast<std::uint32_t>(size) + 1);
            out->Add("  cut to ").Int(static_cast<std::int32_t>(size));
            break;
        case 2: {  // one block repeated at the end
            std::size_t at = 0;
            std::size_t chosen = 0;
            std::uint32_t chosenSize = 0;
            std::uint32_t index = 0;
            const std::uint32_t pick = random.Below(8);
            // A block is a four-byte tag, a four-byte size and that many bytes: one at offset 0
            // with 68 bytes of data is followed by the next at 76. The loop needs a whole header
            // to read, and stops at a size that runs past the end.
            while (at + 8 <= size) {
                std::uint32_t blockSize = 0;
                std::memcpy(&blockSize, bytes + at + 4, 4);
                if (blockSize > size - at - 8) {
                    break;
                }
                // Remembers each block up to number pick, so when there are fewer blocks the last
                // one is taken. With three blocks and pick 6, the third is repeated.
                if (index++ <= pick) {
                    chosen = at;
                    chosenSize = blockSize + 8;
                }
                at += blockSize + 8;
            }
            if (chosenSize != 0 && size + chosenSize <= sizeof bytes) {
                std::memmove(bytes + size, bytes + chosen, chosenSize);
                size += chosenSize;
            }
            out->Add("  the block at ").Int(static_cast<std::int32_t>(chosen)).Add(" repeated");
            break;
        }
        case 3:
        case 4: {  // an unknown block, or one of the channel's of another width
            static const char* const kTags[] = {"ZZZZ", "MATF", "MADA", "MATV"};
            const char* tag = kTags[random.Below(4)];
            const std::uint32_t blockSize = random.Below(72);
            // The block is added only when it fits in whole. After a full image of 1024 bytes
            // there is room for 56 bytes of data, as 1024 + 8 + 56 is 1088. The line below names
            // the block drawn in either case.
            if (size + 8 + blockSize <= sizeof bytes) {
                std::memcpy(bytes + size, tag, 4);
                std::memcpy(bytes + size + 4, &blockSize, 4);
                for (std::uint32_t i = 0; i < blockSize; ++i) {
                    bytes[size + 8 + i] = static_cast<std::uint8_t>(random.Below(256));
                }
                size += 8 + blockSize;
            }
            out->Add("  with a block ")
                .Add(tag)
                .Add(" of ")
                .Int(static_cast<std::int32_t>(blockSize));
            break;
        }
        default:
            // Below needs a range above 0, so an empty image takes the other branch. Otherwise
            // exactly one bit of one byte is flipped, which may hit a tag, a size or the data.
            if (size != 0) {
                const std::uint32_t at = random.Below(static_cast<std::uint32_t>(size));
                bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ (1u << random.Below(8)));
                out->Add("  a bit changed at ").Int(static_cast<std::int32_t>(at));
            } else {
                out->Add("  from nothing");
            }
            break;
    }
    out->End();
    hostlib::BlockLoader* loader = new (std::nothrow) hostlib::BlockLoader(
        bytes, size, *hostlib::KnownBlockWidths(kMaterialChannelGuid), 0, &world.host);
    if (loader == nullptr) {
        return;
    }
    TextLine why;
    // The answer is printed for comparison but does not decide anything: LoadChannel is called in
    // both cases.
    const bool fits = loader->Intact() && loader->AllBlocksFit(&why);
    out->Add("  blocks fit: ").Add(fits ? "yes" : "no");
    out->End();
    // The loader copies only a block that fits, so any bytes may be fed to
    // the channel: what it does with damaged ones is observed too.
    const bool loaded = channel.LoadChannel(*loader, nullptr);
    out->Add("  returns ").Add(loaded ? "true" : "false");
    out->End();
    for (std::size_t i = 0; i < loader->ErrorCount(); ++i) {
        out->Add("  load error ").Add(loader->ErrorAt(i).message.Text());
        out->End();
    }
    delete loader;
}

void Save(World& world, Mev_DX8_MaterialChannel& channel, Random& random) {
    // About one save in three is made to fail, from a write numbered 0 to 15. A number beyond the
    // writes the channel makes leaves the save whole.
    const int failAt = random.Chance(3) ? static_cast<int>(random.Below(16)) : -1;
    out->Add("  writes fail from ").Int(failAt);
    out->End();
    FailingSaver* saver = new (std::nothrow) FailingSaver(&world.host, failAt);
    if (saver == nullptr) {
        return;
    }
    const bool saved = channel.SaveChannel(*saver);
    out->Add("  returns ").Add(saved ? "true" : "false").Add(", saver ").Add(saver->Error());
    out->End();
    PrintBytes("bytes", saver->Bytes(), saver->Size());
    // Replaces the stored image only with an intact one that fits. After a failed save, later
    // loads in this sequence still work from the last image kept.
    if (saver->Intact() && saver->Size() <= kMostBytes) {
        world.savedSize = saver->Size();
        std::memcpy(world.saved, saver->Bytes(), saver->Size());
    }
    delete saver;
}

// A word draws its operation as an index into this list, so adding, removing or moving an entry
// changes what existing words do. kOperationCount must stay last, since it is both the range of
// the draw and the size of the name table.
enum Operation : std::uint32_t {
    kConstruct,
    kOneTimeInitialize,
    kLink,
    kHoldInputs,
    kRefuseComponents,
    kEvaluate,
    kNextFrame,
    kDeviceMode,
    kGetMaterialValue,
    kSetMaterialValue,
    kGetInternalMaterialValue,
    kSetInternalMaterialValue,
    kSetNewMaterial,
    kSetMaterialStruct,
    kGetMaterial,
    kSetMaterial,
    kSave,
    kLoad,
    kCopyConstruct,
    kAssign,
    kDestroy,
    kDependencies,
    kSetEveryInternalValue,
    kOperationCount
};

// Indexed by Operation, so the names must stand in the same order as the enumerators; the compiler
// does not check this. The name is printed before the operation runs, which lets a run that stops
// midway show where.
const char* const kOperationNames[kOperationCount] = {
    "Construct",
    "OneTimeInitialize",
    "Link",
    "HoldInputs",
    "RefuseComponents",
    "CallChannel",
    "NextFrame",
    "DeviceMode",
    "GetMaterialValue",
    "SetMaterialValue",
    "GetInternalMaterialValue",
    "SetInternalMaterialValue",
    "SetNewMaterial",
    "SetMaterialStruct",
    "GetMaterial",
    "SetMaterial",
    "SaveChannel",
    "LoadChannel",
    "CopyConstruct",
    "Assign",
    "Destroy",
    "DoDependencyInit",
    "SetInternalMaterialValue 0..11",
};

// Runs the operation the word stands for.
void Run(World& world, std::uint64_t word) {
    // The word is the only seed, so an operation draws the same kind and starts from the same
    // numbers wherever it stands in a sequence. What it does with them can still depend on the
    // world, such as on the size of the saved image.
    Random random(word);
    const std::uint32_t operation = random.Below(kOperationCount);
    out->Add(kOperationNames[operation]);
    out->End();
    int c = 0;
    switch (operation) {
        case kConstruct: {
            c = random.Chance(4) ? 1 : 0;
            const bool graphics = !random.Chance(3);
            out->Add("  channel ").Int(c).Add(graphics ? " with" : " without").Add(" graphics");
            out->End();
            Construct(world, c, graphics, &random);
            break;
        }
        case kOneTimeInitialize: ChannelFor(world, random, &c)->OneTimeInitialize(); break;
        case kLink: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            (void)channel;
            const int slot = static_cast<int>(random.Below(kSlots));
            const std::uint32_t state = random.Below(kLinks);
            out->Add("  slot ").Int(slot).Add(" state ").Int(static_cast<std::int32_t>(state));
            out->End();
            Link(world, c, slot, state);
            break;
        }
        case kHoldInputs: HoldInputs(world, random); break;
        case kRefuseComponents: {
            const bool refuse = random.Chance(2);
            for (int slot = 0; slot < kSlots; ++slot) {
                for (std::uint32_t state = kOwnKind; state < kLinks; ++state) {
                    if (hostlib::HeldVector* vector = world.Vector(slot, state)) {
                        vector->RefuseComponents(refuse);
                    }
                }
            }
            out->Add(refuse ? "  refusing" : "  taking");
            out->End();
            break;
        }
        case kEvaluate: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            // Half the calls come in a new frame and half in the frame the last operation left, so
            // that repeated calls within one frame are seen as well.
            if (random.Chance(2)) {
                world.host.NextFrame();
                out->Add("  in the next frame");
                out->End();
            }
            channel->CallChannel();
            break;
        }
        case kNextFrame: world.host.NextFrame(); break;
        case kDeviceMode: {
            const std::uint32_t mode = random.Below(kDeviceModeCount);
            out->Add("  mode ").Int(static_cast<std::int32_t>(mode));
            out->End();
            world.graphics.Mode(mode);
            break;
        }
        case kGetMaterialValue: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            const int number = DrawNumber(random);
            out->Add("  number ").Int(number);
            out->End();
            PrintReturned(channel->GetMaterialValue(number));
            break;
        }
        case kGetInternalMaterialValue: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            const int number = DrawNumber(random);
            out->Add("  number ").Int(number);
            out->End();
            PrintReturned(channel->GetInternalMaterialValue(number));
            break;
        }
        case kSetMaterialValue:
        case kSetInternalMaterialValue: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            const int number = DrawNumber(random);
            // SetMaterialValue hands its value on as an argument: see DrawCarried.
            const std::uint32_t bits =
                operation == kSetMaterialValue ? DrawCarried(random) : DrawBits(random);
            out->Add("  number ").Int(number).Add(" value ").Hex(bits, 8);
            out->End();
            if (operation == kSetMaterialValue) {
                channel->SetMaterialValue(number, FloatOf(bits));
            } else {
                channel->SetInternalMaterialValue(number, FloatOf(bits));
            }
            break;
        }
        case kSetNewMaterial: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            // Its colours go on to SetMaterialValue as arguments: see DrawCarried.
            std::uint32_t bits[17];
            for (std::uint32_t& b : bits) {
                b = DrawCarried(random);
            }
            D3DMATERIAL8 material;
            std::memcpy(&material, bits, sizeof material);
            out->Add("  material");
            AddMaterial(material);
            out->End();
            channel->SetNewMaterial(material);
            break;
        }
        case kSetMaterialStruct: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            // Three statements and not three arguments, because the order in which a call
            // evaluates its arguments is left to the compiler, and the builds would then draw
            // different colours from one word.
            const D3DXVECTOR3 diffuse = DrawVector(random);
            const D3DXVECTOR3 emissive = DrawVector(random);
            const D3DXVECTOR3 specular = DrawVector(random);
            const float power = FloatOf(DrawBits(random));
            out->Add("  colours");
            AddFloats(&diffuse.x, 3);
            AddFloats(&emissive.x, 3);
            AddFloats(&specular.x, 3);
            out->Add(" power ").Hex(BitsOf(power), 8);
            out->End();
            channel->SetMaterialStruct(diffuse, emissive, specular, power);
            break;
        }
        case kGetMaterial: {
            // The whole structure is printed without the "r:" mark, so the comparer accepts no
            // difference in it, a quiet bit included.
            const D3DMATERIAL8 material = ChannelFor(world, random, &c)->GetMaterial();
            out->Add("  returns");
            AddMaterial(material);
            out->End();
            break;
        }
        case kSetMaterial: ChannelFor(world, random, &c)->SetMaterial(); break;
        case kSave: Save(world, *ChannelFor(world, random, &c), random); break;
        case kLoad: Load(world, *ChannelFor(world, random, &c), random); break;
        case kCopyConstruct: {
            Mev_DX8_MaterialChannel* source = ChannelFor(world, random, &c);
            Mev_DX8_MaterialChannel* copy = new (std::nothrow) Mev_DX8_MaterialChannel(*source);
            const int other = 1 - c;
            out->Add("  channel ").Int(other).Add(" copies channel ").Int(c);
            out->End();
            // The other channel is replaced by the copy, which the world now owns. If there was no
            // storage, the place becomes null and PrintState prints "none" for it.
            delete world.channels[other];
            world.channels[other] = copy;
            for (int slot = 0; slot < kSlots; ++slot) {
                world.links[other][slot] = world.links[c][slot];
            }
            break;
        }
        case kAssign: {
            Mev_DX8_MaterialChannel* source = ChannelFor(world, random, &c);
            const int other = 1 - c;
            out->Add("  channel ").Int(other).Add(" = channel ").Int(c);
            out->End();
            if (world.channels[other] == nullptr) {
                Construct(world, other, true, &random);
            }
            *world.channels[other] = *source;
            for (int slot = 0; slot < kSlots; ++slot) {
                world.links[other][slot] = world.links[c][slot];
            }
            break;
        }
        case kDestroy:
            c = random.Chance(2) ? 1 : 0;
            out->Add("  channel ").Int(c);
            out->End();
            delete world.channels[c];
            world.channels[c] = nullptr;
            break;
        case kSetEveryInternalValue: {
            Mev_DX8_MaterialChannel* channel = ChannelFor(world, random, &c);
            out->Add("  values");
            for (int number = 0; number < 12; ++number) {
                const std::uint32_t bits = DrawBits(random);
                out->Add(" ").Hex(bits, 8);
                channel->SetInternalMaterialValue(number, FloatOf(bits));
            }
            out->End();
            break;
        }
        // Takes the one operation without a case of its own, kDependencies. A new enumerator
        // without a case would end up here too.
        default: {
            Qor_List list;
            ChannelFor(world, random, &c)->DoDependencyInit(&list);
            out->Add("  noted ").Int(list.Count());
            for (int i = 0; i < list.Count(); ++i) {
                TextLine guid;
                out->Add(" ").Add(AddGuid(guid, list.Type(i)).Text());
            }
            out->End();
            break;
        }
    }
    PrintState(world);
}

void RunSequence(std::uint32_t index, const std::uint64_t* words, std::uint32_t count) {
    out->Add("sequence ").Int(static_cast<std::int32_t>(index));
    out->End();
    // Each sequence gets a new world, so channels, inputs, saved bytes and memos do not carry over
    // from one to the next. The comparer's shrinking depends on this when it runs many candidates
    // in one process.
    World* world = new (std::nothrow) World();
    if (world == nullptr) {
        out->Add("error: no storage for a world");
        out->End();
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // Leaves the line open for Run to add the operation's name. The comparer's WordsOf reads
        // the word back as the third field of a line that starts with "op ", so the fields must
        // keep their places.
        out->Add("op ").Int(static_cast<std::int32_t>(i)).Add(" ").Word(words[i]).Add(" ");
        Run(*world, words[i]);
    }
    delete world;
}

// ---- The command line ----

constexpr std::uint32_t kMostLength = 200;

bool ReadNumber(const char* text, std::uint64_t* value) {
    std::uint64_t result = 0;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        int digit = -1;
        if (*text >= '0' && *text <= '9') {
            digit = *text - '0';
        } else if (base == 16 && *text >= 'a' && *text <= 'f') {
            digit = *text - 'a' + 10;
        } else if (base == 16 && *text >= 'A' && *text <= 'F') {
            digit = *text - 'A' + 10;
        }
        if (digit < 0 || digit >= base) {
            return false;
        }
        // Times ten is made of times eight plus times two, so no 64-bit multiplication is written
        // here.
        result = (base == 16 ? result << 4 : (result << 3) + (result << 1)) +
                 static_cast<std::uint64_t>(digit);
    }
    *value = result;
    return true;
}

// "W,W,W": hexadecimal words. False when one is not.
bool ReadWords(const char* text, std::uint64_t* words, std::uint32_t* count) {
    *count = 0;
    // Room for 16 digits, all that a 64-bit word can have, and the terminator. A seventeenth digit
    // makes the whole list invalid.
    char word[17];
    int length = 0;
    for (;; ++text) {
        if (*text == ',' || *text == '\0') {
            // An item needs at least one digit, so an empty list, "12,,AB" and a comma at the end
            // are refused. So is a word beyond the 200 the caller's array holds.
            if (length == 0 || *count == kMostLength) {
                return false;
            }
            word[length] = '\0';
            std::uint64_t value = 0;
            // ReadNumber reads hexadecimal only after 0x, so the prefix is put before the digits:
            // "1F" becomes "0x1F" and gives 31. A word that already has a prefix is refused,
            // because its x is then read as a digit.
            char prefixed[19] = {'0', 'x'};
            std::memcpy(prefixed + 2, word, static_cast<std::size_t>(length) + 1);
            if (!ReadNumber(prefixed, &value)) {
                return false;
            }
            words[(*count)++] = value;
            length = 0;
            if (*text == '\0') {
                return true;
            }
        } else if (length == 16) {
            return false;
        } else {
            word[length++] = *text;
        }
    }
}

const char kUsage[] =
    "usage: sequence_driver [--seed S] [--count N] [--length L]\n"
    "       sequence_driver --replay WORD,WORD,... [--replay WORD,...]...\n"
    "  --seed S       the seed of the sequences (default 1; decimal or 0x hexadecimal)\n"
    "  --count N      how many sequences (default 100)\n"
    "  --length L     the most operations in a sequence (default 30, at most 200)\n"
    "  --replay LIST  runs one sequence of the operations given as hexadecimal words\n";

int Usage(const char* error, const char* argument) {
    out->Add("error: ").Add(error).Add(" \"").Add(argument).Add("\"");
    out->End();
    out->Add(kUsage);
    return 2;
}

int DriverMain(int argc, const char* const* argv) {
    std::uint64_t seed = 1;
    std::uint64_t count = 100;
    std::uint64_t length = 30;
    // The first pass over the arguments checks the options and counts the replays, and nothing is
    // run until it is through. A wrong option therefore ends the program before the first sequence
    // is printed.
    int replays = 0;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0) {
            out->Add(kUsage);
            return 0;
        }
        std::uint64_t* target = std::strcmp(option, "--seed") == 0     ? &seed
                                : std::strcmp(option, "--count") == 0  ? &count
                                : std::strcmp(option, "--length") == 0 ? &length
                                                                       : nullptr;
        const bool replay = std::strcmp(option, "--replay") == 0;
        if (target == nullptr && !replay) {
            return Usage("unknown option", option);
        }
        if (i + 1 == argc) {
            return Usage("a value must follow", option);
        }
        const char* value = argv[++i];
        if (replay) {
            ++replays;
            continue;
        }
        // The seed may use all 64 bits. The other two must fit in 32 bits, because they are
        // narrowed before use, and length must also be between 1 and 200, as it is the range of a
        // draw and bounds the words array.
        if (!ReadNumber(value, target) || (target != &seed && *target > 0xFFFFFFFFull) ||
            (target == &length && (*target == 0 || *target > kMostLength))) {
            return Usage("not a number in range:", value);
        }
    }
    std::uint64_t words[kMostLength];
    std::uint32_t operations = 0;
    if (replays > 0) {
        std::uint32_t index = 0;
        for (int i = 1; i < argc; ++i) {
            // Options other than --replay are skipped with their values, so seed, count and length
            // have no effect on a replay. The first pass made sure that a value follows each
            // option.
            if (std::strcmp(argv[i], "--replay") != 0) {
                ++i;
                continue;
            }
            std::uint32_t wordCount = 0;
            if (!ReadWords(argv[++i], words, &wordCount)) {
                // A list is parsed just before it runs, so lists before a wrong one have already
                // been printed. The exit status 2 and the missing last line tell the comparer that
                // the run was not whole.
                return Usage("not a list of at most 200 hexadecimal words:", argv[i]);
            }
            RunSequence(index++, words, wordCount);
            operations += wordCount;
        }
    } else {
        // One generator gives the lengths and the words of all sequences in turn, so a later
        // sequence depends on those drawn before it. To repeat one alone, its printed words are
        // replayed.
        Random sequences(seed);
        for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(count); ++index) {
            // The length varies from 1 to the limit: with the default 30, Below gives 0 to 29 and
            // the sequence has 1 to 30 operations.
            const std::uint32_t wordCount = 1 + sequences.Below(static_cast<std::uint32_t>(length));
            for (std::uint32_t i = 0; i < wordCount; ++i) {
                words[i] = sequences.Next();
            }
            RunSequence(index, words, wordCount);
            operations += wordCount;
        }
    }
    // The comparer takes a line starting with "done: " as the sign of a whole run and does not
    // compare it, so this must stay the last line and keep its beginning.
    out->Add("done: ").Int(replays > 0 ? replays : static_cast<std::int32_t>(count));
    out->Add(" sequences, ").Int(static_cast<std::int32_t>(operations)).Add(" operations");
    out->End();
    return 0;
}

int RunDriver(int argc, const char* const* argv) {
    // The object holds a 65536-byte buffer and is made on the heap. Without it nothing can be
    // printed, so the exit status 3 is the only report.
    Output* output = new (std::nothrow) Output();
    if (output == nullptr) {
        return 3;
    }
    out = output;
    const int status = DriverMain(argc, argv);
    out = nullptr;
    // Deleting the Output writes what is still in the buffer, the last line among it, so it must
    // happen before the status is returned.
    delete output;
    return status;
}

}  // namespace

#if defined(DRIVER_OWN_ENTRY)
// The MSVC-ABI build has no C runtime to split the command line for main.
int msvc_runtime::ProgramMain() {
    const abi_check::CommandLine line(GetCommandLineA());
    const char* arguments[64];
    int count = 0;
    for (int i = 0; i < line.Count() && count < 64; ++i) {
        arguments[count++] = line.Argument(i);
    }
    return RunDriver(count, arguments);
}
#else
int main(int argc, char** argv) { return RunDriver(argc, argv); }
#endif
