// Construction: what InitDLL asks of the host and leaves in the channel; and
// set-up (OneTimeInitialize): the defaults written into the inputs present,
// and the channel's own stored values left as they were.

#include <cstring>

#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"

namespace behaviour {

// The calls of interest happen while the channel is being made, so the journal cannot be started
// on a finished bench as in the other checks. The maker starts it, and this check stops it.
void CheckConstructionCalls(BenchMaker& maker, Expectations& expect, bool graphicsChannel) {
    Bench* bench = maker.MakeJournallingConstruction(graphicsChannel ? BenchHost::kDevice
                                                                     : BenchHost::kNoGraphics);
    if (expect.Expect(bench != nullptr && bench->channel != nullptr, "no bench could be made")) {
        // Stopped before anything else is asked of the bench, so that only construction is
        // compared.
        bench->StopJournal();
        ExpectJournal(expect, *bench,
                      graphicsChannel ? kConstructionWithGraphics : kConstructionWithoutGraphics);
        const GraphicsChannel* graphics = bench->channel->graphics;
        if (graphicsChannel) {
            // Being non-null is not enough: the pointer must be the one the bench's host gave out.
            expect.Expect(graphics != nullptr && graphics == bench->graphics,
                          "graphics is not the host's answer");
            expect.Expect(bench->MessageCount() == 0, "a message was shown");
        } else {
            // Without a graphics channel construction still succeeds; the channel keeps a null
            // pointer and the user is told once.
            expect.Expect(graphics == nullptr, "graphics is not null");
            expect.Expect(bench->MessageCount() == 1, "the message was not shown exactly once");
            expect.Expect(std::strcmp(bench->LastMessage(), kNoGraphicsMessage) == 0,
                          TextLine().Add("the message was \"").Add(bench->LastMessage()).Add("\""));
        }
    }
    // Outside the condition, because a bench may exist whose channel does not. Deleting null does
    // nothing.
    delete bench;
}

// Looks at what construction left behind, with and without a graphics channel; the values expected
// are the same in both cases.
void CheckConstructedValues(BenchMaker& maker, Expectations& expect, bool graphicsChannel) {
    WithBench(
        maker, expect, graphicsChannel ? BenchHost::kDevice : BenchHost::kNoGraphics,
        [&](Bench& bench) {
            const Mev_DX8_MaterialChannel& channel = *bench.channel;
            expect.Expect(
                SameBytes(&channel.material, kConstructedMaterial, sizeof kConstructedMaterial),
                "the material is not zero with a white ambient");
            // Compared as bytes, since -0.0 would pass a float comparison with zero.
            expect.Expect(SameBytes(&channel.textureBlendFactor, &kConstructedStoredFloats[0], 4) &&
                              SameBytes(&channel.alphaDiffuse, &kConstructedStoredFloats[1], 4),
                          "the stored floats are not +0.0 bit for bit");
            expect.Expect(
                std::strcmp(bench.channel->ChannelName(), "DX8 Material") == 0,
                TextLine().Add("the channel is named ").Add(bench.channel->ChannelName()));
            // The same six slots account for the 24 bytes of LINK in a save.
            expect.Expect(bench.channel->ChildCreationCount() == 6,
                          "it declares other than six slots");
            // One record, field by field as the host reads it.
            const ChildCreation* record = bench.channel->ChildDeclaration(4);
            // The null test has to stay first: the conditions after it read through record and are
            // skipped when it fails.
            expect.Expect(record != nullptr && std::strcmp(record->childType.name, "Value") == 0 &&
                              SameGuid(record->childType.typeGuid, kValueChannelGuid) &&
                              SameGuid(record->childType.kindGuid, kOnesGuid) &&
                              record->childType.hostValue2 == 50 && record->slotIndex == 4 &&
                              record->slotFlag1 == 0 && record->slotFlag2 == 1 &&
                              std::strcmp(record->displayName, "Alpha Diffuse") == 0 &&
                              SameGuid(record->slotGuid, GUID_NULL) && record->slotValue2 == 1,
                          "the record of slot 4 is not the declared one");
        });
}

// Set-up may write to the inputs but not to the channel's own members. The case says which slots
// are filled, and its journal says what may be called with just those present.
void CheckSetUp(BenchMaker& maker, Expectations& expect, const SetUpCase& setUp) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        EmptySlots(bench, setUp.filledSlots);
        // The inputs are prepared before StartJournal, so the journal compared below holds only
        // what OneTimeInitialize does.
        bench.diffuse->Hold({9.0f, 9.0f, 9.0f});
        bench.power->Hold(9.0f);
        // Values construction does not give, so that a reset to them shows.
        Mev_DX8_MaterialChannel& channel = *bench.channel;
        channel.material = DistinctMaterial();
        channel.alphaDiffuse = kStoredAlphaDiffuse;
        channel.textureBlendFactor = kStoredTextureBlendFactor;
        // A copy, not a reference, as the material itself is what set-up might change.
        const D3DMATERIAL8 before = channel.material;
        bench.StartJournal();
        channel.OneTimeInitialize();
        bench.StopJournal();
        ExpectJournal(expect, bench, setUp.journal);
        // Compared with the distinct values given above, so falling back to the constructed zeros
        // and white ambient would fail here.
        expect.Expect(SameBytes(&channel.material, &before, sizeof before), "the material changed");
        expect.Expect(SameBytes(&channel.alphaDiffuse, &kStoredAlphaDiffuse, 4) &&
                          SameBytes(&channel.textureBlendFactor, &kStoredTextureBlendFactor, 4),
                      "alphaDiffuse or textureBlendFactor changed");
    });
}

// A filled slot does not prove that its input is of the right kind. Set-up has to leave both
// inputs alone here, although neither slot is empty.
void CheckSetUpWithInputsOfAnotherKind(BenchMaker& maker, Expectations& expect) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        // A "Value" in the vector slot 0 and a "Value Vector" in the value slot 3.
        bench.channel->LinkChild(0, bench.power);
        // The two inputs have now changed places, while bench.power and bench.diffuse still name
        // the same objects as before.
        bench.channel->LinkChild(3, bench.diffuse);
        // Both hold 5 when set-up starts, and the checks at the end expect 5 again, so a default
        // written to either one shows unless it is 5 itself.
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
