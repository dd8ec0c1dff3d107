// The world each check builds, and the checker's bookkeeping.

#include <cstring>
#include <new>

#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/abi_check/check.h"

namespace abi_check {

// The layout group first: the others rely on what it checks.
const NamedCheck* const kCheckGroups[] = {kLayoutChecks, kModuleChecks, kTableChecks, kDeviceChecks,
                                          kBehaviourChecks};
// The count follows the list above, here 5, so a group added to the list is counted without an
// edit here.
const int kCheckGroupCount = sizeof kCheckGroups / sizeof kCheckGroups[0];

bool Checker::Expect(bool holds, const TextLine& what) {
    if (!holds) {
        // Keeps the text of the first fault and just counts later ones, since one fault often
        // brings others after it. Under case "a", a fault "b" is kept as "case a: b".
        if (faults_ == 0) {
            first_ = case_ != nullptr
                         ? TextLine().Add("case ").Add(case_).Add(": ").Add(what.Text())
                         : what;
        }
        ++faults_;
    }
    return holds;
}

// Replaces whatever text first_ held and leaves the fault count as it was.
void Checker::Skip(const char* reason) {
    skipped_ = true;
    first_ = TextLine().Add(reason);
}

// The inputs hold values no default and no other input holds, so that a
// value read from the wrong slot shows.
World::World(const Context& context, unsigned options)
    : recorder(&host, context.device),
      graphics((options & kDeviceless) != 0 ? nullptr : &recorder),
      diffuse({0.25f, 0.5f, 0.75f}),
      emissive({0.125f, 0.0625f, 1.5f}),
      specular({0.5f, 0.25f, 0.125f}),
      power(12.5f),
      alpha(0.375f),
      factor(0.5f),
      channel(nullptr) {
    // Named as the host names the inputs it makes for the slots.
    Qor_Channel* const inputs[6] = {&diffuse, &emissive, &specular, &power, &alpha, &factor};
    const char* const names[6] = {"Diffuse", "Emmisive",      "Specular",
                                  "Power",   "Alpha Diffuse", "Texture Blend Factor"};
    for (int slot = 0; slot < 6; ++slot) {
        inputs[slot]->AssignName(names[slot]);
    }
    specular.RefuseComponents((options & kRefusingSpecular) != 0);
    // The graphics channel and the journal must be in place before initDll, because making the
    // channel already calls the host.
    host.UseGraphics((options & kWithGraphics) != 0 ? &graphics : nullptr);
    if ((options & kRecordConstruction) != 0) {
        host.Calls().Start();
    }
    channel = context.initDll();
    // The world still exists without its channel, so a caller tests channel for null before using
    // it, as MakeBench does.
    if (channel == nullptr) {
        return;
    }
    channel->SetTypeRecord(*context.getType());
    // Without this option the slots stay empty, but the six inputs exist as members and can be
    // linked later.
    if ((options & kWithInputs) != 0) {
        for (int slot = 0; slot < 6; ++slot) {
            channel->LinkChild(slot, inputs[slot]);
        }
    }
}

// Stopping the journal first keeps the calls made by the channel's end out of it. The channel is
// deleted in the body, while host and the inputs, which are members, are still alive.
World::~World() {
    host.Calls().Stop();
    delete channel;
}

World* MakeWorld(const Context& context, unsigned options) {
    return new (std::nothrow) World(context, options);
}

// The material that the world's linked inputs amount to. The alpha input's 0.375 is the fourth
// component of Diffuse, and the texture blend factor has no part in it.
D3DMATERIAL8 EvaluatedMaterial() {
    D3DMATERIAL8 material;
    material.Diffuse = {0.25f, 0.5f, 0.75f, 0.375f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    material.Specular = {0.5f, 0.25f, 0.125f, 0.0f};
    material.Emissive = {0.125f, 0.0625f, 1.5f, 0.0f};
    material.Power = 12.5f;
    return material;
}

// Leaves out each expected line equal to unseen and keeps the order of the rest: A, B, A with
// unseen A expects just B. The array holds the caller's pointers, not copies of the lines.
void ExpectJournal(Checker& checker, abihost::FixedJournal& journal,
                   const behaviour::Journal& expected, const char* unseen) {
    const char* kept[abihost::FixedJournal::kCapacity];
    int count = 0;
    for (int i = 0; i < expected.count && count < abihost::FixedJournal::kCapacity; ++i) {
        if (unseen == nullptr || std::strcmp(expected.lines[i], unseen) != 0) {
            kept[count++] = expected.lines[i];
        }
    }
    ExpectJournal(checker, journal, kept, count);
}

void ExpectJournal(Checker& checker, abihost::FixedJournal& journal, const char* const* expected,
                   int count) {
    // Runs to the longer of the two lists, so missing and surplus calls both show. With 2 expected
    // and 3 recorded, call 2 is reported as expected "(nothing)". It stops at the first
    // difference, as one shifted call would make the following ones differ too.
    for (int i = 0; i < count || i < journal.Count(); ++i) {
        const char* actual = journal.Line(i);
        const char* wanted = i < count ? expected[i] : "(nothing)";
        if (i >= journal.Count()) {
            actual = "(nothing)";
        }
        TextLine line;
        line.Add("call ").AddInt(i).Add(": expected ").Add(wanted).Add(", got ").Add(actual);
        if (!checker.Expect(std::strcmp(actual, wanted) == 0, line)) {
            return;
        }
    }
}

void* ExportedAddress(const Context& context, const char* name) {
    FARPROC address = GetProcAddress(context.module, name);
    void* pointer = nullptr;
    // Copies the bits because C++ does not promise a cast from a function pointer to an object
    // pointer. A name that is not exported gives null.
    std::memcpy(&pointer, &address, sizeof address);
    return pointer;
}

bool SameBytes(const void* a, const void* b, unsigned long size) {
    return std::memcmp(a, b, size) == 0;
}

hostlib::BlockLoader* LoaderOf(const hostlib::BlockSaver& saver) {
    return new (std::nothrow) hostlib::BlockLoader(
        saver.Bytes(), saver.Size(), *hostlib::KnownBlockWidths(kMaterialChannelGuid));
}

// The channel is not touched until the loader is intact and its blocks fit, so a refusal at either
// step leaves it as it was.
bool LoadRefusingMisfits(hostlib::BlockLoader& loader, Qor_Channel& channel, TextLine* why) {
    if (!loader.Intact()) {
        *why = loader.ErrorAt(0).message;
        return false;
    }
    if (!loader.AllBlocksFit(why)) {
        return false;
    }
    if (!channel.LoadChannel(loader, nullptr)) {
        *why = TextLine().Add("the channel's LoadChannel answered false");
        return false;
    }
    return true;
}

}  // namespace abi_check
