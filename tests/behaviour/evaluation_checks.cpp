// Evaluation: what CallChannel, SetMaterial and GetMaterial read from the
// inputs, write into the material and hand to the graphics channel and the
// device.

#include <cstring>
#include <new>

#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/check_support.h"

namespace behaviour {

namespace {

// The material's 17 floats, Diffuse r .. Power, against values.
bool IsMaterial(const D3DMATERIAL8& material, const float (&values)[17]) {
    // The struct's order is diffuse, ambient, specular, emissive, power, so the tables list
    // specular before emissive although the input slots have them the other way round. Bytes are
    // compared, not floats: 0 and -0 count as different.
    return SameBytes(&material, values, sizeof material);
}

// The device's render state, where the bench can read it, against expected.
void ExpectOnDevice(Expectations& expect, Bench& bench, D3DRENDERSTATETYPE state, const char* name,
                    std::uint32_t expected) {
    std::uint32_t onDevice = 0;
    // Where the bench cannot read the state back, nothing is judged, and the caller's check on the
    // graphics channel stands alone.
    if (bench.DeviceRenderState(state, &onDevice)) {
        TextLine what;
        what.Add("on the device: ").Add(Number(name, onDevice, expected).Text());
        expect.Expect(onDevice == expected, what);
    }
}

// Answers its device to the first request only.
class DeviceOnFirstRequest : public hostlib::DeviceGraphicsChannel {
public:
    explicit DeviceOnFirstRequest(IDirect3DDevice8* device)
        : hostlib::DeviceGraphicsChannel(device) {}
    IDirect3DDevice8* GetDevice() override {
        // The counter rises on refused requests too, so a test can tell one request from two.
        // Every request after the first gets null.
        return requests++ == 0 ? hostlib::DeviceGraphicsChannel::GetDevice() : nullptr;
    }
    int requests = 0;
};

// Answers one device to the first request and another to the second.
class AnotherDeviceOnSecondRequest : public hostlib::DeviceGraphicsChannel {
public:
    AnotherDeviceOnSecondRequest(IDirect3DDevice8* first, IDirect3DDevice8* second)
        : hostlib::DeviceGraphicsChannel(first), first_(first), second_(second) {}
    IDirect3DDevice8* GetDevice() override {
        // The base class is switched to the chosen device before it is asked, so its own GetDevice
        // still does the answering. A third request would get the second device again.
        UseDevice(requests++ == 0 ? first_ : second_);
        return hostlib::DeviceGraphicsChannel::GetDevice();
    }
    int requests = 0;

private:
    // Both devices are only borrowed; whoever made them deletes them.
    IDirect3DDevice8* first_;
    IDirect3DDevice8* second_;
};

TextLine Requests(int requests) {
    return TextLine().Add("the device was asked for ").AddInt(requests).Add(" times");
}

// The answer of one path against the case's two bytes and the choice so far.
void JudgeFactor(Expectations& expect, FactorChoice& choice, const FactorCase& factorCase,
                 std::uint32_t colour, const char* path) {
    TextLine line;
    line.Add(path).Add(", D3DRS_TEXTUREFACTOR 0x").AddHex(colour, 8);
    // The factor belongs in the top byte alone, as in 0x7F000000 for 0.5. The message is built on
    // a copy, so that line stays a clean start for the verdict's text below.
    expect.Expect((colour & 0x00FFFFFFu) == 0, TextLine(line).Add(": bits below the alpha byte"));
    // The choice is carried from case to case. Most rows accept one byte for both ways of
    // multiplying and settle nothing; 16777218 does, as 255 times it ends in 0xFE exactly but in
    // 0x00 once rounded to single precision. Needing the exact product in one place and the
    // rounded one in another gives kMixed.
    const FactorChoice::Verdict verdict = choice.Take(factorCase, colour >> 24, path);
    if (verdict == FactorChoice::Verdict::kMixed) {
        line.Add(": only the exact product explains ")
            .Add(choice.ExactCase())
            .Add(" (")
            .Add(choice.ExactPath())
            .Add("), only the single-precision one ")
            .Add(choice.SingleCase())
            .Add(" (")
            .Add(choice.SinglePath())
            .Add(")");
    } else {
        line.Add(", expected alpha 0x")
            .AddHex(factorCase.alphaByte, 2)
            .Add(" or 0x")
            .AddHex(factorCase.singleAlphaByte, 2);
    }
    expect.Expect(verdict == FactorChoice::Verdict::kAgrees, line);
}

}  // namespace

// Checks a frame's first call, which reads all six inputs. The same 17 floats must turn up in the
// channel, in what the recorder was handed and, where it can be read, in the device itself.
void CheckFirstEvaluation(BenchMaker& maker, Expectations& expect) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        const D3DMATERIAL8 cleared = {};
        // With zeros on the device beforehand, a material left from earlier cannot pass for the
        // one this call should send.
        bench.PresetDeviceMaterial(cleared);
        // Started only after the inputs are filled and the device is preset, so the journal
        // compared below is that of the evaluation alone.
        bench.StartJournal();
        bench.channel->CallChannel();
        ExpectJournal(expect, bench, kFirstEvaluation);
        expect.Expect(IsMaterial(bench.channel->material, kFirstEvaluationMaterial),
                      "the channel's material is not the one the inputs give");
        expect.Expect(IsMaterial(bench.recorder->LastMaterial(), kFirstEvaluationMaterial),
                      "the material the device was given is not the one the inputs give");
        D3DMATERIAL8 onDevice = {};
        if (bench.DeviceMaterial(&onDevice)) {
            expect.Expect(IsMaterial(onDevice, kFirstEvaluationMaterial),
                          "the device's material is not the one the inputs give");
        }
    });
}

// Within one frame the colours and the diffuse alpha are read once, but the power and the texture
// factor on every call. The second call must therefore ignore the new colours, and the first call
// of the next frame must take them up.
void CheckLaterEvaluation(BenchMaker& maker, Expectations& expect) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        bench.channel->CallChannel();
        // Taken after the first call, so it holds the first inputs' colours; only the power may
        // move, from 12 to 30. The later specular input is black, yet the journal still expects
        // specular switched on, because the stored 0.7, 0.8, 0.9 decide.
        D3DMATERIAL8 expected = bench.channel->material;
        expected.Power = kLaterInputs.power;
        Hold(bench, kLaterInputs);
        bench.StartJournal();
        bench.channel->CallChannel();
        ExpectJournal(expect, bench, kLaterEvaluation);
        expect.Expect(SameBytes(&bench.channel->material, &expected, sizeof expected),
                      "more than the power changed in the frame's second call");
        bench.NextFrame();
        bench.channel->CallChannel();
        // The red goes from 0.1 to 9 here, which the call before the frame change must not have
        // done.
        expect.Expect(bench.channel->material.Diffuse.r == kLaterInputs.diffuse[0],
                      "the next frame's first call did not read the inputs again");
    });
}

namespace {

BenchHost HostOf(const NoDeviceCase& noDevice) {
    // The two hosts differ in the journal by one GetDevice: a graphics channel can be asked for
    // its device even if it has none, while a missing one cannot be asked.
    return noDevice.graphicsChannel ? BenchHost::kNoDevice : BenchHost::kNoGraphics;
}

}  // namespace

void CheckWithoutADevice(BenchMaker& maker, Expectations& expect, const NoDeviceCase& noDevice) {
    WithBench(maker, expect, HostOf(noDevice), [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        bench.StartJournal();
        bench.channel->CallChannel();
        ExpectJournal(expect, bench, noDevice.journal);
        expect.Expect(IsMaterial(bench.channel->material, kFirstEvaluationMaterial),
                      "the material was not updated");
        // There is no graphics channel to question in the NoGraphicsChannel case. In the other
        // one, both counts must be zero, since the evaluation ends at the refused device.
        if (bench.graphics != nullptr) {
            expect.Expect(bench.graphics->SetCount(D3DRS_SPECULARENABLE) == 0 &&
                              bench.graphics->SetCount(D3DRS_TEXTUREFACTOR) == 0,
                          "a render state was set without a device");
        }
        // The host is told only when the graphics channel itself is missing; a channel without a
        // device is passed over silently.
        const int messages = noDevice.graphicsChannel ? 0 : 1;
        expect.Expect(bench.MessageCount() == messages, TextLine()
                                                            .Add("the host was shown ")
                                                            .AddInt(bench.MessageCount())
                                                            .Add(" messages, expected ")
                                                            .AddInt(messages));
    });
}

void CheckGetMaterialWithoutADevice(BenchMaker& maker, Expectations& expect,
                                    const NoDeviceCase& noDevice) {
    WithBench(maker, expect, HostOf(noDevice), [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        bench.StartJournal();
        // A 68-byte record returned by value, through the hidden pointer.
        const D3DMATERIAL8 answered = bench.channel->GetMaterial();
        // The journal is the one CallChannel must give in the same case, so GetMaterial has to run
        // a whole evaluation before it answers.
        ExpectJournal(expect, bench, noDevice.journal);
        expect.Expect(IsMaterial(answered, kFirstEvaluationMaterial),
                      "GetMaterial did not answer the material the inputs give");
        expect.Expect(SameBytes(&bench.channel->material, &answered, sizeof answered),
                      "GetMaterial answered another material than the channel holds");
    });
}

// Checks what stays in force when an input is absent, of another kind, or described by another
// type record. Whatever is not read must keep the value stored beforehand, and whatever is read
// must replace it.
void CheckFromStoredValues(BenchMaker& maker, Expectations& expect,
                           const StoredEvaluationCase& stored) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        // Each bit of the mask stands for a slot. 0x3B has bit 2 clear, for example, which leaves
        // the specular slot empty and the other five filled.
        EmptySlots(bench, stored.filledSlots);
        // A value input goes where a vector is expected and a vector input where a value is.
        // Neither may be read: the diffuse colour stays 100, 101, 102 and the power stays 116.
        if (stored.otherKinds) {
            bench.channel->LinkChild(0, bench.power);
            bench.channel->LinkChild(3, bench.emissive);
        }
        // The array follows the slot numbers, because the loop passes its index to RecordUnder as
        // the slot.
        Qor_Channel* const inputs[6] = {bench.diffuse,      bench.emissive,
                                        bench.specular,     bench.power,
                                        bench.alphaDiffuse, bench.textureBlendFactor};
        for (int slot = 0; slot < 6; ++slot) {
            if (!expect.Expect(inputs[slot]->SetTypeRecord(
                                   RecordUnder(stored.records, slot, inputs[slot]->TypeRecord())),
                               "no storage for an input's type record")) {
                return;
            }
        }
        // Each float is different and far from the inputs' values, so a field that was wrongly
        // written or wrongly kept can be told by its number.
        bench.channel->material = DistinctMaterial();
        // The stored alpha ends up in the diffuse alpha when slot 4 is not read. The stored factor
        // 0.25 gives 63.75, cut to 63, hence 0x3F000000.
        bench.channel->alphaDiffuse = kStoredEvaluationAlpha;
        bench.channel->textureBlendFactor = kStoredEvaluationFactor;
        bench.StartJournal();
        bench.channel->CallChannel();
        bench.StopJournal();
        expect.Expect(IsMaterial(bench.channel->material, stored.material),
                      "the material is not the table's");
        const std::uint32_t factor = bench.graphics->LastValue(D3DRS_TEXTUREFACTOR);
        expect.Expect(factor == stored.textureFactor,
                      Number("D3DRS_TEXTUREFACTOR", factor, stored.textureFactor));
        // Unused places in the row are null and pass.
        for (const char* unasked : stored.unasked) {
            expect.Expect(unasked == nullptr || !JournalHolds(bench, unasked),
                          TextLine().Add("the journal holds ").Add(unasked));
        }
    });
}

// A graphics channel whose device goes away between the two requests of one
// evaluation: nothing is called through the missing device, and the render
// states, which go through the graphics channel, are still set.
void CheckSecondRequestWithoutDevice(BenchMaker& maker, Expectations& expect) {
    const SecondRequestCase& expected = kSecondRequestWithoutDevice;
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        DeviceOnFirstRequest* graphics = new (std::nothrow) DeviceOnFirstRequest(bench.recorder);
        if (!expect.Expect(graphics != nullptr, "no graphics channel")) {
            return;
        }
        const D3DMATERIAL8 cleared = {};
        bench.PresetDeviceMaterial(cleared);
        // Counted as a difference, so materials the recorder received earlier do not matter.
        const unsigned materialsBefore = bench.recorder->MaterialCount();
        bench.channel->graphics = graphics;
        bench.channel->CallChannel();
        // The bench's own graphics channel is put back before the temporary one is deleted, or the
        // channel would be left with a dangling pointer.
        bench.channel->graphics = bench.graphics;
        expect.Expect(graphics->requests == expected.requests, Requests(graphics->requests));
        // Both sides are yes or no, so a material that was sent against the table and one that was
        // held back against it fail alike.
        expect.Expect((bench.recorder->MaterialCount() != materialsBefore) == expected.materialSent,
                      "the material was handed on where the table says not, or the reverse");
        D3DMATERIAL8 onDevice = {};
        if (bench.DeviceMaterial(&onDevice)) {
            // Still the preset zeros means nothing was sent, hence the unequal sign: the two
            // answers must be opposites.
            expect.Expect(SameBytes(&onDevice, &cleared, sizeof cleared) != expected.materialSent,
                          "the device's material is not what the table says");
        }
        expect.Expect(graphics->SetCount(D3DRS_SPECULARENABLE) == 1 &&
                          graphics->LastValue(D3DRS_SPECULARENABLE) == expected.specularEnabled,
                      "D3DRS_SPECULARENABLE was not set once to the table's value");
        expect.Expect(graphics->SetCount(D3DRS_TEXTUREFACTOR) == 1 &&
                          graphics->LastValue(D3DRS_TEXTUREFACTOR) == expected.textureFactor,
                      Number("D3DRS_TEXTUREFACTOR", graphics->LastValue(D3DRS_TEXTUREFACTOR),
                             expected.textureFactor));
        delete graphics;
    });
}

// The material goes to the device the second request answered, the one
// asked right before the call.
void CheckSecondRequestAnotherDevice(BenchMaker& maker, Expectations& expect) {
    const AnotherDeviceCase& expected = kSecondRequestAnotherDevice;
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        Hold(bench, kEvaluationInputs);
        hostlib::RecordingDevice* second = new (std::nothrow) hostlib::RecordingDevice(bench.host);
        // The second device is needed to build this channel, so if either allocation fails the
        // pointer is null, the check below reports it, and the two deletes at the end still work,
        // as deleting null does nothing.
        AnotherDeviceOnSecondRequest* graphics =
            second != nullptr ? new (std::nothrow)
                                    AnotherDeviceOnSecondRequest(bench.recorder, second)
                              : nullptr;
        if (expect.Expect(graphics != nullptr, "no graphics channel")) {
            const unsigned firstBefore = bench.recorder->MaterialCount();
            bench.channel->graphics = graphics;
            bench.channel->CallChannel();
            bench.channel->graphics = bench.graphics;
            const unsigned toFirst = bench.recorder->MaterialCount() - firstBefore;
            expect.Expect(graphics->requests == expected.requests, Requests(graphics->requests));
            // The table wants two requests, no material for the first device and one for the
            // second. An evaluation that kept the first answer for the SetMaterial call would show
            // up as one and none.
            expect.Expect(toFirst == expected.materialsToFirst &&
                              second->MaterialCount() == expected.materialsToSecond,
                          TextLine()
                              .Add("materials to the first device ")
                              .AddInt(static_cast<std::int32_t>(toFirst))
                              .Add(", to the second ")
                              .AddInt(static_cast<std::int32_t>(second->MaterialCount())));
        }
        // The graphics channel goes first, as it still points to the second device.
        delete graphics;
        delete second;
    });
}

void CheckSpecularSwitch(BenchMaker& maker, Expectations& expect, const SpecularCase& specular) {
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        D3DXVECTOR3 vector;
        // The row holds bit patterns. Copying the bytes brings NaNs, negative zeros and subnormals
        // over unchanged, which converting the integers to float would not.
        std::memcpy(&vector, specular.specular, sizeof vector);
        bench.specular->Hold(vector);
        // 7 is neither of the values the channel may set, so a state that was never written on the
        // device cannot pass as 0 or 1.
        bench.PresetDeviceRenderState(D3DRS_SPECULARENABLE, 7);
        bench.channel->CallChannel();
        expect.Expect(bench.graphics->SetCount(D3DRS_SPECULARENABLE) == 1,
                      "D3DRS_SPECULARENABLE was not set once");
        const std::uint32_t enabled = bench.graphics->LastValue(D3DRS_SPECULARENABLE);
        expect.Expect(enabled == specular.enabled,
                      Number("D3DRS_SPECULARENABLE", enabled, specular.enabled));
        ExpectOnDevice(expect, bench, D3DRS_SPECULARENABLE, "D3DRS_SPECULARENABLE",
                       specular.enabled);
    });
}

FactorAnswers FactorAnswersFor(BenchMaker& maker, Expectations& expect,
                               const FactorCase& factorCase) {
    // The answers start as invalid, and valid is set last, so the caller judges nothing unless
    // both evaluations were made.
    FactorAnswers answers = {false, 0, 0};
    WithBench(maker, expect, BenchHost::kDevice, [&](Bench& bench) {
        // What the graphics channel was handed, and the device holds the same.
        const auto answer = [&]() {
            // The preset has bits below the alpha byte, which no right answer has, so it cannot be
            // mistaken for one. It is renewed before each of the two evaluations.
            bench.PresetDeviceRenderState(D3DRS_TEXTUREFACTOR, 0x12345678u);
            bench.channel->CallChannel();
            const std::uint32_t colour = bench.graphics->LastValue(D3DRS_TEXTUREFACTOR);
            ExpectOnDevice(expect, bench, D3DRS_TEXTUREFACTOR, "D3DRS_TEXTUREFACTOR", colour);
            return colour;
        };
        bench.textureBlendFactor->Hold(FromBits(factorCase.factor));
        answers.fromInput = answer();
        // With slot 5 empty the second evaluation has to fall back on the stored factor. That
        // works within the same frame because the factor is worked out on every call.
        bench.channel->LinkChild(5, nullptr);
        std::memcpy(&bench.channel->textureBlendFactor, &factorCase.factor, 4);
        answers.stored = answer();
        answers.valid = true;
    });
    return answers;
}

void CheckTextureFactor(BenchMaker& maker, Expectations& expect) {
    // One choice serves all cases and both paths, so an implementation may multiply exactly or in
    // single precision, but must do the same throughout.
    FactorChoice choice;
    for (int c = 0; c < kFactorCaseCount; ++c) {
        const FactorCase& factorCase = kFactorCases[c];
        expect.InCase(factorCase.name);
        const FactorAnswers answers = FactorAnswersFor(maker, expect, factorCase);
        if (answers.valid) {
            JudgeFactor(expect, choice, factorCase, answers.fromInput, "from the input");
            JudgeFactor(expect, choice, factorCase, answers.stored, "stored");
        }
    }
    // Clears the case name, so later failures are not reported under the last factor case.
    expect.InCase(nullptr);
}

}  // namespace behaviour
