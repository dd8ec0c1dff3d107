// The channel's own operations reach the others through its table: a class
// that replaces them (behaviour::ReplacingChannel) is reached from the
// channel's own code. A direct call would pass every other check.

#include <cstring>

#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"
#include "tests/behaviour/replacing_channel.h"

namespace behaviour {

namespace {

// DistinctMaterial() with the dispatch table's colours.
D3DMATERIAL8 DispatchArgument() {
    D3DMATERIAL8 argument = DistinctMaterial();
    // These colours are binary fractions such as 0.125 and 1.375, which a float holds exactly, so
    // the journal lines can spell them without rounding.
    std::memcpy(&argument.Diffuse, kDispatchDiffuse, sizeof argument.Diffuse);
    std::memcpy(&argument.Emissive, kDispatchEmissive, sizeof argument.Emissive);
    std::memcpy(&argument.Specular, kDispatchSpecular, sizeof argument.Specular);
    return argument;
}

}  // namespace

// Runs one operation on a channel whose replacements note their calls, then compares those notes
// with the table line by line, in order. What the operation answered or left in the material shows
// in addition that the channel's own version did not run.
void CheckDispatch(BenchMaker& maker, Expectations& expect, const DispatchCase& dispatch) {
    const D3DMATERIAL8 argument = DispatchArgument();
    // The bench's host is the current one the derived channel is made against.
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Mev_DX8_MaterialChannel* derived = bench.MakeReplacing();
        if (!expect.Expect(derived != nullptr, "no derived channel could be made")) {
            return;
        }
        const float answer = bench.RunReplacing(dispatch.start, argument);
        // Declared outside the loop because the check after it needs to know how far the
        // comparison got.
        int i = 0;
        for (; i < dispatch.calls.count; ++i) {
            const char* noted = bench.ReplacingNoted(i);
            if (!expect.Expect(noted != nullptr && std::strcmp(noted, dispatch.calls.lines[i]) == 0,
                               TextLine()
                                   .Add("call ")
                                   .AddInt(i)
                                   .Add(": expected ")
                                   .Add(dispatch.calls.lines[i])
                                   .Add(", got ")
                                   .Add(noted != nullptr ? noted : "(nothing)"))) {
                // Leaving here keeps i below the count, so the check for a surplus call passes and
                // one wrong call is not reported twice.
                break;
            }
        }
        expect.Expect(i < dispatch.calls.count || bench.ReplacingNoted(i) == nullptr,
                      TextLine().Add("a call more: ").Add(bench.ReplacingNoted(i)));
        switch (dispatch.start) {
            case DispatchStart::kSetMaterial: break;
            case DispatchStart::kGetMaterial:
                expect.Expect(answer == ReplacingChannel::kPowerOfTheReplacement,
                              "GetMaterial did not answer what the replaced CallChannel left");
                break;
            case DispatchStart::kSetNewMaterial:
                // SetNewMaterial hands on 20 for number 9, while the argument's power is
                // DistinctMaterial's 116. The material must still hold 116, since the replacement
                // stands where the channel's own SetMaterialValue would store the 20.
                expect.Expect(derived->material.Power == argument.Power,
                              "the power for number 9 reached the channel's own SetMaterialValue");
                break;
            case DispatchStart::kSetMaterialValue:
                // Number 4 is the green of the emissive colour. The call passes 0.5, so a zero
                // here means that only the replacement received it.
                expect.Expect(derived->material.Emissive.g == 0.0f,
                              "the channel's own SetInternalMaterialValue wrote the material");
                break;
            case DispatchStart::kGetMaterialValue:
                // The 7 is the number asked for, so the sum shows both that the replacement
                // answered and that it was given the right number.
                expect.Expect(answer == ReplacingChannel::kAnswerOfTheReplacement + 7.0f,
                              "GetMaterialValue did not answer the replacement's");
                break;
        }
    });
}

}  // namespace behaviour
