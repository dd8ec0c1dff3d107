/*
 * Runs modules of the MSVC C++ ABI by way of the bridge's table of C functions. Render, load and
 * save open a BridgedModule, make or load a BridgedScene on it, evaluate frames and print the
 * journal the bridge kept; the checks need only the module and, to run, a device. A scene calls
 * through the table of the module's bridge, so the module has to outlive it: callers declare the
 * module first, and destruction in reverse order then deletes the scene before the bridge is
 * unloaded. Errors come back as one line in a string, which the commands pass to Failure for their
 * exit status.
 */
#include "tools/qorhost/material/bridged_module.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "refhost/files/printable_text.h"
#include "refhost/modules/module_file_kind.h"
#include "refhost/modules/module_library.h"
#include "refhost/scene/scene_file.h"
#include "tools/qorhost/commands/command_line.h"
#include "tools/qorhost/commands/commands.h"
#include "tools/qorhost/material/declared_inputs.h"
#include "tools/qorhost/material/frame_loop.h"
#include "tools/qorhost/material/host_session.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/system/crash_reporting.h"

namespace qorhost {

namespace {

// The bridge's error lines are at most this long.
constexpr int kErrorRoom = 512;
// The lines of its journal the bridge keeps between two flushes.
constexpr int kKeptCalls = 64;
// The back buffer of render's device: it only takes what the module hands it.
constexpr int kRenderDeviceSize = 64;

// A path that cannot be examined counts as absent, and so does a folder that happens to have the
// wanted name.
bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The separator stays on the answer, so that a file name can be appended directly: "mods\a.dll"
// gives "mods\". A bare "a.dll" gives an empty string, and the name appended to it is then looked
// up in the current folder.
std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the bridge is for the module at modulePath: beside the module, as
// the windows-msvc build leaves it; in abi_check/ below the module's folder,
// as the windows-msvc build installs it; else beside qorhost. Empty when
// none holds it; *tried then names the three.
std::string FindBridge(const std::string& modulePath, std::string* tried) {
    const std::string beside = FolderOf(modulePath) + QOR_BRIDGE_FILE_NAME;
    const std::string installed = FolderOf(modulePath) + "abi_check\\" + QOR_BRIDGE_FILE_NAME;
    const std::string own = refhost::PathBesideExecutable(QOR_BRIDGE_FILE_NAME);
    for (const std::string& candidate : {beside, installed, own}) {
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    *tried = beside + ", " + installed + " or " + own;
    return std::string();
}

}  // namespace

// The build is asked first, so a build without a bridge does not open the file here at all. The
// fields of kind are looked at only after the read has succeeded; a file that cannot be read
// answers false, and its reason is dropped.
bool RunsThroughBridge(const std::string& path) {
    refhost::ModuleFileKind kind;
    std::string unread;
    return kBuildHasBridge && refhost::ReadModuleFileKind(path, &kind, &unread) &&
           kind.format == refhost::ModuleFileKind::Format::kPe && kind.dll &&
           kind.machine == "32-bit x86" && kind.abi == refhost::ModuleFileKind::Abi::kMsvc;
}

// Takes over library and module, which the destructor gives back. The table is not owned
// separately: it came with the library and is used only while that is loaded.
BridgedModule::BridgedModule(std::string path, std::string bridgePath, void* library,
                             const QorBridgeTable* table, QorBridgeModule* module)
    : path_(std::move(path)),
      bridgePath_(std::move(bridgePath)),
      library_(library),
      table_(table),
      module_(module) {}

// closeModule is itself a function of the bridge, so it has to run while the library is still
// loaded.
BridgedModule::~BridgedModule() {
    table_->closeModule(module_);
    UnloadBridge(library_);
}

std::unique_ptr<BridgedModule> BridgedModule::Open(const std::string& path, std::string* error) {
    std::string tried;
    const std::string bridgePath = FindBridge(path, &tried);
    if (bridgePath.empty()) {
        *error = path + ": a module of the MSVC C++ ABI runs through " + QOR_BRIDGE_FILE_NAME +
                 ", which is not at " + tried +
                 " (the windows-msvc build makes it beside the module)";
        return nullptr;
    }
    const QorBridgeTable* table = nullptr;
    std::string why;
    void* library = LoadBridge(bridgePath, &table, &why);
    if (library == nullptr) {
        // A missing import of the bridge is named when one is found, since that tells the user
        // more than the loader's own reason in why.
        const std::string missing = refhost::MissingImportReason(bridgePath);
        *error = path + ": the bridge " + bridgePath +
                 " does not load: " + (missing.empty() ? why : missing);
        return nullptr;
    }
    // The version is compared before a function of the table is called, because a table of another
    // version may be laid out differently. A missing table is reported as version 0. No
    // BridgedModule owns the library yet, so the failing paths down to its creation unload it by
    // hand.
    if (table == nullptr || table->version != kQorBridgeVersion) {
        UnloadBridge(library);
        *error = path + ": the bridge " + bridgePath +
                 " is of another version than this qorhost (" +
                 std::to_string(table == nullptr ? 0 : table->version) + ", not " +
                 std::to_string(kQorBridgeVersion) + "); take both from one build";
        return nullptr;
    }
    char text[kErrorRoom] = {};
    QorBridgeModule* module = table->openModule(path.c_str(), text, sizeof text);
    if (module == nullptr) {
        const std::string missing = refhost::MissingImportReason(path);
        *error =
            path + ": " + (missing.empty() ? std::string(text) : "cannot be loaded: " + missing);
        UnloadBridge(library);
        return nullptr;
    }
    // From here on the object owns both the library and the module, so the return for a faulty
    // descriptor below closes them without a call of its own. The constructor is private, which
    // rules out std::make_unique.
    std::unique_ptr<BridgedModule> bridged(
        new BridgedModule(path, bridgePath, library, table, module));
    const std::string fault = DescriptorFault(table->moduleType(module));
    if (!fault.empty()) {
        *error = path + ": " + fault;
        return nullptr;
    }
    return bridged;
}

// The scene made here keeps a reference to the module's table, not a share in the module, so the
// caller must keep module alive until the scene is deleted.
std::unique_ptr<BridgedScene> BridgedScene::Make(const BridgedModule& module,
                                                 IDirect3DDevice8* device, std::uint32_t options,
                                                 std::string* error) {
    char text[kErrorRoom] = {};
    QorBridgeScene* scene =
        module.Bridge().newScene(module.Handle(), device, options, text, sizeof text);
    if (scene == nullptr) {
        *error = module.Path() + ": " + text;
        return nullptr;
    }
    return std::unique_ptr<BridgedScene>(new BridgedScene(module.Bridge(), scene));
}

BridgedScene::~BridgedScene() { bridge_.deleteScene(scene_); }

std::vector<const ChildCreation*> BridgedScene::Declarations() const {
    std::vector<const ChildCreation*> slots;
    const int count = bridge_.slotCount(scene_);
    // A negative count is reserved as 0: cast to size_t, -1 would become the largest value there
    // is and reserve would throw. The loop then makes no pass, and the answer is empty.
    slots.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int slot = 0; slot < count; ++slot) {
        slots.push_back(bridge_.slotDeclaration(scene_, slot));
    }
    return slots;
}

// Each input is asked for by name, with the number of components its kind has. Where the bridge
// answers 0, the value stays as MaterialInputs was created, so the caller can tell an input that
// was not read from one that holds zeros.
MaterialInputs BridgedScene::ReadInputs() const {
    MaterialInputs values;
    ForEachInput(values, [&](const char* name, auto& value) {
        Components components{};
        if (bridge_.readInput(scene_, name, ComponentCount(KindOf(value)), components.data()) !=
            0) {
            AssignComponents(value, components);
        }
    });
    return values;
}

// Values that are not set are skipped, and the host's input keeps what it has. A refused value
// does not stop the pass: the later ones are still written, and only the first refusal is
// reported. If the second and fourth inputs are refused, *error names the second.
bool BridgedScene::WriteInputs(const MaterialInputs& values, std::string* error) {
    std::string unwritten;
    ForEachInput(values, [&](const char* name, const auto& value) {
        if (!value) {
            return;
        }
        const Components components = ComponentsOf(*value);
        if (bridge_.holdInput(scene_, name, ComponentCount(KindOf(value)), components.data()) ==
                0 &&
            unwritten.empty()) {
            unwritten = NoInputFor(name, KindOf(value));
        }
    });
    if (!unwritten.empty()) {
        *error = unwritten;
        return false;
    }
    return true;
}

// Translates the bridge's plain C struct field by field, turning its integer flags into bool, so
// that frame reporting sees the same DeviceReport whichever way the module runs.
DeviceReport BridgedScene::ReadDevice() const {
    QorBridgeDeviceReport bridged{};
    bridge_.readDevice(scene_, &bridged);
    DeviceReport report;
    report.hasDevice = bridged.hasDevice != 0;
    report.materialSet = bridged.materialSet != 0;
    report.material = bridged.material;
    report.specularEnable = bridged.specularEnable;
    report.textureFactor = bridged.textureFactor;
    return report;
}

void BridgedScene::FlushCalls(std::FILE* out, std::FILE* messages) {
    // The count covers the calls beyond the kept lines too, so the loop has to stop at kKeptCalls.
    // With 70 calls, 64 lines are printed and then "(6 more calls, ...)".
    const int count = bridge_.callCount(scene_);
    for (int index = 0; index < count && index < kKeptCalls; ++index) {
        // Indented as the host's own trace is.
        static_cast<void>(std::fprintf(out, "  %s\n", bridge_.callLine(scene_, index)));
    }
    if (count > kKeptCalls) {
        static_cast<void>(std::fprintf(out, "(%d more calls, which the bridge does not keep)\n",
                                       count - kKeptCalls));
    }
    bridge_.clearCalls(scene_);
    const int shown = bridge_.messageCount(scene_);
    // messagesSeen_ holds the count at the last print, so a flush with no newer message prints
    // none.
    if (shown > messagesSeen_) {
        static_cast<void>(std::fprintf(messages, "%s\n", bridge_.lastMessage(scene_)));
        messagesSeen_ = shown;
    }
}

namespace {

// The callback that saveChannels is given: context is the caller's vector, and each call appends
// one channel to it. The bytes are copied, so the list does not depend on how long the bridge
// keeps its buffer.
std::int32_t QOR_BRIDGE_CALL KeepChannel(void* context, const std::uint8_t* bytes,
                                         std::uint32_t size) {
    auto& channels = *static_cast<std::vector<std::vector<std::uint8_t>>*>(context);
    channels.emplace_back(bytes, bytes + size);
    return 1;
}

}  // namespace

int SaveThroughBridge(const std::string& path, const std::string& file,
                      const MaterialInputs& values) {
    std::string error;
    std::unique_ptr<BridgedModule> module = BridgedModule::Open(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    // Set once the module is open: a crash from here on is reported with the module's path and the
    // command's name.
    ReportCrashesOf(path, "save");
    // Saving asks for no real device: the device is null and the recorder option is set. The
    // inputs option is there for WriteInputs below.
    std::unique_ptr<BridgedScene> scene = BridgedScene::Make(
        *module, nullptr, kQorBridgeGraphics | kQorBridgeRecorder | kQorBridgeInputs, &error);
    if (scene == nullptr) {
        return Failure(error);
    }
    // The values go in before the frame, so that the evaluation already works with them.
    if (!scene->WriteInputs(values, &error)) {
        return Failure(error);
    }
    // One frame, as the engine renders a scene before it is saved.
    scene->Bridge().callChannel(scene->Handle());
    scene->FlushCalls(stdout, HostMessageStream(false));
    std::vector<std::vector<std::uint8_t>> channels;
    char text[kErrorRoom] = {};
    // All channels are collected in memory before the file is written, so when the bridge fails
    // here, the function returns without having touched the file.
    if (scene->Bridge().saveChannels(scene->Handle(), KeepChannel, &channels, text, sizeof text) ==
        0) {
        return Failure(file + ": " + text);
    }
    if (!refhost::SaveSavedChannels(channels, file, &error)) {
        return Failure(error);
    }
    std::printf("scene written to %s (%lu channels)\n", refhost::PrintableText(file).c_str(),
                static_cast<unsigned long>(channels.size()));
    return kExitSuccess;
}

std::unique_ptr<BridgedScene> LoadBridgedScene(const BridgedModule& module,
                                               IDirect3DDevice8* device, std::uint32_t options,
                                               const std::string& file, long channelIndex,
                                               std::string* error) {
    // The payload pointers handed to the bridge point into bytes, so this buffer must stay alive
    // and unchanged until loadScene has returned.
    std::vector<std::uint8_t> bytes;
    std::vector<refhost::SceneChunk> chunks;
    if (!refhost::ReadSceneFile(file, bytes, error)) {
        return nullptr;
    }
    if (!refhost::ListScene(bytes.data(), bytes.size(), nullptr, chunks, error)) {
        *error = file + ": " + *error;
        return nullptr;
    }
    std::vector<const std::uint8_t*> payloads;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> offsets;
    // Only the channel chunks go to the bridge, as three parallel lists in which one index means
    // one chunk. Two of them, 40 bytes at offset 24 and 100 bytes at offset 72, give the sizes
    // {40, 100} and the offsets {24, 72}, with pointers to bytes 24 and 72 of the buffer.
    for (const refhost::SceneChunk& chunk : chunks) {
        if (chunk.tag == "CHAN") {
            payloads.push_back(bytes.data() + chunk.offset);
            sizes.push_back(chunk.size);
            offsets.push_back(static_cast<std::uint32_t>(chunk.offset));
        }
    }
    char text[kErrorRoom] = {};
    QorBridgeScene* loaded = module.Bridge().loadScene(
        module.Handle(), device, options, static_cast<std::int32_t>(channelIndex),
        static_cast<std::int32_t>(payloads.size()), payloads.data(), sizes.data(), offsets.data(),
        text, sizeof text);
    if (loaded == nullptr) {
        *error = file + ": " + text;
        return nullptr;
    }
    return std::make_unique<BridgedScene>(module.Bridge(), loaded);
}

namespace {

// What a scene made or loaded for render and load holds: the graphics
// channel and the recorder, and every call recorded when traced.
std::uint32_t SceneOptions(bool trace) {
    const std::uint32_t options = kQorBridgeGraphics | kQorBridgeRecorder;
    return trace ? options | kQorBridgeRecordCalls : options;
}

// The frames of render and load: the scene's own steps, with the calls of
// each evaluation printed after it.
void RenderBridgedFrames(BridgedScene& scene, std::FILE* messages, long frames, bool quiet) {
    const QorBridgeTable& bridge = scene.Bridge();
    QorBridgeScene* handle = scene.Handle();
    // The steps capture by reference, which is enough because RenderFrames is called before this
    // function returns.
    const FrameSteps steps{[&] { bridge.nextFrame(handle); },
                           [&] {
                               bridge.callChannel(handle);
                               // Flushing after each evaluation keeps the journal's limit from
                               // adding up over the frames: two frames of 40 calls print all 80
                               // lines, where one flush after both would print 64 and only count
                               // the other 16.
                               scene.FlushCalls(stdout, messages);
                           },
                           [&] { return scene.ReadDevice(); }, [] {}};
    RenderFrames(steps, frames, quiet, stdout);
}

}  // namespace

int LoadThroughBridge(const std::string& path, const std::string& file, long frames, bool trace) {
    std::string error;
    std::unique_ptr<BridgedModule> module = BridgedModule::Open(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    ReportCrashesOf(path, "load");
    std::string noDevice;
    // Having no device is not an error here: the reason is dropped and the scene is loaded with a
    // null one. The device is declared before the scene, so it is still held when the scene is
    // deleted.
    const std::shared_ptr<IDirect3DDevice8> device = OpenRealDevice(kRenderDeviceSize, &noDevice);
    std::FILE* messages = HostMessageStream(trace);
    const std::uint32_t options = SceneOptions(trace);
    std::unique_ptr<BridgedScene> scene =
        LoadBridgedScene(*module, device.get(), options, file, -1, &error);
    if (scene == nullptr) {
        return Failure(error);
    }
    // Prints what was recorded while loading, so that those calls do not appear among the first
    // frame's.
    scene->FlushCalls(stdout, messages);
    RenderBridgedFrames(*scene, messages, frames, false);
    return kExitSuccess;
}

bool BridgedCheckNames(const std::string& path, std::vector<std::string>* names,
                       std::string* error) {
    std::unique_ptr<BridgedModule> module = BridgedModule::Open(path, error);
    if (module == nullptr) {
        return false;
    }
    // The list is emptied only after the module has opened, so on failure the caller's names are
    // unchanged. Each name is copied into a string, because the bridge is unloaded when this
    // function returns.
    names->clear();
    const int count = module->Bridge().checkCount();
    for (int index = 0; index < count; ++index) {
        names->push_back(module->Bridge().checkName(index));
    }
    return true;
}

BridgedVerdict RunBridgedCheck(const std::string& path, const std::string& name,
                               std::string* message) {
    std::unique_ptr<BridgedModule> module = BridgedModule::Open(path, message);
    if (module == nullptr) {
        return BridgedVerdict::kFailed;
    }
    const QorBridgeTable& bridge = module->Bridge();
    int index = 0;
    // The bridge runs a check by its index, so the name is looked up first; an index that reaches
    // checkCount means that no check has it.
    while (index < bridge.checkCount() && name != bridge.checkName(index)) {
        ++index;
    }
    if (index == bridge.checkCount()) {
        *message = "the bridge has no check named \"" + name + "\"";
        return BridgedVerdict::kFailed;
    }
    // The device only takes what the module hands it; 64 pixels square is enough.
    std::string why;
    const std::shared_ptr<IDirect3DDevice8> device = OpenRealDevice(kRenderDeviceSize, &why);
    // Unlike render and load, a check does not go on without a real device.
    if (device == nullptr) {
        *message = "no Direct3D 8 device to run the check on: " + why;
        return BridgedVerdict::kFailed;
    }
    QorBridgeCheckResult result{};
    bridge.runCheck(module->Handle(), device.get(), index, &result);
    // Ends the text within its array even when the bridge has filled it to the last byte.
    result.message[sizeof result.message - 1] = '\0';
    *message = result.message;
    if (result.status == kQorBridgeFailed) {
        // The message tells one fault, so the rest are only counted: 3 faults add " (and 2 more)",
        // and a single one adds nothing.
        if (result.faults > 1) {
            *message += " (and " + std::to_string(result.faults - 1) + " more)";
        }
        return BridgedVerdict::kFailed;
    }
    return result.status == kQorBridgeSkipped ? BridgedVerdict::kSkipped : BridgedVerdict::kPassed;
}

int RenderThroughBridge(const std::string& path, const MaterialInputs& values, long frames,
                        bool trace, bool quiet) {
    std::string error;
    std::unique_ptr<BridgedModule> module = BridgedModule::Open(path, &error);
    if (module == nullptr) {
        return Failure(error);
    }
    ReportCrashesOf(path, "render");
    // As the host's own: the recorder takes every call alone when no real
    // device can be had.
    std::string noDevice;
    const std::shared_ptr<IDirect3DDevice8> device = OpenRealDevice(kRenderDeviceSize, &noDevice);
    std::FILE* messages = HostMessageStream(trace);
    // The inputs option is added to those shared with load, because only render writes values into
    // the scene before its frames.
    const std::uint32_t options = SceneOptions(trace) | kQorBridgeInputs;
    std::unique_ptr<BridgedScene> scene =
        BridgedScene::Make(*module, device.get(), options, &error);
    if (scene == nullptr) {
        return Failure(error);
    }
    // Prints the calls made while the scene was created apart from those of the first frame.
    scene->FlushCalls(stdout, messages);
    if (!scene->WriteInputs(values, &error)) {
        return Failure(error);
    }
    RenderBridgedFrames(*scene, messages, frames, quiet);
    return kExitSuccess;
}

}  // namespace qorhost
