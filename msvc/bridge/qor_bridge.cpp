// The bridge's table: the module, its scene and the checks, each call made
// in the module's own C++ ABI on the host library core.

#include "msvc/bridge/qor_bridge.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "host/guids.h"
#include "hostlib/block_loader.h"
#include "hostlib/block_saver.h"
#include "hostlib/block_widths.h"
#include "hostlib/call_journal.h"
#include "hostlib/declared_input.h"
#include "hostlib/dependency_list.h"
#include "hostlib/recording_device.h"
#include "hostlib/scene_passes.h"
#include "hostlib/text_line.h"
#include "msvc/abihost/abi_host.h"
#include "tests/abi_check/check.h"
#include "tests/abi_check/module_loading.h"

// This DLL's own image, as the linker names it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

// A loaded module and its two entry points. Both pointers lead into the module's image, so they
// hold only while handle stays loaded.
struct QorBridgeModule {
    HMODULE handle;
    abi_check::GetTypeFunction getType;
    abi_check::InitDllFunction initDll;
};

namespace {

// The most slots a scene makes inputs for; the module declares six.
constexpr int kMostInputs = 32;

// Copies as much of the line as fits and closes it with a NUL. With errorSize 8, at most 7
// characters are copied. A null buffer or a size of zero or less means the caller wants no text.
void Tell(const TextLine& line, char* error, int32_t errorSize) {
    if (error == nullptr || errorSize <= 0) {
        return;
    }
    const std::size_t room = static_cast<std::size_t>(errorSize) - 1;
    const std::size_t length = std::strlen(line.Text()) < room ? std::strlen(line.Text()) : room;
    std::memcpy(error, line.Text(), length);
    error[length] = '\0';
}

void Tell(const char* text, char* error, int32_t errorSize) {
    Tell(TextLine().Add(text), error, errorSize);
}

// The kind of a slot is told by the type GUID it declares, not by its display name, which the
// module is free to choose.
bool IsVectorSlot(const ChildCreation& declaration) {
    return SameGuid(declaration.childType.typeGuid, kValueVectorChannelGuid);
}

bool IsValueSlot(const ChildCreation& declaration) {
    return SameGuid(declaration.childType.typeGuid, kValueChannelGuid);
}

// True when the NUL-terminated name is the text of field, a record's name
// field of size bytes that the module need not have closed.
bool SameName(const char* field, std::size_t size, const char* name) {
    // A field filled to its last byte has no NUL, so the loop stops at size and the name must end
    // just there. A 4-byte field holding "Time" matches "Time" but not "Timer". Inside the loop a
    // shorter name either differs at its NUL or ends the field as well, so name is never read past
    // its end.
    for (std::size_t at = 0; at < size; ++at) {
        if (field[at] != name[at]) {
            return false;
        }
        if (name[at] == '\0') {
            return true;
        }
    }
    return name[size] == '\0';
}

// The folder of this DLL, with its trailing separator: the derived module of
// the checks is built beside it.
bool BridgeFolder(abi_check::Path* folder) {
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), folder->text,
                                            sizeof folder->text);
    // Zero means the call failed, and a length that fills the buffer means the path was cut. A cut
    // path would name the wrong folder, so both are refused.
    if (length == 0 || length >= sizeof folder->text) {
        return false;
    }
    // Walks back to just after the last separator of either kind, so "C:\tools\bridge.dll" becomes
    // "C:\tools\". A path with no separator becomes empty.
    DWORD end = length;
    while (end > 0 && folder->text[end - 1] != '\\' && folder->text[end - 1] != '/') {
        --end;
    }
    folder->text[end] = '\0';
    return true;
}

}  // namespace

// A host, its graphics channel, the inputs it made and the module's channel.
// On the heap: a channel is large and this build has no stack probes.
struct QorBridgeScene {
    // The initialisers lean on the member order: host is built before recorder takes its address,
    // and recorder before graphics may take it as its device. Members must not be reordered
    // without checking this.
    QorBridgeScene(IDirect3DDevice8* device, uint32_t options)
        : recorder(&host, device),
          graphics((options & kQorBridgeRecorder) != 0 ? &recorder : device),
          recording((options & kQorBridgeRecorder) != 0),
          hasGraphics((options & kQorBridgeGraphics) != 0),
          graphicsLoaded(false),
          inputCount(0),
          channel(nullptr) {
        // The graphics member exists in every scene, but the host is given it only when the option
        // asks. ReadDevice looks at the member itself, not at what the host holds.
        host.UseGraphics((options & kQorBridgeGraphics) != 0 ? &graphics : nullptr);
    }
    // Runs while host, recorder and graphics are still whole, since members are destroyed after
    // this body, so dying channels can still reach them. The journal stops first, so the teardown
    // adds no lines to it.
    ~QorBridgeScene() {
        host.Calls().Stop();
        // The module's channels first: they let go of their inputs.
        delete channel;
        for (int index = inputCount; index-- > 0;) {
            // Deleted entries are set to null, so the second loop passes over them and deletes
            // only the host's inputs.
            if (fromModule[index]) {
                delete inputs[index];
                inputs[index] = nullptr;
            }
        }
        for (int index = inputCount; index-- > 0;) {
            delete inputs[index];
        }
    }
    QorBridgeScene(const QorBridgeScene&) = delete;
    QorBridgeScene& operator=(const QorBridgeScene&) = delete;

    abihost::CheckHost host;
    hostlib::RecordingDevice recorder;
    hostlib::DeviceGraphicsChannel graphics;
    bool recording;
    bool hasGraphics;
    // In a loaded scene: a graphics chunk was given the host's graphics channel.
    bool graphicsLoaded;
    // The other channels of the scene, in scene order: the inputs the host
    // made, and in a loaded scene the module's further channels.
    Qor_Channel* inputs[kMostInputs];
    // Marks which inputs the module's InitDLL made. The destructor orders its deletes by it, and
    // OwnInput uses it to keep module channels from being cast to the host's input classes.
    bool fromModule[kMostInputs];
    // Only the first inputCount entries of inputs and fromModule are set; the rest hold no value
    // and must not be read.
    int inputCount;
    // The channel under test. The scene owns it, and it stays null until NewScene or MakeChannel
    // stores it, so a scene given up early can still be deleted.
    Qor_Channel* channel;
};

namespace {

QorBridgeModule* QOR_BRIDGE_CALL OpenModule(const char* path, char* error, int32_t errorSize) {
    // With this flag Windows looks for the DLLs a module depends on in the module's own folder
    // first, rather than in that of the running program. It is meant for a full path.
    const HMODULE handle = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr) {
        Tell(TextLine()
                 .Add("cannot be loaded (Windows error ")
                 .AddInt(static_cast<std::int32_t>(GetLastError()))
                 .Add(")"),
             error, errorSize);
        return nullptr;
    }
    QorBridgeModule* module = new (std::nothrow) QorBridgeModule();
    const char* missing = nullptr;
    // Testing the record first keeps the later branches from writing through null. missing stays
    // null in that case, so the block below does not put a second message over the one about
    // storage.
    if (module == nullptr) {
        Tell("there is no storage for the module's record", error, errorSize);
    } else if (!abi_check::FindExport(handle, "GetType", &module->getType)) {
        missing = "GetType";
    } else if (!abi_check::FindExport(handle, "InitDLL", &module->initDll)) {
        missing = "InitDLL";
    }
    if (module == nullptr || missing != nullptr) {
        if (missing != nullptr) {
            Tell(TextLine().Add("exports no function named ").Add(missing), error, errorSize);
        }
        // Deleting a null record does nothing, so one exit serves both kinds of failure. The
        // library is freed here because no record goes back to the caller to close.
        delete module;
        FreeLibrary(handle);
        return nullptr;
    }
    module->handle = handle;
    return module;
}

// Unloads the code that the module's channels run, so every scene made from the module must be
// deleted before this call. Null is accepted and ignored.
void QOR_BRIDGE_CALL CloseModule(QorBridgeModule* module) {
    if (module != nullptr) {
        FreeLibrary(module->handle);
        delete module;
    }
}

const ChannelType* QOR_BRIDGE_CALL ModuleType(QorBridgeModule* module) { return module->getType(); }

// The host's inputs for the slots channel declares, linked into them and
// named as the slots are.
bool MakeInputs(QorBridgeScene& scene, TextLine* why) {
    // Slots with no declaration, or with a child already linked, are left alone, so the number of
    // inputs can be smaller than the number of slots.
    Qor_Channel& channel = *scene.channel;
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        if (declaration == nullptr || channel.LinkedChild(slot) != nullptr) {
            continue;
        }
        if (scene.inputCount == kMostInputs) {
            why->Add("the channel declares more slots than the host makes inputs for");
            return false;
        }
        Qor_Channel* input = nullptr;
        if (IsVectorSlot(*declaration)) {
            input = new (std::nothrow) hostlib::HeldVector();
        } else if (IsValueSlot(*declaration)) {
            input = new (std::nothrow) hostlib::HeldValue();
        } else {
            why->Add("slot ").AddInt(slot).Add(" takes a type of input the host does not make");
            return false;
        }
        if (input == nullptr) {
            why->Add("there is no storage for an input");
            return false;
        }
        // The scene takes the input before it is linked. When a later slot fails, the inputs made
        // so far are deleted with the scene and need no cleanup here.
        scene.fromModule[scene.inputCount] = false;
        scene.inputs[scene.inputCount++] = input;
        hostlib::LinkDeclaredInput(channel, slot, *declaration, input);
    }
    return true;
}

// A new scene, its journal recording when options ask; null, with *error,
// when there is no storage for it.
QorBridgeScene* OpenScene(IDirect3DDevice8* device, uint32_t options, char* error,
                          int32_t errorSize) {
    QorBridgeScene* scene = new (std::nothrow) QorBridgeScene(device, options);
    if (scene == nullptr) {
        Tell("there is no storage for a scene", error, errorSize);
        return nullptr;
    }
    // Both NewScene and LoadScene come through here before they ask the module for a channel, so
    // the journal is already running when InitDLL is called.
    if ((options & kQorBridgeRecordCalls) != 0) {
        scene->host.Calls().Start();
    }
    return scene;
}

// Builds a scene around one fresh channel from InitDLL. Each failure writes its reason to error,
// deletes the half-built scene and answers null, so the caller owns either a whole scene or
// nothing.
QorBridgeScene* QOR_BRIDGE_CALL NewScene(QorBridgeModule* module, IDirect3DDevice8* device,
                                         uint32_t options, char* error, int32_t errorSize) {
    QorBridgeScene* scene = OpenScene(device, options, error, errorSize);
    if (scene == nullptr) {
        return nullptr;
    }
    scene->channel = module->initDll();
    if (scene->channel == nullptr) {
        Tell("InitDLL answered null instead of a channel", error, errorSize);
        delete scene;
        return nullptr;
    }
    // The channel gets its type record from GetType here, before any input is made or any
    // initialising call runs.
    scene->channel->SetTypeRecord(*module->getType());
    // The two initialising calls come after the inputs are linked, so the channel finds its
    // children in place. Without this option the channel is handed back unlinked and neither call
    // is made here. The dependency list is only a local the call needs, and is dropped.
    if ((options & kQorBridgeInputs) != 0) {
        TextLine why;
        if (!MakeInputs(*scene, &why)) {
            Tell(why, error, errorSize);
            delete scene;
            return nullptr;
        }
        Qor_List dependencies;
        scene->channel->DoDependencyInit(&dependencies);
        scene->channel->OneTimeInitialize();
    }
    return scene;
}

void QOR_BRIDGE_CALL DeleteScene(QorBridgeScene* scene) { delete scene; }

const char* QOR_BRIDGE_CALL ChannelName(QorBridgeScene* scene) {
    return scene->channel->ChannelName();
}

int32_t QOR_BRIDGE_CALL SlotCount(QorBridgeScene* scene) {
    return scene->channel->ChildCreationCount();
}

const ChildCreation* QOR_BRIDGE_CALL SlotDeclaration(QorBridgeScene* scene, int32_t slot) {
    return scene->channel->ChildDeclaration(slot);
}

// The scene's own input linked to slot, or null: only the host's inputs are
// ever cast to their kind.
Qor_Channel* OwnInput(QorBridgeScene& scene, int slot) {
    Qor_Channel* linked = scene.channel->LinkedChild(slot);
    // The search by pointer finds nothing for an unlinked slot, for a child the scene does not
    // hold, or for a channel the module made; all three answer null.
    for (int index = 0; index < scene.inputCount; ++index) {
        if (scene.inputs[index] == linked && !scene.fromModule[index]) {
            return linked;
        }
    }
    return nullptr;
}

// The host's own input linked to the slot declared under name, when that
// slot and the input are of the kind count components stand for (3:
// "Value Vector", 1: "Value"); the first slot of that name decides, as the
// host reads a scene. Null otherwise.
Qor_Channel* HostInputNamed(QorBridgeScene& scene, const char* name, int32_t count) {
    Qor_Channel& channel = *scene.channel;
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        if (declaration == nullptr ||
            !SameName(declaration->displayName, sizeof declaration->displayName, name)) {
            continue;
        }
        Qor_Channel* input = OwnInput(scene, slot);
        // The search ends here even if a later slot bears the same name, because the first one
        // decides.
        if (input == nullptr) {
            return nullptr;
        }
        // The slot and the input are both tested, as the caller casts the input on the strength of
        // this answer. A count other than 1 or 3 makes both flags false and so yields null.
        const bool vector = count == 3 && IsVectorSlot(*declaration) &&
                            SameGuid(input->TypeRecord().typeGuid, kValueVectorChannelGuid);
        const bool value = count == 1 && IsValueSlot(*declaration) &&
                           SameGuid(input->TypeRecord().typeGuid, kValueChannelGuid);
        return vector || value ? input : nullptr;
    }
    return nullptr;
}

int32_t QOR_BRIDGE_CALL HoldInput(QorBridgeScene* scene, const char* name, int32_t count,
                                  const float* components) {
    Qor_Channel* input = HostInputNamed(*scene, name, count);
    if (input == nullptr) {
        return 0;
    }
    // HostInputNamed answers an input only for a count of 3 or 1, so the other branch is always
    // the single value. components must hold count floats.
    if (count == 3) {
        static_cast<hostlib::HeldVector*>(input)->Hold(
            {components[0], components[1], components[2]});
    } else {
        static_cast<hostlib::HeldValue*>(input)->Hold(components[0]);
    }
    return 1;
}

int32_t QOR_BRIDGE_CALL ReadInput(QorBridgeScene* scene, const char* name, int32_t count,
                                  float* components) {
    // The same lookup as in HoldInput, so what one call holds the other can read under the same
    // name and count. When it answers 0, components is left untouched.
    const Qor_Channel* input = HostInputNamed(*scene, name, count);
    if (input == nullptr) {
        return 0;
    }
    if (count == 3) {
        const D3DXVECTOR3 held = static_cast<const hostlib::HeldVector*>(input)->Held();
        components[0] = held.x;
        components[1] = held.y;
        components[2] = held.z;
    } else {
        components[0] = static_cast<const hostlib::HeldValue*>(input)->Held();
    }
    return 1;
}

void QOR_BRIDGE_CALL CallChannel(QorBridgeScene* scene) { scene->channel->CallChannel(); }

void QOR_BRIDGE_CALL NextFrame(QorBridgeScene* scene) { scene->host.NextFrame(); }

void QOR_BRIDGE_CALL ReadDevice(QorBridgeScene* scene, QorBridgeDeviceReport* report) {
    // Clearing first means a scene without a device reports hasDevice 0 and zeros throughout, not
    // leftovers from the caller's memory.
    std::memset(report, 0, sizeof *report);
    hostlib::DeviceGraphicsChannel& graphics = scene->graphics;
    if (graphics.Device() == nullptr) {
        return;
    }
    report->hasDevice = 1;
    // The material is known only through the recorder, so a scene opened without that option
    // reports none set, whatever the channel did. LastMaterial is asked only once at least one
    // material has been counted.
    report->materialSet = scene->recording && scene->recorder.MaterialCount() > 0 ? 1 : 0;
    if (report->materialSet != 0) {
        report->material = scene->recorder.LastMaterial();
    }
    report->specularEnable = graphics.LastValue(D3DRS_SPECULARENABLE);
    report->textureFactor = graphics.LastValue(D3DRS_TEXTUREFACTOR);
}

void QOR_BRIDGE_CALL RecordCalls(QorBridgeScene* scene, int32_t on) {
    if (on != 0) {
        scene->host.Calls().Start();
    } else {
        scene->host.Calls().Stop();
    }
}

int32_t QOR_BRIDGE_CALL CallCount(QorBridgeScene* scene) { return scene->host.Calls().Count(); }

const char* QOR_BRIDGE_CALL CallLine(QorBridgeScene* scene, int32_t index) {
    return scene->host.Calls().Line(index);
}

void QOR_BRIDGE_CALL ClearCalls(QorBridgeScene* scene) { scene->host.Calls().Clear(); }

int32_t QOR_BRIDGE_CALL MessageCount(QorBridgeScene* scene) { return scene->host.MessageCount(); }

const char* QOR_BRIDGE_CALL LastMessage(QorBridgeScene* scene) { return scene->host.LastMessage(); }

// The scene's channels in the order they are saved.
int SceneChannels(QorBridgeScene& scene, Qor_Channel** channels) {
    int count = 0;
    if (scene.hasGraphics) {
        channels[count++] = &scene.graphics;
    }
    channels[count++] = scene.channel;
    for (int index = 0; index < scene.inputCount; ++index) {
        channels[count++] = scene.inputs[index];
    }
    return count;
}

// Answers a channel's place in the save by comparing pointers, with -1 for one outside the scene.
// It borrows the array, which must outlive it; SaveChannels keeps both on its stack.
class ListedIndices final : public hostlib::ChannelIndices {
public:
    ListedIndices(Qor_Channel* const* channels, int count) : channels_(channels), count_(count) {}
    std::int32_t IndexOf(const Qor_Channel* channel) const override {
        for (int index = 0; index < count_; ++index) {
            if (channels_[index] == channel) {
                return index;
            }
        }
        return -1;
    }

private:
    Qor_Channel* const* channels_;
    int count_;
};

TextLine& Described(TextLine& line, Qor_Channel& channel, int index) {
    return line.Add("channel ").AddInt(index).Add(" (\"").Add(channel.ChannelName()).Add("\")");
}

// Saves each channel through one saver and passes the bytes to sink channel by channel, in the
// order of SceneChannels. Answers 1 only if all went through. On a failure the earlier channels
// have already reached sink, so the caller must discard them itself.
int32_t QOR_BRIDGE_CALL SaveChannels(QorBridgeScene* scene, QorBridgeChannelSink sink,
                                     void* context, char* error, int32_t errorSize) {
    Qor_Channel* channels[kMostInputs + 2];
    const int count = SceneChannels(*scene, channels);
    const ListedIndices indices(channels, count);
    hostlib::BlockSaver* saver = new (std::nothrow) hostlib::BlockSaver(&scene->host);
    if (saver == nullptr) {
        Tell("there is no storage to save the scene", error, errorSize);
        return 0;
    }
    // The whole list is set before the first save, so a channel can be given the index of one that
    // is saved after it.
    saver->UseChannelIndices(&indices);
    for (int index = 0; index < count; ++index) {
        saver->Restart();
        const bool saved = channels[index]->SaveChannel(*saver);
        TextLine why;
        // The saver's own fault is tested first because its text says more than a false answer
        // from the channel. Sink runs only when the three tests before it have passed, and a zero
        // from it ends the save.
        if (!saver->Intact()) {
            Described(why, *channels[index], index).Add(" did not save: ").Add(saver->Error());
        } else if (!saved) {
            Described(why, *channels[index], index)
                .Add(" did not save: its SaveChannel answered false");
        } else if (!saver->BetweenBlocks()) {
            Described(why, *channels[index], index)
                .Add(" did not save: it left its last block short of its size");
        } else if (sink(context, saver->Bytes(), static_cast<uint32_t>(saver->Size())) == 0) {
            why.Add("the save was stopped");
        }
        // An empty line stands for success, so each failure above must add some text or it would
        // go unnoticed.
        if (why.Length() != 0) {
            Tell(why, error, errorSize);
            delete saver;
            return 0;
        }
    }
    delete saver;
    return 1;
}

// ---- Loading. ----

TextLine& AtChunk(TextLine& line, int index, uint32_t offset) {
    return line.Add("channel chunk ")
        .AddInt(index)
        .Add(" at offset ")
        .AddUnsigned(offset)
        .Add(": ");
}

// The type chunk index names in its TYPE block; false, with *why, when it
// has none of 16 bytes.
bool ChunkType(const uint8_t* payload, uint32_t size, uint32_t offset, GUID* type, TextLine* why) {
    // The chunk's type is what is being looked for, so it is read with the base widths alone,
    // before any table for a type could be chosen.
    hostlib::BlockLoader loader(payload, size, hostlib::BaseOnlyBlockWidths(), offset);
    if (!loader.Intact()) {
        why->Add(loader.ErrorAt(0).message.Text());
        return false;
    }
    char tag[] = "TYPE";
    // The copy goes straight into a GUID, so any size but 16 must be refused before CopyFound.
    if (!loader.FindTag(tag) || loader.FoundBlockSize() != sizeof(GUID)) {
        why->Add("no \"TYPE\" block of 16 bytes");
        return false;
    }
    loader.CopyFound(type);
    return true;
}

// Adds the channel of type to scene, in scene order at index; null, with
// *why, for a type the host does not make.
Qor_Channel* MakeChannel(QorBridgeScene& scene, QorBridgeModule& module, const GUID& type,
                         Qor_Channel** byIndex, int index, int channelIndex, TextLine* why) {
    // The graphics channel is a member of the scene, so a chunk for it creates nothing and takes
    // no place among the inputs. graphicsLoaded lets only one chunk have it.
    if (SameGuid(type, kGraphicsChannelGuid)) {
        if (!scene.hasGraphics || scene.graphicsLoaded) {
            why->Add(scene.hasGraphics ? "a second graphics channel, but the host has only one"
                                       : "a graphics channel, but the host has none");
            return nullptr;
        }
        scene.graphicsLoaded = true;
        return byIndex[index] = &scene.graphics;
    }
    if (scene.inputCount == kMostInputs) {
        why->Add("more channels than the bridge holds in one scene");
        return nullptr;
    }
    Qor_Channel* made = nullptr;
    // The module's own type is tried before the host's input types.
    const bool fromModule = SameGuid(type, module.getType()->typeGuid);
    if (fromModule) {
        made = module.initDll();
        if (made != nullptr) {
            made->SetTypeRecord(*module.getType());
        }
    } else if (SameGuid(type, kValueVectorChannelGuid)) {
        made = new (std::nothrow) hostlib::HeldVector();
    } else if (SameGuid(type, kValueChannelGuid)) {
        made = new (std::nothrow) hostlib::HeldValue();
    } else {
        AddGuid(why->Add("a channel of type "), type).Add(", which the host does not make");
        return nullptr;
    }
    if (made == nullptr) {
        why->Add(fromModule ? "InitDLL answered null instead of a channel"
                            : "there is no storage for an input");
        return nullptr;
    }
    // Chooses the scene's main channel. With channelIndex below 0 the first chunk of the module's
    // type is taken; with 2, only chunk 2 is, and a module channel at chunk 0 goes among the
    // inputs. Either way the scene now owns the channel and deletes it if a later chunk fails.
    if (fromModule && (channelIndex < 0 ? scene.channel == nullptr : index == channelIndex)) {
        scene.channel = made;
    } else {
        scene.fromModule[scene.inputCount] = fromModule;
        scene.inputs[scene.inputCount++] = made;
    }
    // byIndex keeps the place of every chunk, graphics included, because links in the data name
    // channels by chunk index and not by place in inputs.
    return byIndex[index] = made;
}

// Links each slot of channel to the scene channel the link its loader kept
// names, when that is of the type the slot declares.
bool LinkLoaded(Qor_Channel& channel, const hostlib::BlockLoader& loader,
                Qor_Channel* const* byIndex, int count, TextLine* why) {
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        const std::int32_t link = loader.LoadedLink(slot);
        // A negative link means the slot has none, and it stays as it was.
        if (link < 0) {
            continue;
        }
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        // Tested before byIndex is read: in a scene of 3 chunks the links 0 to 2 are good and 3 is
        // refused.
        if (link >= count || declaration == nullptr) {
            why->Add("slot ")
                .AddInt(slot)
                .Add(" links channel ")
                .AddInt(link)
                .Add(link >= count ? ", past the scene's channels"
                                   : ", but the slot is not declared");
            return false;
        }
        // The module will treat the child as the type its slot declares, so a channel of another
        // type must not be linked.
        if (!SameGuid(byIndex[link]->TypeRecord().typeGuid, declaration->childType.typeGuid)) {
            why->Add("slot ")
                .AddInt(slot)
                .Add(" links channel ")
                .AddInt(link)
                .Add(", which is not of the type the slot takes");
            return false;
        }
        channel.LinkChild(slot, byIndex[link]);
    }
    return true;
}

// The steps of the host library's scene passes over the chunks qorhost
// hands over: the first fault is kept in Why(), naming its chunk.
class BridgeLoad final : public hostlib::SceneLoadSteps {
public:
    // Borrows the scene, the module and the three arrays, which must outlive this object; each
    // array holds count entries. byIndex_ starts all null and is filled by Make.
    BridgeLoad(QorBridgeScene& scene, QorBridgeModule& module, int channelIndex, int count,
               const uint8_t* const* payloads, const uint32_t* sizes, const uint32_t* offsets)
        : scene_(scene),
          module_(module),
          channelIndex_(channelIndex),
          count_(count),
          payloads_(payloads),
          sizes_(sizes),
          offsets_(offsets),
          byIndex_{},
          next_(0) {}

    TextLine& Why() { return why_; }

    // Going back to chunk 0 lets the passes walk the chunks more than once.
    bool Start() override {
        next_ = 0;
        return true;
    }
    // Hands out the chunks in order with their indices, and moves on by one each time. false means
    // the end, not a fault.
    bool Next(hostlib::ChannelBlocks* chunk, std::size_t* index) override {
        if (next_ == count_) {
            return false;
        }
        *chunk = {payloads_[next_], sizes_[next_], offsets_[next_]};
        *index = static_cast<std::size_t>(next_++);
        return true;
    }
    bool Whole() override { return true; }

    Qor_Channel* Make(std::size_t index, const hostlib::ChannelBlocks& chunk) override {
        const int at = static_cast<int>(index);
        GUID type;
        TextLine fault;
        // MakeChannel runs only when the type could be read. Whichever of the two fails has filled
        // fault, so one Refuse covers both.
        Qor_Channel* channel =
            ChunkType(chunk.data, sizes_[at], offsets_[at], &type, &fault)
                ? MakeChannel(scene_, module_, type, byIndex_, at, channelIndex_, &fault)
                : nullptr;
        if (channel == nullptr) {
            Refuse(at, fault);
        }
        return channel;
    }
    // Valid only for an index for which Make has answered a channel; for others the entry is null.
    Qor_Channel& At(std::size_t index) override { return *byIndex_[index]; }
    bool Misfit(std::size_t index, std::size_t /*blocksOffset*/, const TextLine& why) override {
        // Damage and repeated tags were told as the chunk's type was read.
        return Refuse(static_cast<int>(index), why);
    }
    bool Loaded(std::size_t index, Qor_Channel& channel, const hostlib::ChannelBlocks& /*chunk*/,
                const hostlib::BlockLoader& loader, bool loaded) override {
        const int at = static_cast<int>(index);
        TextLine fault;
        if (!loaded) {
            return Refuse(at,
                          fault.Add(loader.RanOutOfRoom() ? "the host ran out of memory loading it"
                                                          : "its LoadChannel answered false"));
        }
        // LinkLoaded fills fault before it answers false, and only then does Refuse run. Refuse
        // answers false itself, so the whole expression is true just when every link was made.
        return LinkLoaded(channel, loader, byIndex_, count_, &fault) || Refuse(at, fault);
    }
    ChannelHost* JournalHost() override { return &scene_.host; }

private:
    // Puts the chunk's index and offset before the fault, and always answers false so that callers
    // can return it directly. LoadScene takes any text in why_ as a failed load.
    bool Refuse(int index, const TextLine& fault) {
        AtChunk(why_, index, offsets_[index]).Add(fault.Text());
        return false;
    }

    QorBridgeScene& scene_;
    QorBridgeModule& module_;
    int channelIndex_;
    int count_;
    const uint8_t* const* payloads_;
    const uint32_t* sizes_;
    const uint32_t* offsets_;
    Qor_Channel* byIndex_[kMostInputs + 2];
    int next_;
    TextLine why_;
};

QorBridgeScene* QOR_BRIDGE_CALL LoadScene(QorBridgeModule* module, IDirect3DDevice8* device,
                                          uint32_t options, int32_t channelIndex, int32_t count,
                                          const uint8_t* const* payloads, const uint32_t* sizes,
                                          const uint32_t* offsets, char* error, int32_t errorSize) {
    // byIndex_ has kMostInputs + 2 entries and is indexed by chunk, so a larger count would run
    // past it. This must be checked before BridgeLoad is built.
    if (count < 0 || count > kMostInputs + 2) {
        Tell("the scene holds more channels than the bridge holds in one scene", error, errorSize);
        return nullptr;
    }
    QorBridgeScene* scene = OpenScene(device, options, error, errorSize);
    if (scene == nullptr) {
        return nullptr;
    }
    BridgeLoad load(*scene, *module, channelIndex, count, payloads, sizes, offsets);
    // The outcome is read from Why() afterwards: empty text means that no step refused anything.
    hostlib::RunScenePasses(load);
    TextLine& why = load.Why();
    // Chunks can all load and still leave no main channel, when none is of the module's type or
    // the one at channelIndex is not. The calls on scene->channel below need one, so this counts
    // as a failure.
    if (why.Length() == 0 && scene->channel == nullptr) {
        if (channelIndex < 0) {
            why.Add("the scene holds no \"DX8 Material\" channel");
        } else {
            why.Add("channel ").AddInt(channelIndex).Add(" is not a \"DX8 Material\" channel");
        }
    }
    if (why.Length() != 0) {
        Tell(why, error, errorSize);
        delete scene;
        return nullptr;
    }
    Qor_List dependencies;
    scene->channel->DoDependencyInit(&dependencies);
    return scene;
}

int32_t QOR_BRIDGE_CALL CheckCount() {
    int32_t count = 0;
    // Each group is an array closed by an entry whose name is null, so a new check must go before
    // that entry. CheckAt walks the same way, which keeps the numbers 0 to CheckCount() - 1 in
    // step with it.
    for (int group = 0; group < abi_check::kCheckGroupCount; ++group) {
        for (const abi_check::NamedCheck* check = abi_check::kCheckGroups[group];
             check->name != nullptr; ++check) {
            ++count;
        }
    }
    return count;
}

const abi_check::NamedCheck* CheckAt(int32_t index) {
    for (int group = 0; group < abi_check::kCheckGroupCount; ++group) {
        for (const abi_check::NamedCheck* check = abi_check::kCheckGroups[group];
             check->name != nullptr; ++check) {
            // Counts down across the groups as if they were one list. With groups of 3 and 2
            // checks, index 3 passes the whole first group, reaches 0 and picks the first check of
            // the second. A negative index never meets 0 and yields null, as does one past the
            // end.
            if (index-- == 0) {
                return check;
            }
        }
    }
    return nullptr;
}

const char* QOR_BRIDGE_CALL CheckName(int32_t index) {
    const abi_check::NamedCheck* check = CheckAt(index);
    return check != nullptr ? check->name : nullptr;
}

// Runs one check by number and always fills result, even for a number that names no check, which
// is reported as skipped. The check gets the module and the device through a context of its own,
// not through a scene.
void QOR_BRIDGE_CALL RunCheck(QorBridgeModule* module, IDirect3DDevice8* device, int32_t index,
                              QorBridgeCheckResult* result) {
    std::memset(result, 0, sizeof *result);
    const abi_check::NamedCheck* check = CheckAt(index);
    abi_check::Checker checker;
    if (check == nullptr) {
        checker.Skip("there is no check of that number");
    } else {
        abi_check::Context context = {};
        context.module = module->handle;
        context.getType = module->getType;
        context.initDll = module->initDll;
        context.device = device;
        abi_check::Path folder;
        if (BridgeFolder(&folder)) {
            // The derived module is looked for again on every run, in the bridge's folder. If that
            // folder cannot be told, the context carries the reason and the check still runs.
            abi_check::LoadDerivedModule(folder.text, &context);
        } else {
            context.derivedMissing = "the folder of the bridge could not be found";
        }
        check->run(context, checker);
    }
    result->faults = checker.Faults();
    // Faults are asked about first, so a check that found a fault and also skipped something
    // counts as failed. Only a check with neither has passed.
    result->status = checker.Faults() != 0 ? kQorBridgeFailed
                     : checker.Skipped()   ? kQorBridgeSkipped
                                           : kQorBridgePassed;
    TextLine message;
    message.Add(checker.FirstFault());
    Tell(message, result->message, sizeof result->message);
}

// The entries are matched to the table's fields by position alone. Several functions share a
// signature, such as SlotCount, CallCount and MessageCount, so swapping two of those would still
// compile and callers would reach the wrong one. ReadInput stands last, apart from HoldInput.
const QorBridgeTable kTable = {
    kQorBridgeVersion, OpenModule,  CloseModule,  ModuleType,      NewScene,
    DeleteScene,       ChannelName, SlotCount,    SlotDeclaration, HoldInput,
    CallChannel,       NextFrame,   ReadDevice,   RecordCalls,     CallCount,
    CallLine,          ClearCalls,  MessageCount, LastMessage,     SaveChannels,
    LoadScene,         CheckCount,  CheckName,    RunCheck,        ReadInput};

}  // namespace

// The C linkage gives callers a plain name to look up, and the rest is reached through the table.
// The table is static data of this DLL, so the pointer must not be freed and is good only while
// the DLL is loaded.
extern "C" __declspec(dllexport) const QorBridgeTable* QOR_BRIDGE_CALL QorBridgeFunctions() {
    return &kTable;
}

// The bridge needs no notice of threads.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Nothing here acts on thread notices, so Windows is told not to send them.
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}
