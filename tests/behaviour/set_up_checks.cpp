// Set-up (OneTimeInitialize): the defaults written into the inputs present,
// and the channel's own stored values left as they were.

#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"

namespace behaviour {

void CheckSetUp(BenchMaker& maker, Expectations& expect, const SetUpCase& setUp) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        EmptySlots(bench, setUp.filledSlots);
        bench.diffuse->Hold({9.0f, 9.0f, 9.0f});
        bench.power->Hold(9.0f);
        // Values construction does not give, so that a reset to them shows.
        Mev_DX8_MaterialChannel& channel = *bench.channel;
        channel.material = DistinctMaterial();
        channel.alphaDiffuse = kStoredAlphaDiffuse;
        channel.textureBlendFactor = kStoredTextureBlendFactor;
        const D3DMATERIAL8 before = channel.material;
        bench.StartJournal();
        channel.OneTimeInitialize();
        bench.StopJournal();
        ExpectJournal(expect, bench, setUp.journal);
        expect.Expect(SameBytes(&channel.material, &before, sizeof before), "the material changed");
        expect.Expect(SameBytes(&channel.alphaDiffuse, &kStoredAlphaDiffuse, 4) &&
                          SameBytes(&channel.textureBlendFactor, &kStoredTextureBlendFactor, 4),
                      "alphaDiffuse or textureBlendFactor changed");
    });
}

void CheckSetUpWithInputsOfAnotherKind(BenchMaker& maker, Expectations& expect) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        // A "Value" in the vector slot 0 and a "Value Vector" in the value slot 3.
        bench.channel->LinkChild(0, bench.power);
        bench.channel->LinkChild(3, bench.diffuse);
        bench.power->Hold(5.0f);
        bench.diffuse->Hold({5.0f, 5.0f, 5.0f});
        bench.StartJournal();
        bench.channel->OneTimeInitialize();
        bench.StopJournal();
        ExpectJournal(expect, bench, kSetUpWithInputsOfAnotherKind);
        expect.Expect(bench.power->Held() == 5.0f, "the value input in slot 0 was written");
        expect.Expect(bench.diffuse->Held().x == 5.0f, "the vector input in slot 3 was written");
    });
}

}  // namespace behaviour
