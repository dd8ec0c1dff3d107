/*
 * Lets shared behaviour checks drive a real material channel and turns what they find wrong into
 * GoogleTest failures. RunCheck hands a check a bench maker and an expectations object; the check
 * asks the maker for benches, acts on the channel through them and reports through Expect. Behind
 * a bench stands a MaterialWorld, whose host owns the channel, the journal and the device
 * recorder, so the bench's methods mostly forward to it. A journal is read by starting it, acting
 * on the channel, then asking for its lines by index.
 */
#include "tests/support/behaviour_bench.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

#include "plugin/entry_points.h"
#include "tests/behaviour/replacing_channel.h"
#include "tests/support/material_world.h"
#include "tests/support/materials.h"

bool TestExpectations::Expect(bool holds, const TextLine& what) {
    // ADD_FAILURE is not fatal, so the check runs on after a failure; the returned value lets it
    // leave out steps that depend on what was expected.
    if (!holds) {
        if (case_.empty()) {
            ADD_FAILURE() << what.Text();
        } else {
            ADD_FAILURE() << "case " << case_ << ": " << what.Text();
        }
    }
    return holds;
}

namespace {

// kDevice gives a graphics channel and a device, kNoGraphics gives neither, and any other kind
// gives a graphics channel without a device.
WorldOptions OptionsFor(behaviour::BenchHost host, bool journalConstruction) {
    WorldOptions options;
    options.graphicsChannel = host != behaviour::BenchHost::kNoGraphics;
    options.device = host == behaviour::BenchHost::kDevice;
    options.inputs = !journalConstruction;
    options.journalConstruction = journalConstruction;
    return options;
}

// A material world as a bench. In the Windows build the recorder passes
// render states and materials on to the host's real device where there is
// one, and what that holds is read back from it.
class WorldBench final : public behaviour::Bench {
public:
    // journalConstruction: the journal keeps what construction asked, and
    // the world has no inputs.
    WorldBench(behaviour::BenchHost kind, bool journalConstruction)
        : world_(OptionsFor(kind, journalConstruction)) {
        // The world's constructor ends with the journal running. An ordinary bench stops it and
        // drops its lines, so a check begins with an empty journal; a construction bench must skip
        // this or it would lose the lines it exists to show.
        if (!journalConstruction) {
            world_.host.Calls().Stop();
            world_.TakeJournal();
        }
        host = &world_.host;
        channel = world_.channel;
        graphics = world_.host.Graphics();
        recorder = world_.host.Recorder();
        // Copies just the input pointers out of the world's base part. The inputs still belong to
        // the world's host, so these pointers are good no longer than world_.
        static_cast<behaviour::MaterialInputs&>(*this) = world_;
    }

    void StartJournal() override {
        // Taking the lines first discards what an earlier run left, so index 0 is the first line
        // of this run.
        world_.TakeJournal();
        world_.host.Calls().Start();
    }
    void StopJournal() override { world_.host.Calls().Stop(); }
    int JournalCount() override { return static_cast<int>(world_.host.Calls().Lines().size()); }
    // An index past the end, or a negative one once converted to size_t, makes at() throw. The
    // text is the journal's own, so copy it before the journal changes.
    const char* JournalLine(int index) override {
        return world_.host.Calls().Lines().at(static_cast<std::size_t>(index)).c_str();
    }
    int MessageCount() override { return static_cast<int>(world_.host.Messages().size()); }
    const char* LastMessage() override {
        return world_.host.Messages().empty() ? "" : world_.host.Messages().back().c_str();
    }
    void NextFrame() override { world_.NextFrame(); }
#if defined(_WIN32)
    bool DeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) override {
        DWORD onDevice = 0;
        // The order of the tests matters: the recorder may be null, and so may its real device.
        // value is written in either case and is 0 when there was no device to ask.
        const bool read = recorder != nullptr && recorder->Real() != nullptr &&
                          SUCCEEDED(recorder->GetRenderState(state, &onDevice));
        *value = onDevice;
        return read;
    }
    // Goes to the real device directly, not through the recorder, so the recorder does not see the
    // call. Without a real device it does nothing.
    void PresetDeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override {
        if (recorder != nullptr && recorder->Real() != nullptr) {
            recorder->Real()->SetRenderState(state, value);
        }
    }
    bool DeviceMaterial(D3DMATERIAL8* material) override {
        return recorder != nullptr && recorder->Real() != nullptr &&
               SUCCEEDED(recorder->Real()->GetMaterial(material));
    }
    void PresetDeviceMaterial(const D3DMATERIAL8& material) override {
        if (recorder != nullptr && recorder->Real() != nullptr) {
            recorder->Real()->SetMaterial(&material);
        }
    }
#else
    // The native stand-in device holds nothing to read back.
    bool DeviceRenderState(D3DRENDERSTATETYPE, std::uint32_t*) override { return false; }
    void PresetDeviceRenderState(D3DRENDERSTATETYPE, std::uint32_t) override {}
    bool DeviceMaterial(D3DMATERIAL8*) override { return false; }
    void PresetDeviceMaterial(const D3DMATERIAL8&) override {}
#endif

    // Makes a further channel for the host to own; the bench's own channel member still points to
    // the first one.
    Mev_DX8_MaterialChannel* MakeChannel() override {
        return static_cast<Mev_DX8_MaterialChannel*>(world_.host.Adopt(InitDLL(), *GetType()));
    }
    // Builds the copy in the caller's memory, which must be large enough and aligned for a
    // channel. The host does not adopt it, so the caller ends it with EndChannelIn, which runs the
    // destructor and leaves the memory alone.
    bool CopyChannelInto(void* storage, const Mev_DX8_MaterialChannel& from) override {
        new (storage) Mev_DX8_MaterialChannel(from);
        return true;
    }
    void EndChannelIn(void* storage) override {
        static_cast<Mev_DX8_MaterialChannel*>(storage)->~Mev_DX8_MaterialChannel();
    }

    bool AssignChannel(Mev_DX8_MaterialChannel& to, const Mev_DX8_MaterialChannel& from) override {
        to = from;
        return true;
    }
    void SetInternalBits(int number, std::uint32_t bits) override {
        channel->SetInternalMaterialValue(number, FromBits(bits));
    }
    // Words 0 to 2 fill the first vector, 3 to 5 the second and 6 to 8 the third, 36 bytes in all;
    // word 9 is the single float passed last.
    void SetMaterialStructBits(const std::uint32_t (&bits)[10]) override {
        D3DXVECTOR3 vectors[3];
        std::memcpy(vectors, bits, sizeof vectors);
        channel->SetMaterialStruct(vectors[0], vectors[1], vectors[2], FromBits(bits[9]));
    }
    void ReturnedBits(int number, std::uint32_t* internal, std::uint32_t* value) override {
        *internal = Bits(channel->GetInternalMaterialValue(number));
        *value = Bits(channel->GetMaterialValue(number));
    }

    // The bench owns this object, and a second call destroys the one before. RunReplacing and
    // ReplacingNoted use it unchecked, so this must be called first.
    Mev_DX8_MaterialChannel* MakeReplacing() override {
        replacing_ = std::make_unique<behaviour::ReplacingChannel>();
        return replacing_.get();
    }
    float RunReplacing(behaviour::DispatchStart start, const D3DMATERIAL8& argument) override {
        return replacing_->RunOwn(start, argument);
    }
    const char* ReplacingNoted(int index) override { return replacing_->Noted(index); }

private:
    // Declared before replacing_ and so destroyed after it: the host is still there while the
    // replacing channel goes.
    MaterialWorld world_;
    std::unique_ptr<behaviour::ReplacingChannel> replacing_;
};

}  // namespace

// The nothrow form answers null just for the bench's own storage; an exception from the
// constructor still reaches the caller.
behaviour::Bench* ReferenceBenches::Make(behaviour::BenchHost host) {
    return new (std::nothrow) WorldBench(host, false);
}

behaviour::Bench* ReferenceBenches::MakeJournallingConstruction(behaviour::BenchHost host) {
    return new (std::nothrow) WorldBench(host, true);
}

void RunCheck(void (*check)(behaviour::BenchMaker&, behaviour::Expectations&)) {
    ReferenceBenches benches;
    TestExpectations expect;
    check(benches, expect);
}
