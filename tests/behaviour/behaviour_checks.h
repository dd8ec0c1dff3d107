// The behaviour checks: each walks one table of tests/behaviour/ (or one case
// of it) on a bench a runner gives and reports through the runner's
// expectations. Written once and run twice: by the GoogleTest suites against
// the reference host (tests/support/behaviour_bench.h), and by the ABI check
// program against the shipped DLL, this build's host library and Wine's real
// device (tests/abi_check/). So no C++ standard library here either.
#pragma once

#include <cstdint>

#include "channel/material_channel.h"
#include "host/channel_host.h"
#include "host/platform/d3d8_types.h"
#include "hostlib/graphics_channel.h"
#include "hostlib/recording_device.h"
#include "hostlib/text_line.h"
#include "hostlib/value_inputs.h"
#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

// What a check reports through. The runner records each expectation that
// does not hold, under the case named last.
class Expectations {
public:
    // False: what is recorded as a fault.
    virtual bool Expect(bool holds, const TextLine& what) = 0;
    bool Expect(bool holds, const char* what) {
        TextLine line;
        return Expect(holds, line.Add(what));
    }
    // Names the case the faults from now on belong to (null: none).
    virtual void InCase(const char* name) = 0;

protected:
    ~Expectations() = default;
};

// What a bench's host gives the channel.
enum class BenchHost {
    kDevice,      // a graphics channel with a device
    kNoDevice,    // a graphics channel that answers no device
    kNoGraphics,  // no graphics channel
};

// The six inputs a host made for a material channel's slots, whether linked
// or not; null where there are none.
struct MaterialInputs {
    hostlib::HeldVector* diffuse = nullptr;
    hostlib::HeldVector* emissive = nullptr;
    hostlib::HeldVector* specular = nullptr;
    hostlib::HeldValue* power = nullptr;
    hostlib::HeldValue* alphaDiffuse = nullptr;
    hostlib::HeldValue* textureBlendFactor = nullptr;
};

// One host, one material channel made by InitDLL and its six inputs, linked
// into their slots; the journal not recording. The runner owns what the
// pointers point at; the check may relink the channel's slots.
class Bench : public MaterialInputs {
public:
    virtual ~Bench() = default;

    // The journal: forget what it holds and record from now on; stop; read.
    virtual void StartJournal() = 0;
    virtual void StopJournal() = 0;
    virtual int JournalCount() = 0;
    // index: 0 to JournalCount() - 1.
    virtual const char* JournalLine(int index) = 0;
    // How many messages the host was shown, and the last ("" before the first).
    virtual int MessageCount() = 0;
    virtual const char* LastMessage() = 0;
    // The host's next frame.
    virtual void NextFrame() = 0;
    // The device behind the recorder, where the runner can read it back: a
    // render state or the material it holds (false: this bench has no
    // device to read). The presets put a value there first, so that a value
    // the module did not set shows.
    virtual bool DeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) = 0;
    virtual void PresetDeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
    virtual bool DeviceMaterial(D3DMATERIAL8* material) = 0;
    virtual void PresetDeviceMaterial(const D3DMATERIAL8& material) = 0;
    // Another material channel made by InitDLL and given its type record, as
    // a host makes one to load into; owned by the bench, the same one on
    // every call. Null when none could be made.
    virtual Mev_DX8_MaterialChannel* MakeChannel() = 0;
    // A copy of from made by the module's copy constructor in storage (room
    // for the class, suitably aligned), and its end by the destructor,
    // which leaves the storage to the caller. False when no copy was made.
    virtual bool CopyChannelInto(void* storage, const Mev_DX8_MaterialChannel& from) = 0;
    virtual void EndChannelIn(void* storage) = 0;
    // to = from through the module's assignment. False when it is not there.
    virtual bool AssignChannel(Mev_DX8_MaterialChannel& to,
                               const Mev_DX8_MaterialChannel& from) = 0;

    // Calls that carry floats whose every bit counts (a signalling NaN's
    // among them), made so that the runner's own code moves them as bits:
    // SetInternalMaterialValue(number, bits); SetMaterialStruct of three
    // vectors and the power (bits[0..2] diffuse, [3..5] emissive, [6..8]
    // specular, [9] power); and what GetInternalMaterialValue and
    // GetMaterialValue answer for number, as they arrive.
    virtual void SetInternalBits(int number, std::uint32_t bits) = 0;
    virtual void SetMaterialStructBits(const std::uint32_t (&bits)[10]) = 0;
    virtual void ReturnedBits(int number, std::uint32_t* internal, std::uint32_t* value) = 0;

    // A behaviour::ReplacingChannel made against this bench's host where the
    // runner's derived class lives (null: none could be made), owned by the
    // bench; and its RunOwn and Noted, called there.
    virtual Mev_DX8_MaterialChannel* MakeReplacing() = 0;
    virtual float RunReplacing(DispatchStart start, const D3DMATERIAL8& argument) = 0;
    virtual const char* ReplacingNoted(int index) = 0;

    ChannelHost* host = nullptr;
    Mev_DX8_MaterialChannel* channel = nullptr;
    // Null with BenchHost::kNoGraphics.
    hostlib::DeviceGraphicsChannel* graphics = nullptr;
    // The device the graphics channel answers, which journals "SetMaterial".
    hostlib::RecordingDevice* recorder = nullptr;
};

// Makes benches: null when there is no storage.
class BenchMaker {
public:
    virtual Bench* Make(BenchHost host) = 0;
    // A bench whose journal has recorded from before InitDLL on and still
    // records, and whose channel's slots hold no inputs (the inputs may
    // not be there).
    virtual Bench* MakeJournallingConstruction(BenchHost host) = 0;

protected:
    ~BenchMaker() = default;
};

// ---- The type descriptor ----
// GetType answers one record at one address, its own fields set, on every
// call; and on a call after the host wrote the record, the host's other
// fields kept. getType: the module's GetType.
void CheckDescriptorCalls(Expectations& expect, ChannelType* (*getType)());
void CheckDescriptorKeepsTheHosts(Expectations& expect, ChannelType* (*getType)());

// ---- Construction ----
// What InitDLL asks of the host, on a host with a graphics channel or
// without one; and what the channel it answers holds.
void CheckConstructionCalls(BenchMaker& maker, Expectations& expect, bool graphicsChannel);
void CheckConstructedValues(BenchMaker& maker, Expectations& expect, bool graphicsChannel);
void CheckSetUp(BenchMaker& maker, Expectations& expect, const SetUpCase& setUp);
void CheckSetUpWithInputsOfAnotherKind(BenchMaker& maker, Expectations& expect);

// ---- Evaluation ----
void CheckFirstEvaluation(BenchMaker& maker, Expectations& expect);
void CheckLaterEvaluation(BenchMaker& maker, Expectations& expect);
void CheckWithoutADevice(BenchMaker& maker, Expectations& expect, const NoDeviceCase& noDevice);
void CheckGetMaterialWithoutADevice(BenchMaker& maker, Expectations& expect,
                                    const NoDeviceCase& noDevice);
void CheckFromStoredValues(BenchMaker& maker, Expectations& expect,
                           const StoredEvaluationCase& stored);
void CheckSecondRequestWithoutDevice(BenchMaker& maker, Expectations& expect);
void CheckSecondRequestAnotherDevice(BenchMaker& maker, Expectations& expect);
void CheckSpecularSwitch(BenchMaker& maker, Expectations& expect, const SpecularCase& specular);

// D3DRS_TEXTUREFACTOR as one case leaves it: from the input, and from the
// stored factor with the slot empty. Valid is false when no bench could be
// made (a fault already expected).
struct FactorAnswers {
    bool valid;
    std::uint32_t fromInput;
    std::uint32_t stored;
};
FactorAnswers FactorAnswersFor(BenchMaker& maker, Expectations& expect,
                               const FactorCase& factorCase);
// Every case of kFactorCases: each answer is the case's alpha byte with the
// product exact or in single precision, nothing below it, and one choice on
// both paths across every case.
void CheckTextureFactor(BenchMaker& maker, Expectations& expect);

// ---- Value access by number ----
void CheckValuesFromInputs(BenchMaker& maker, Expectations& expect);
void CheckStoredValues(BenchMaker& maker, Expectations& expect);
void CheckRoutedSet(BenchMaker& maker, Expectations& expect);
void CheckValuesThroughAnotherKind(BenchMaker& maker, Expectations& expect);
void CheckBadNumber(BenchMaker& maker, Expectations& expect, int number);
void CheckSettingANumber(BenchMaker& maker, Expectations& expect, const ValueSetCase& set);
void CheckSettingANewMaterial(BenchMaker& maker, Expectations& expect,
                              const NewMaterialCase& given);
void CheckSettingTheMaterialStruct(BenchMaker& maker, Expectations& expect);

// ---- Signalling NaNs ----
void CheckSignallingNaNs(BenchMaker& maker, Expectations& expect, const SignallingCase& signalling);

// ---- Persistence ----
void CheckSaveJournal(BenchMaker& maker, Expectations& expect);
void CheckSaveRefusal(BenchMaker& maker, Expectations& expect, const SaveRefusalCase& refusal);
void CheckLoadJournal(BenchMaker& maker, Expectations& expect);
void CheckLoadingBlocks(BenchMaker& maker, Expectations& expect, const BlockCase& load);
void CheckBaseCannotLoad(BenchMaker& maker, Expectations& expect, const BaseDamageCase& damage);

// ---- Virtual dispatch ----
void CheckDispatch(BenchMaker& maker, Expectations& expect, const DispatchCase& dispatch);

}  // namespace behaviour
