/*
 * Runs the shared behaviour checks against a channel made by the module under test. WorldMaker
 * turns a kind of host into world options, builds the world and hands it to a WorldBench, which
 * owns it from then on. The bench passes journal, message and frame calls to the world's host, and
 * reads and presets state on the context's device. Copying, assignment and calls with exact float
 * bits go to the module by exported name or table slot, so that the module's own code runs.
 */
#include "tests/abi_check/world_bench.h"

#include <cstring>
#include <new>

#include "tests/abi_check/slot_call.h"

namespace abi_check {

namespace {

// Three floats as their bits.
struct VectorBits {
    // Has the size and stack layout of three floats passed by value, but is moved as integers,
    // which leaves a signalling NaN's bits unchanged.
    std::uint32_t x, y, z;
};

// A world as the shared checks' bench: what it reads back from the device
// is what Wine's device holds.
class WorldBench final : public behaviour::Bench {
public:
    // withGraphics: whether the world's host has its graphics channel.
    WorldBench(const Context& context, World* world, bool withGraphics)
        : context_(context), world_(world) {
        // These pointers lead into the world, so they hold for as long as the bench does.
        host = &world->host;
        channel = static_cast<Mev_DX8_MaterialChannel*>(world->channel);
        // The world has a graphics object even when its host was not given one, so the flag
        // decides what the checks see.
        graphics = withGraphics ? &world->graphics : nullptr;
        recorder = &world->recorder;
        diffuse = &world->diffuse;
        emissive = &world->emissive;
        specular = &world->specular;
        power = &world->power;
        alphaDiffuse = &world->alpha;
        textureBlendFactor = &world->factor;
    }
    ~WorldBench() override {
        // The extra channels go before the world, because the host they were made against is part
        // of it.
        delete replacing_;
        delete made_;
        delete world_;
    }
    // A copy would delete the same world and channels a second time.
    WorldBench(const WorldBench&) = delete;
    WorldBench& operator=(const WorldBench&) = delete;

    void StartJournal() override {
        // Clearing first means that index 0 is the first call after this one, whatever was
        // recorded before.
        world_->host.Calls().Clear();
        world_->host.Calls().Start();
    }
    void StopJournal() override { world_->host.Calls().Stop(); }
    int JournalCount() override { return world_->host.Calls().Count(); }
    const char* JournalLine(int index) override { return world_->host.Calls().Line(index); }
    int MessageCount() override { return world_->host.MessageCount(); }
    const char* LastMessage() override { return world_->host.LastMessage(); }
    void NextFrame() override { world_->host.NextFrame(); }
    bool DeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) override {
        // GetRenderState wants a DWORD, a different type from std::uint32_t here, hence the local.
        // If the read fails, *value becomes 0 and the answer is false.
        DWORD onDevice = 0;
        const bool read = SUCCEEDED(context_.device->GetRenderState(state, &onDevice));
        *value = onDevice;
        return read;
    }
    void PresetDeviceRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override {
        // Goes straight to the context's device and not through the recorder, so a preset leaves
        // no line in the journal.
        context_.device->SetRenderState(state, value);
    }
    bool DeviceMaterial(D3DMATERIAL8* material) override {
        return SUCCEEDED(context_.device->GetMaterial(material));
    }
    void PresetDeviceMaterial(const D3DMATERIAL8& material) override {
        context_.device->SetMaterial(&material);
    }

    Mev_DX8_MaterialChannel* MakeChannel() override {
        // Made on the first call and kept for later ones. A failed attempt leaves made_ null, so
        // the next call tries again.
        if (made_ == nullptr) {
            made_ = context_.initDll();
            if (made_ != nullptr) {
                made_->SetTypeRecord(*context_.getType());
            }
        }
        return static_cast<Mev_DX8_MaterialChannel*>(made_);
    }
    // Through the exported copy constructor and destructor, by their names.
    bool CopyChannelInto(void* storage, const Mev_DX8_MaterialChannel& from) override {
        void* const constructor =
            ExportedAddress(context_, "??0Mev_DX8_MaterialChannel@@QAE@ABV0@@Z");
        // Both names are looked up before anything is built, because a copy without the destructor
        // could not be ended by EndChannelIn.
        if (constructor == nullptr ||
            ExportedAddress(context_, "??1Mev_DX8_MaterialChannel@@UAE@XZ") == nullptr) {
            return false;
        }
        CallMember<void*, const void*>(storage, constructor, &from);
        return true;
    }
    // Call it once for a copy that CopyChannelInto answered true for, which has shown that the
    // destructor is exported. The storage itself is not freed.
    void EndChannelIn(void* storage) override {
        CallMember<void>(storage, ExportedAddress(context_, "??1Mev_DX8_MaterialChannel@@UAE@XZ"));
    }

    bool AssignChannel(Mev_DX8_MaterialChannel& to, const Mev_DX8_MaterialChannel& from) override {
        void* const assign =
            ExportedAddress(context_, "??4Mev_DX8_MaterialChannel@@QAEAAV0@ABV0@@Z");
        if (assign == nullptr) {
            return false;
        }
        CallMember<void*, const Mev_DX8_MaterialChannel&>(&to, assign, from);
        return true;
    }
    // Through the table by slot, the floats as their bits in the same stack
    // slots, so that this program's own float loads cannot quiet them.
    void SetInternalBits(int number, std::uint32_t bits) override {
        CallSlot<void, int, std::uint32_t>(channel, 18, number, bits);
    }
    // The ten words go as 3 + 3 + 3 + 1, so bits[3] is the first component of the second vector
    // and bits[9] stands alone as the last argument.
    void SetMaterialStructBits(const std::uint32_t (&bits)[10]) override {
        CallSlot<void, VectorBits, VectorBits, VectorBits, std::uint32_t>(
            channel, 14, VectorBits{bits[0], bits[1], bits[2]},
            VectorBits{bits[3], bits[4], bits[5]}, VectorBits{bits[6], bits[7], bits[8]}, bits[9]);
    }
    void ReturnedBits(int number, std::uint32_t* internal, std::uint32_t* value) override {
        const float internalValue = CallSlot<float, int>(channel, 19, number);
        const float materialValue = CallSlot<float, int>(channel, 16, number);
        // Copies the bytes without converting the number: an answer of 1.0f is stored as
        // 0x3F800000.
        std::memcpy(internal, &internalValue, 4);
        std::memcpy(value, &materialValue, 4);
    }

    // In the derived module, through its functions; null when it is not bound.
    Mev_DX8_MaterialChannel* MakeReplacing() override {
        if (replacing_ == nullptr && context_.makeDerived != nullptr) {
            replacing_ = context_.makeDerived();
        }
        return static_cast<Mev_DX8_MaterialChannel*>(replacing_);
    }
    // Needs an earlier MakeReplacing that did not answer null, since replacing_ is passed on
    // unchecked. The same holds for ReplacingNoted.
    float RunReplacing(behaviour::DispatchStart start, const D3DMATERIAL8& argument) override {
        return context_.derivedRun(replacing_, static_cast<int>(start), &argument);
    }
    const char* ReplacingNoted(int index) override {
        return context_.derivedNoted(replacing_, index);
    }

private:
    // Held by reference, so the context must outlive the bench.
    const Context& context_;
    World* world_;
    Qor_Channel* made_ = nullptr;
    Qor_Channel* replacing_ = nullptr;
};

}  // namespace

behaviour::Bench* WorldMaker::Make(behaviour::BenchHost host) {
    return MakeBench(host, kWithInputs);
}

// Without kWithInputs the slots stay empty, and the journal starts before initDll and is left
// running.
behaviour::Bench* WorldMaker::MakeJournallingConstruction(behaviour::BenchHost host) {
    return MakeBench(host, kRecordConstruction);
}

behaviour::Bench* WorldMaker::MakeBench(behaviour::BenchHost host, unsigned options) {
    // kNoDevice still gives the host a graphics channel, but one built without the recorder, which
    // differs from kNoGraphics, where the host has none.
    const unsigned graphics = host == behaviour::BenchHost::kDevice ? kWithGraphics
                              : host == behaviour::BenchHost::kNoDevice
                                  ? kWithGraphics | kDeviceless
                                  : kNoGraphics;
    World* world = MakeWorld(context_, graphics | options);
    // One branch covers both failures, as deleting a null world does nothing.
    if (world == nullptr || world->channel == nullptr) {
        delete world;
        return nullptr;
    }
    behaviour::Bench* bench =
        new (std::nothrow) WorldBench(context_, world, host != behaviour::BenchHost::kNoGraphics);
    // The world passes to the bench only if the bench was made; otherwise it is freed here.
    if (bench == nullptr) {
        delete world;
    }
    return bench;
}

}  // namespace abi_check
