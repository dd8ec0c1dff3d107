// A module of the platform's usual Windows C++ ABI, which this GNU C++
// qorhost never calls itself: every call that needs the module's ABI goes
// through qorbridge.dll (msvc/bridge/qor_bridge.h), a DLL of that ABI whose
// table of plain C functions qorhost calls. qorhost looks for the bridge
// beside the module first, then beside itself.
//
// Only the Windows build loads a bridge (bridged_module_windows.cpp);
// elsewhere no module runs through one (bridged_module_posix.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "msvc/bridge/qor_bridge.h"
#include "tools/qorhost/material/device_report.h"
#include "tools/qorhost/material/material_inputs.h"

namespace qorhost {

// True when the module file at path is one this build runs through the
// bridge: a 32-bit x86 DLL whose class was built in the MSVC C++ ABI. Reads
// only the file's headers and export names, and only from a regular file.
bool RunsThroughBridge(const std::string& path);

// ---- The platform halves. ----
// Whether this build loads a bridge at all.
extern const bool kBuildHasBridge;
// The bridge library at path, loaded with its own folder searched first for
// what it imports, and its table; null, with *error the reason, when it
// does not load or lacks the table function.
void* LoadBridge(const std::string& path, const QorBridgeTable** table, std::string* error);
void UnloadBridge(void* library);
// A real Direct3D 8 device with a back buffer of size x size pixels, owned
// by the answer; null, with *error the reason, when none can be had (and
// always in a build without Direct3D 8).
std::shared_ptr<IDirect3DDevice8> OpenRealDevice(int size, std::string* error);

class BridgedModule {
public:
    // Loads the bridge, then through it the module at path, and checks the
    // module's descriptor as OpenMaterialModule does. Null, with *error one
    // line naming the file and what was wrong (no bridge to be found, one of
    // another version, a module that does not load or describes another
    // type).
    static std::unique_ptr<BridgedModule> Open(const std::string& path, std::string* error);

    BridgedModule(const BridgedModule&) = delete;
    BridgedModule& operator=(const BridgedModule&) = delete;
    // Unloads the module, then the bridge.
    ~BridgedModule();

    const std::string& Path() const { return path_; }
    // The bridge's file, as it was loaded.
    const std::string& BridgePath() const { return bridgePath_; }
    const QorBridgeTable& Bridge() const { return *table_; }
    QorBridgeModule* Handle() const { return module_; }
    const ChannelType& Type() const { return *table_->moduleType(module_); }

private:
    BridgedModule(std::string path, std::string bridgePath, void* library,
                  const QorBridgeTable* table, QorBridgeModule* module);

    std::string path_;
    std::string bridgePath_;
    void* library_;
    const QorBridgeTable* table_;
    QorBridgeModule* module_;
};

// One scene of the bridge: a host with the module's channel, as options
// (kQorBridge...) ask, on device (borrowed, may be null).
class BridgedScene {
public:
    // Null, with *error one line naming the module, when the bridge could
    // not make the scene.
    static std::unique_ptr<BridgedScene> Make(const BridgedModule& module, IDirect3DDevice8* device,
                                              std::uint32_t options, std::string* error);
    BridgedScene(const BridgedScene&) = delete;
    BridgedScene& operator=(const BridgedScene&) = delete;
    ~BridgedScene();

    const QorBridgeTable& Bridge() const { return bridge_; }
    QorBridgeScene* Handle() const { return scene_; }

    // The declared slots, in slot order (null for a slot not declared).
    std::vector<const ChildCreation*> Declarations() const;
    // Writes values into the inputs as WriteInputs does, with its words.
    bool WriteInputs(const MaterialInputs& values, std::string* error);
    // What the host's inputs hold, as ReadInputs reads a channel's.
    MaterialInputs ReadInputs() const;
    // What reached the device.
    DeviceReport ReadDevice() const;
    // Prints the journal's lines since the last time to out, and the module's
    // new messages to messages, then clears the journal.
    void FlushCalls(std::FILE* out, std::FILE* messages);

    // Takes scene, which the bridge made (its loadScene), to delete.
    BridgedScene(const QorBridgeTable& bridge, QorBridgeScene* scene)
        : bridge_(bridge), scene_(scene) {}

private:
    const QorBridgeTable& bridge_;
    QorBridgeScene* scene_;
    int messagesSeen_ = 0;
};

// render through the bridge: the default scene on a real device (when one
// can be had) behind a recorder, values written into its inputs, frames
// evaluated and reported as RenderFrames does; trace prints the journal
// after each step. The exit status.
int RenderThroughBridge(const std::string& path, const MaterialInputs& values, long frames,
                        bool trace, bool quiet);

// save through the bridge: the default scene with values written into its
// inputs, evaluated once, each channel saved by the bridge and the scene
// file written as the host writes its own. The exit status.
int SaveThroughBridge(const std::string& path, const std::string& file,
                      const MaterialInputs& values);

// The scene file at file, read and its structure checked as the host checks
// its own, its channels made, loaded and linked by the bridge on device
// (borrowed, may be null) with options; the module's channel at scene index
// channelIndex (-1: the first) is the scene's channel. Null, with *error one
// line naming the file, when anything is wrong.
std::unique_ptr<BridgedScene> LoadBridgedScene(const BridgedModule& module,
                                               IDirect3DDevice8* device, std::uint32_t options,
                                               const std::string& file, long channelIndex,
                                               std::string* error);

// load through the bridge: the scene file read and its structure checked as
// the host checks its own, its channels made, loaded and linked by the
// bridge, and frames evaluated and reported as RenderFrames does. The exit
// status.
int LoadThroughBridge(const std::string& path, const std::string& file, long frames, bool trace);

// ---- validate through the bridge: the checks of the ABI check program. ----

// The summary each of them is listed with.
inline constexpr const char* kBridgedCheckSummary = "run by the bridge";

// The names of the bridge's checks, in the order they run. False, with
// *error one line naming the module, when the module does not open through
// the bridge.
bool BridgedCheckNames(const std::string& path, std::vector<std::string>* names,
                       std::string* error);

enum class BridgedVerdict { kPassed, kFailed, kSkipped };
// Runs the bridge's check name on the module at path, on a real device of
// its own. *message: the first fault and how many more, or why the check was
// skipped or could not run (a failure then).
BridgedVerdict RunBridgedCheck(const std::string& path, const std::string& name,
                               std::string* message);

}  // namespace qorhost
