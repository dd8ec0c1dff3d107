// The cost of an evaluation of the shipped DLL as the platform's loader binds
// it, for scripts/cost-floor.sh --wine: N evaluations of the module, loaded
// from its file by LoadLibrary and called through the exported class's
// table, against N runs of the two hand-written baselines of
// bench/host_call_baseline.h (the 24 host calls with kind tests, and the 18
// without), all on the MSVC-ABI build's stand-in host library with a
// recording device and no real one. Each side runs in rounds, interleaved, and
// the fastest round of each counts. Prints the time of each and both ratios.
// Exit status 0 when the three sides handed the device the same material and
// render states, 1 when not, 2 on a bad command line or a module that did not
// load.
//
//   loader_cost.exe [MODULE.dll] [--count N]     N evaluations a round, 200000 by default

#include <windows.h>

#include <cstring>
#include <new>

#include "bench/host_call_baseline.h"
#include "channel/material_channel.h"
#include "host/channel_type.h"
#include "hostlib/recording_device.h"
#include "hostlib/text_line.h"
#include "msvc/abihost/abi_host.h"
#include "msvc/runtime/program.h"

namespace {

constexpr int kRounds = 7;

void Print(const TextLine& line) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.Text(), static_cast<DWORD>(line.Length()),
              &written, nullptr);
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "\n", 1, &written, nullptr);
}

// value with three decimals: "1.052".
TextLine& AddFixed3(TextLine& line, double value) {
    const auto thousandths = static_cast<std::int32_t>(value * 1000.0 + 0.5);
    line.AddInt(thousandths / 1000).Add(".");
    const std::int32_t rest = thousandths % 1000;
    if (rest < 100) {
        line.Add("0");
    }
    if (rest < 10) {
        line.Add("0");
    }
    return line.AddInt(rest);
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& rate) {
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(rate.QuadPart);
}

// The next argument after flag as a count, or 0 when it is not one.
long CountOf(const char* text) {
    long value = 0;
    for (; *text >= '0' && *text <= '9' && value < 100000000; ++text) {
        value = value * 10 + (*text - '0');
    }
    return *text == '\0' ? value : 0;
}

struct Sides {
    abihost::CheckHost* host;
    Qor_Channel* channel;
    cost_floor::SlotHolder* slots;
    GraphicsChannel* graphics;
    cost_floor::BaselineState* withKinds;
    cost_floor::BaselineState* without;
};

// Seconds for count runs of side 0 (the module), 1 (24 calls) or 2 (18 calls).
double Round(const Sides& sides, int side, long count) {
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    for (long i = 0; i < count; ++i) {
        sides.host->NextFrame();
        if (side == 0) {
            sides.channel->CallChannel();
        } else if (side == 1) {
            cost_floor::BaselineEvaluation(*sides.slots, *sides.graphics, *sides.withKinds);
        } else {
            cost_floor::BaselineEvaluationWithoutKindTests(*sides.slots, *sides.graphics,
                                                           *sides.without);
        }
    }
    QueryPerformanceCounter(&end);
    LARGE_INTEGER rate;
    QueryPerformanceFrequency(&rate);
    return Seconds(start, end, rate);
}

struct Outcome {
    D3DMATERIAL8 material;
    std::uint32_t specular;
    std::uint32_t factor;
};

// Splits the command line in place: the program's name, then MODULE and --count N.
bool ReadArguments(char* line, const char** module, long* count) {
    char* words[8] = {};
    int n = 0;
    for (char* c = line; *c != '\0' && n < 8;) {
        while (*c == ' ') {
            ++c;
        }
        if (*c == '\0') {
            break;
        }
        const bool quoted = *c == '"';
        c += quoted ? 1 : 0;
        words[n++] = c;
        while (*c != '\0' && (quoted ? *c != '"' : *c != ' ')) {
            ++c;
        }
        if (*c != '\0') {
            *c++ = '\0';
        }
    }
    for (int i = 1; i < n; ++i) {
        if (std::strcmp(words[i], "--count") == 0 && i + 1 < n) {
            *count = CountOf(words[++i]);
            if (*count <= 0) {
                return false;
            }
        } else if (words[i][0] != '-' && *module == nullptr) {
            *module = words[i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int msvc_runtime::ProgramMain() {
    static char line[1024];
    const char* given = GetCommandLineA();
    const std::size_t length = std::strlen(given);
    if (length >= sizeof line) {
        Print(TextLine().Add("error: the command line is longer than 1023 characters"));
        return 2;
    }
    std::memcpy(line, given, length + 1);
    const char* modulePath = nullptr;
    long count = 200000;
    if (!ReadArguments(line, &modulePath, &count)) {
        Print(TextLine().Add("usage: loader_cost.exe [MODULE.dll] [--count N]"));
        return 2;
    }
    if (modulePath == nullptr) {
        modulePath = "376A9C13-8D66-49EC-BAE5-D59BE13BC519.dll";
    }

    auto* host = new (std::nothrow) abihost::CheckHost();
    auto* recorder = new (std::nothrow) hostlib::RecordingDevice(host, nullptr);
    auto* graphics = new (std::nothrow) hostlib::DeviceGraphicsChannel(recorder);
    HMODULE module = LoadLibraryExA(modulePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    FARPROC getType = module != nullptr ? GetProcAddress(module, "GetType") : nullptr;
    FARPROC initDll = module != nullptr ? GetProcAddress(module, "InitDLL") : nullptr;
    if (host == nullptr || recorder == nullptr || graphics == nullptr || getType == nullptr ||
        initDll == nullptr) {
        Print(TextLine()
                  .Add("error: ")
                  .Add(modulePath)
                  .Add(" did not load with GetType and InitDLL, or there was no storage"));
        return 2;
    }
    host->UseGraphics(graphics);
    ChannelType* (*typeOf)() = nullptr;
    Qor_Channel* (*make)() = nullptr;
    std::memcpy(&typeOf, &getType, sizeof getType);
    std::memcpy(&make, &initDll, sizeof initDll);
    Qor_Channel* channel = make();
    auto* slots = new (std::nothrow) cost_floor::SlotHolder();
    auto* inputs = new (std::nothrow) hostlib::HeldVector[3];
    auto* values = new (std::nothrow) hostlib::HeldValue[3];
    if (channel == nullptr || slots == nullptr || inputs == nullptr || values == nullptr) {
        Print(TextLine().Add("error: no channel could be made"));
        return 2;
    }
    channel->SetTypeRecord(*typeOf());
    inputs[0].Hold({0.8f, 0.6f, 0.4f});
    inputs[1].Hold({0.1f, 0.2f, 0.3f});
    inputs[2].Hold({0.5f, 0.0f, 0.25f});
    values[0].Hold(16.0f);
    values[1].Hold(0.75f);
    values[2].Hold(0.5f);
    Qor_Channel* const linked[6] = {&inputs[0], &inputs[1], &inputs[2],
                                    &values[0], &values[1], &values[2]};
    for (int slot = 0; slot < 6; ++slot) {
        channel->LinkChild(slot, linked[slot]);
        slots->LinkChild(slot, linked[slot]);
    }
    // The baselines start from what the channel holds, as its own members.
    const auto& material = *static_cast<Mev_DX8_MaterialChannel*>(channel);
    cost_floor::BaselineState withKinds = {material.material, material.textureBlendFactor,
                                           material.alphaDiffuse};
    cost_floor::BaselineState without = withKinds;
    const Sides sides = {host, channel, slots, graphics, &withKinds, &without};

    // All three hand the device the same material and render states.
    Outcome outcomes[3];
    for (int side = 0; side < 3; ++side) {
        Round(sides, side, 1);
        outcomes[side] = {recorder->LastMaterial(), graphics->LastValue(D3DRS_SPECULARENABLE),
                          graphics->LastValue(D3DRS_TEXTUREFACTOR)};
    }
    for (int side = 1; side < 3; ++side) {
        if (std::memcmp(&outcomes[side].material, &outcomes[0].material, sizeof(D3DMATERIAL8)) !=
                0 ||
            outcomes[side].specular != outcomes[0].specular ||
            outcomes[side].factor != outcomes[0].factor) {
            Print(
                TextLine().Add("error: a baseline handed the device something else than the "
                               "module's evaluation"));
            return 1;
        }
    }

    double best[3] = {1e30, 1e30, 1e30};
    for (int round = 0; round < kRounds; ++round) {
        for (int side = 0; side < 3; ++side) {
            const double seconds = Round(sides, side, count);
            best[side] = seconds < best[side] ? seconds : best[side];
        }
    }
    const char* const names[3] = {
        "evaluations of the module:     ", "the 24 calls with kind tests:  ",
        "the 18 calls:                  "};
    for (int side = 0; side < 3; ++side) {
        TextLine text;
        text.Add(names[side]);
        AddFixed3(text, best[side] * 1e9 / static_cast<double>(count)).Add(" ns each (fastest of ");
        text.AddInt(kRounds).Add(" rounds of ").AddInt(static_cast<std::int32_t>(count)).Add(")");
        Print(text);
    }
    TextLine first;
    first.Add("ratio against the 24 calls with kind tests: ");
    AddFixed3(first, best[0] / best[1]).Add(" (goal at most 1.10)");
    Print(first);
    TextLine second;
    second.Add("ratio against the 18 calls:                 ");
    AddFixed3(second, best[0] / best[2]).Add(" (goal at most 2.00)");
    Print(second);
    return 0;
}
