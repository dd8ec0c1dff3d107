// The check program of the MSVC-ABI build: what every check is given and how
// it reports. Each check is a function in a named table; it builds the small
// world it needs, calls the module the way an MSVC-ABI host does, and
// records each expectation that does not hold.
#pragma once

#include <windows.h>

#include "channel/material_channel.h"
#include "host/channel_type.h"
#include "host/qor_channel.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/recording_device.h"
#include "hostlib/text_line.h"
#include "msvc/abihost/abi_host.h"
#include "tests/behaviour/behaviour_checks.h"
#include "tests/behaviour/behaviour_tables.h"

namespace abi_check {

using GetTypeFunction = ChannelType* (*)();
using InitDllFunction = Qor_Channel* (*)();
using MakeDerivedFunction = Qor_Channel* (*)();
using DerivedCallsFunction = int (*)(Qor_Channel*);
using DerivedNotedFunction = const char* (*)(Qor_Channel*, int);
using DerivedRunFunction = float (*)(Qor_Channel*, int, const D3DMATERIAL8*);

// What the program found in the module, by name, and the device it opened.
struct Context {
    HMODULE module;
    GetTypeFunction getType;
    InitDllFunction initDll;
    // The derived module: a subclass of the exported class, in another DLL.
    // Both null when it is not bound to the module checked; derivedMissing
    // then says why.
    MakeDerivedFunction makeDerived;
    DerivedCallsFunction derivedCalls;
    DerivedNotedFunction derivedNoted;
    DerivedRunFunction derivedRun;
    const char* derivedMissing;
    // Wine's real device; owned by the program.
    IDirect3DDevice8* device;
};

// Collects the faults of one check, or why it could not run. The checks
// written once for both runners (tests/behaviour/) report through it too.
class Checker final : public behaviour::Expectations {
public:
    Checker() : faults_(0), skipped_(false), case_(nullptr) {}
    // False: what is recorded as a fault of this check.
    bool Expect(bool holds, const TextLine& what) override;
    using behaviour::Expectations::Expect;
    // The check cannot run here, for reason; it neither passes nor fails.
    void Skip(const char* reason);
    // Names the case of a table that the faults from now on belong to (null: none).
    void InCase(const char* name) override { case_ = name; }
    int Faults() const { return faults_; }
    bool Skipped() const { return skipped_; }
    // The first fault, or the reason of a skip.
    const char* FirstFault() const { return first_.Text(); }

private:
    int faults_;
    bool skipped_;
    const char* case_;
    TextLine first_;
};

struct NamedCheck {
    const char* name;
    void (*run)(const Context& context, Checker& checker);
};

// The tables of checks, one per group, each closed by an entry with a null name.
// The layout checks come first: when one fails, no other check is run.
extern const NamedCheck kLayoutChecks[];
extern const NamedCheck kModuleChecks[];
extern const NamedCheck kTableChecks[];
extern const NamedCheck kDeviceChecks[];
extern const NamedCheck kBehaviourChecks[];
// The four, in the order they run.
extern const NamedCheck* const kCheckGroups[];
extern const int kCheckGroupCount;

// What a world is made with; or-ed together.
enum WorldOption : unsigned {
    kNoGraphics = 0,
    kWithGraphics = 1,        // the host has a graphics channel on the device
    kWithInputs = 2,          // the six inputs are linked into their slots
    kRecordConstruction = 4,  // the journal records from before InitDLL on
    kDeviceless = 8,          // the graphics channel answers no device
    kRefusingSpecular = 16    // the "Specular" input answers SetComponent false
};

// A host, a graphics channel on the context's device, six inputs and one
// channel made by InitDLL. Lives on the heap: channels are large and this
// build has no stack probes.
struct World {
    World(const Context& context, unsigned options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    abihost::CheckHost host;
    // In front of the context's device, as refhost's is: the journal shows
    // the module's SetMaterial, and the device still takes every call.
    hostlib::RecordingDevice recorder;
    hostlib::DeviceGraphicsChannel graphics;
    hostlib::HeldVector diffuse;
    hostlib::HeldVector emissive;
    hostlib::HeldVector specular;
    hostlib::HeldValue power;
    hostlib::HeldValue alpha;
    hostlib::HeldValue factor;
    // Null when InitDLL answered null; deleted by the world unless a check
    // took it (and set this to null).
    Qor_Channel* channel;
};

// Makes a world, or null when there is no storage.
World* MakeWorld(const Context& context, unsigned options);

// Its channel, which InitDLL made.
inline Mev_DX8_MaterialChannel& Material(World& world) {
    return *static_cast<Mev_DX8_MaterialChannel*>(world.channel);
}

// Runs body on a fresh world made with options, whose journal records from
// the call on; a world that cannot be made is a fault.
template <typename Body>
void WithWorld(const Context& context, Checker& checker, unsigned options, Body body) {
    World* world = MakeWorld(context, options);
    if (checker.Expect(world != nullptr && world->channel != nullptr, "no world could be made")) {
        world->host.Calls().Start();
        body(*world);
    }
    delete world;
}

// The material one evaluation of a world's six inputs gives.
D3DMATERIAL8 EvaluatedMaterial();

// The journal, line by line, against expected; each difference is a fault.
void ExpectJournal(Checker& checker, abihost::FixedJournal& journal, const char* const* expected,
                   int count);
// The same against a table's journal, less its lines equal to unseen (may be
// null): a call this host cannot see, such as one the module makes on Wine's
// device itself.
void ExpectJournal(Checker& checker, abihost::FixedJournal& journal,
                   const behaviour::Journal& expected, const char* unseen);

// The address of what the context's module exports as name; null: none.
void* ExportedAddress(const Context& context, const char* name);

// True when both hold the same bytes.
bool SameBytes(const void* a, const void* b, unsigned long size);

// A loader over what saver wrote, knowing the widths of the blocks of the
// module's channel type. Null when there is no storage.
hostlib::BlockLoader* LoaderOf(const hostlib::BlockSaver& saver);

// Loads channel from loader as a host does: a damaged range or a block
// whose width differs from the table's is refused (false, *why says why)
// before the channel is asked. False too when LoadChannel answers false.
bool LoadRefusingMisfits(hostlib::BlockLoader& loader, Qor_Channel& channel, TextLine* why);

}  // namespace abi_check
