// Material values by number: the routing to inputs or stored values, and
// setting whole materials. Each runs in the value world: the inputs hold
// kValueInputs, the channel stores DistinctMaterial() with
// kStoredAlphaDiffuse and kStoredTextureBlendFactor.

#include <cstring>

#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"

namespace behaviour {

namespace {

// Prepares the value world before body runs, so no journal started in body records the setup.
// Stored and held values differ for every number (number 0 is 100 stored but 0.1 in its input), so
// an answer shows which source it came from.
template <typename Body>
void WithValueBench(BenchMaker& maker, Expectations& expect, Body body) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Hold(bench, kValueInputs);
        // Written straight to the members, since the setters under test could route these values
        // to the inputs instead.
        bench.channel->material = DistinctMaterial();
        bench.channel->alphaDiffuse = kStoredAlphaDiffuse;
        bench.channel->textureBlendFactor = kStoredTextureBlendFactor;
        body(bench);
    });
}

// Gives, for instance, "GetMaterialValue of number 4 is not the table's". Callers pass it as an
// argument, so the text is built for passing checks too.
TextLine NumberFault(const char* what, int number) {
    return TextLine().Add(what).Add(" of number ").AddInt(number).Add(" is not the table's");
}

// The stored values and what the inputs hold against a table's.
void ExpectState(Expectations& expect, Bench& bench, const float (&material)[17],
                 float alphaDiffuse, float textureBlendFactor, const InputValues& held) {
    const Mev_DX8_MaterialChannel& channel = *bench.channel;
    // The table's 17 floats are compared with the whole struct as bytes, in member order, so even
    // 0 and -0 count as different.
    expect.Expect(SameBytes(&channel.material, material, sizeof(D3DMATERIAL8)),
                  "the stored material is not the table's");
    expect.Expect(channel.alphaDiffuse == alphaDiffuse, "alphaDiffuse is not the table's");
    expect.Expect(channel.textureBlendFactor == textureBlendFactor,
                  "textureBlendFactor is not the table's");
    const InputValues now = Held(bench);
    expect.Expect(SameBytes(&now, &held, sizeof now), "the inputs do not hold the table's values");
}

}  // namespace

// Exact float comparison is right here: the values are only moved, never calculated. Number 3 must
// answer 0.4 from the emissive input, not the stored 112.
void CheckValuesFromInputs(BenchMaker& maker, Expectations& expect) {
    WithValueBench(maker, expect, [&](Bench& bench) {
        for (int number = 0; number < 12; ++number) {
            expect.Expect(bench.channel->GetMaterialValue(number) == kValuesFromInputs[number],
                          NumberFault("GetMaterialValue", number));
        }
    });
}

// Reads the same numbers past the inputs. Number 3 must give 112, Emissive r, and not 103, the
// Diffuse a that sits fourth in the struct.
void CheckStoredValues(BenchMaker& maker, Expectations& expect) {
    WithValueBench(maker, expect, [&](Bench& bench) {
        for (int number = 0; number < 12; ++number) {
            expect.Expect(bench.channel->GetInternalMaterialValue(number) == kStoredValues[number],
                          NumberFault("GetInternalMaterialValue", number));
        }
    });
}

// Number 4 is component 1 of the emissive input (4 = 3 * 1 + 1), so the journal must end in
// SetComponent(1, 0.5) on that input.
void CheckRoutedSet(BenchMaker& maker, Expectations& expect) {
    WithValueBench(maker, expect, [&](Bench& bench) {
        bench.StartJournal();
        bench.channel->SetMaterialValue(kRoutedNumber, kRoutedValue);
        // Stopped before the getter below, whose own calls would otherwise join the list compared
        // with kRoutedSet.
        bench.StopJournal();
        ExpectJournal(expect, bench, kRoutedSet);
        const D3DMATERIAL8 distinct = DistinctMaterial();
        expect.Expect(SameBytes(&bench.channel->material, &distinct, sizeof distinct),
                      "the stored material changed");
        expect.Expect(bench.channel->GetMaterialValue(kRoutedNumber) == kRoutedValue,
                      "the input does not answer the value set");
    });
}

// Puts the scalar power input in slot 0, where a colour vector belongs. Numbers 0 to 2 must then
// be set in and read from the stored material, leaving both the power input and the unlinked
// diffuse input as they were.
void CheckValuesThroughAnotherKind(BenchMaker& maker, Expectations& expect) {
    const AnotherKindCase& given = kValuesThroughAnotherKind;
    WithValueBench(maker, expect, [&](Bench& bench) {
        Mev_DX8_MaterialChannel& channel = *bench.channel;
        channel.LinkChild(given.slot, bench.power);
        bench.StartJournal();
        // Setter and getter both run while the journal is on, so the loop over its lines covers
        // the calls of either.
        for (int number = 0; number < 3; ++number) {
            channel.SetMaterialValue(number, given.values[number]);
            expect.Expect(channel.GetMaterialValue(number) == given.values[number],
                          NumberFault("GetMaterialValue", number));
        }
        bench.StopJournal();
        expect.Expect(SameBytes(&channel.material, given.material, sizeof(D3DMATERIAL8)),
                      "the stored material is not the table's");
        // Read after the journal has stopped, so that looking at the inputs cannot add lines to
        // it.
        const InputValues held = Held(bench);
        expect.Expect(SameBytes(&held, &kValueInputs, sizeof held),
                      "the inputs do not hold the table's values");
        for (int i = 0; i < bench.JournalCount(); ++i) {
            const char* line = bench.JournalLine(i);
            // Lines of other objects, such as slot lookups, pass. A line starting with "Power."
            // must be exactly "Power.GetChannelType": the input may be asked what it is, but not
            // for its value.
            expect.Expect(!StartsWith(line, given.input) || std::strcmp(line, given.onlyCall) == 0,
                          TextLine().Add("the input of another kind was asked: ").Add(line));
        }
    });
}

// Takes a number outside 0 to 11, such as -1 or 12. Setters must ignore it and getters answer 0,
// all without a host call.
void CheckBadNumber(BenchMaker& maker, Expectations& expect, int number) {
    WithValueBench(maker, expect, [&](Bench& bench) {
        Mev_DX8_MaterialChannel& channel = *bench.channel;
        bench.StartJournal();
        // 5 matches no stored or held value of this world, so a stray write would show.
        channel.SetMaterialValue(number, 5.0f);
        channel.SetInternalMaterialValue(number, 5.0f);
        expect.Expect(channel.GetMaterialValue(number) == 0.0f &&
                          channel.GetInternalMaterialValue(number) == 0.0f,
                      "it does not read as 0");
        bench.StopJournal();
        const D3DMATERIAL8 distinct = DistinctMaterial();
        expect.Expect(SameBytes(&channel.material, &distinct, sizeof distinct) &&
                          channel.alphaDiffuse == kStoredAlphaDiffuse &&
                          channel.textureBlendFactor == kStoredTextureBlendFactor,
                      "a stored value changed");
        expect.Expect(bench.JournalCount() == 0, "it took a host call");
    });
}

void CheckSettingANumber(BenchMaker& maker, Expectations& expect, const ValueSetCase& set) {
    WithValueBench(maker, expect, [&](Bench& bench) {
        Mev_DX8_MaterialChannel& channel = *bench.channel;
        // filledSlots is a mask of the slots that stay linked: 0x3D is binary 111101, so only slot
        // 1 is emptied, while 0x3F keeps all six.
        EmptySlots(bench, set.filledSlots);
        // In the refusing case, number 7 set to 0.5 lands in the stored Specular g, while the
        // getter still answers the input's 0.8.
        bench.specular->RefuseComponents(set.refusingSpecular);
        bench.StartJournal();
        if (set.internal) {
            channel.SetInternalMaterialValue(set.number, set.value);
        } else {
            channel.SetMaterialValue(set.number, set.value);
        }
        bench.StopJournal();
        // Binds only kNone cases; for the others the first half is already true.
        expect.Expect(set.calls != SetCalls::kNone || bench.JournalCount() == 0,
                      "the setter took a host call");
        // Binds only kSlotLookupsOnly cases, where a slot may be looked up but no input called.
        for (int i = 0; i < bench.JournalCount(); ++i) {
            expect.Expect(set.calls != SetCalls::kSlotLookupsOnly ||
                              StartsWith(bench.JournalLine(i), "GetChild("),
                          TextLine().Add("an input was asked: ").Add(bench.JournalLine(i)));
        }
        // Must come before the inputs are refilled below, which would wipe out what the setter fed
        // them.
        ExpectState(expect, bench, set.material, set.alphaDiffuse, set.textureBlendFactor,
                    set.held);
        // Refilling the inputs separates the two sources. In "NoEmissiveInputDiffuseRed" the set
        // left 0.75 in both places; now the input says 0.1, so an answer of 0.75 must be the
        // stored one. In "ScalarNumberToItsInput" the answer returns to the input's 0.35.
        Hold(bench, kValueInputs);
        expect.Expect(channel.GetMaterialValue(set.number) == set.answer,
                      NumberFault("GetMaterialValue", set.number));
    });
}

// Hands over 200 to 216, so each float shows where it went. With all inputs linked the material
// keeps power 216 while the power input gets 20, and Ambient becomes 1, 1, 1, 0 whatever was
// given.
void CheckSettingANewMaterial(BenchMaker& maker, Expectations& expect,
                              const NewMaterialCase& given) {
    D3DMATERIAL8 argument;
    std::memcpy(&argument, kNewMaterialArgument, sizeof argument);
    WithValueBench(maker, expect, [&](Bench& bench) {
        // A mask of 0 unlinks every input, but the bench still has them, so ExpectState can check
        // that they were not fed.
        EmptySlots(bench, given.filledSlots);
        bench.channel->SetNewMaterial(argument);
        ExpectState(expect, bench, given.material, given.alphaDiffuse, given.textureBlendFactor,
                    given.held);
    });
}

// Every input stays linked, yet the call must write the material alone: power becomes 5 there
// while the power input still holds 12.
void CheckSettingTheMaterialStruct(BenchMaker& maker, Expectations& expect) {
    const MaterialStructCase& given = kMaterialStruct;
    WithValueBench(maker, expect, [&](Bench& bench) {
        bench.StartJournal();
        // Arguments go diffuse, emissive, specular, whereas the expected material lists specular
        // at 8 to 10 and emissive at 12 to 14. The colour alphas are expected as 0.
        bench.channel->SetMaterialStruct({given.diffuse[0], given.diffuse[1], given.diffuse[2]},
                                         {given.emissive[0], given.emissive[1], given.emissive[2]},
                                         {given.specular[0], given.specular[1], given.specular[2]},
                                         given.power);
        bench.StopJournal();
        expect.Expect(bench.JournalCount() == 0, "it took a host call");
        ExpectState(expect, bench, given.material, kStoredAlphaDiffuse, kStoredTextureBlendFactor,
                    kValueInputs);
    });
}

}  // namespace behaviour
