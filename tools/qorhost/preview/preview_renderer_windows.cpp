// The Windows half of the preview renderer: pictures drawn on a real
// Direct3D 8 device.

#include <cstdio>
#include <memory>
#include <utility>

#include "refhost/host/host.h"
#include "refhost/host/real_device.h"
#include "refhost/modules/module_library.h"
#include "tools/qorhost/material/bridged_module.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/preview/preview_drawing.h"
#include "tools/qorhost/preview/preview_renderer.h"

namespace qorhost {

namespace {

// The callback DevicePreviewRenderer hands to DrawPreview, which passes its context as an untyped
// pointer. The cast checks nothing, so the context given along with this function has to be a
// Qor_Channel*.
void ApplyMaterial(void* material) { static_cast<Qor_Channel*>(material)->CallChannel(); }

// What both renderers hold: the module of the material, the device its
// pictures are drawn on and their size.
template <typename Module>
class DeviceRenderer : public PreviewRenderer {
public:
    DeviceRenderer(std::unique_ptr<Module> module, std::unique_ptr<hostlib::WindowsDevice> device,
                   int size)
        : module_(std::move(module)), device_(std::move(device)), size_(size) {}

    int Size() const final { return size_; }

protected:
    // Const, yet it gives out a mutable reference: a const unique_ptr does not make what it points
    // to const. The renderer keeps ownership of both objects, so these references must not outlive
    // it.
    Module& LoadedModule() const { return *module_; }
    hostlib::WindowsDevice& Device() const { return *device_; }

private:
    // Declared first, so that it is unloaded last.
    std::unique_ptr<Module> module_;
    std::unique_ptr<hostlib::WindowsDevice> device_;
    int size_;
};

// Draws modules that do not run through the bridge: each picture's material channel lives in a
// refhost::Host of its own and is called directly.
class DevicePreviewRenderer final : public DeviceRenderer<refhost::ModuleLibrary> {
public:
    using DeviceRenderer::DeviceRenderer;

    bool Render(const MaterialSource& source, const PreviewScene& scene,
                std::vector<std::uint32_t>* pixels, std::string* error,
                RenderedMaterial* rendered) override;
};

// The same pictures of a module of the MSVC C++ ABI: its channel made and
// evaluated through the bridge, on this device.
class BridgedPreviewRenderer final : public DeviceRenderer<BridgedModule> {
public:
    using DeviceRenderer::DeviceRenderer;

    bool Render(const MaterialSource& source, const PreviewScene& scene,
                std::vector<std::uint32_t>* pixels, std::string* error,
                RenderedMaterial* rendered) override;
};

// The counterpart of ApplyMaterial for bridged modules. The context has to be the BridgedScene
// itself, because both the bridge's function table and the handle to call it with are taken from
// it.
void ApplyBridgedMaterial(void* scene) {
    BridgedScene& bridged = *static_cast<BridgedScene*>(scene);
    bridged.Bridge().callChannel(bridged.Handle());
}

// Writes *error only on failure, putting what the caller was after in front of the device's own
// reason. Callers therefore test the returned pointer, not the text.
std::unique_ptr<hostlib::WindowsDevice> OpenDevice(int size, std::string* error) {
    std::string why;
    std::unique_ptr<hostlib::WindowsDevice> device = refhost::CreateWindowsDevice(size, size, &why);
    if (device == nullptr) {
        *error = "a preview needs a Direct3D 8 device: " + why;
    }
    return device;
}

}  // namespace

// The module is opened before the device on both paths, so a module that fails to open is reported
// without a device being made. If the device then fails, the local unique_ptr releases the module
// on return.
std::unique_ptr<PreviewRenderer> PreviewRenderer::Open(const std::string& modulePath, int size,
                                                       std::string* error) {
    // Settles the ABI once for the renderer's whole life: the two module types share no interface
    // here, so each gets its own renderer class and Render needs no further test.
    if (RunsThroughBridge(modulePath)) {
        std::unique_ptr<BridgedModule> bridged = BridgedModule::Open(modulePath, error);
        if (bridged == nullptr) {
            return nullptr;
        }
        std::unique_ptr<hostlib::WindowsDevice> device = OpenDevice(size, error);
        if (device == nullptr) {
            return nullptr;
        }
        return std::make_unique<BridgedPreviewRenderer>(std::move(bridged), std::move(device),
                                                        size);
    }
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(modulePath, error);
    if (module == nullptr) {
        return nullptr;
    }
    std::unique_ptr<hostlib::WindowsDevice> device = OpenDevice(size, error);
    if (device == nullptr) {
        return nullptr;
    }
    return std::make_unique<DevicePreviewRenderer>(std::move(module), std::move(device), size);
}

bool DevicePreviewRenderer::Render(const MaterialSource& source, const PreviewScene& scene,
                                   std::vector<std::uint32_t>* pixels, std::string* error,
                                   RenderedMaterial* rendered) {
    // The channel draws straight on this device; the host makes none of its own.
    refhost::Host host(refhost::HostOptions{true, false});
    // Has to come before the material is set up, since the host was told to make no device and its
    // graphics channel would otherwise have none to draw on.
    host.Graphics()->UseDevice(Device().Device());
    host.EchoMessages(stderr);
    // A plain pointer that is not deleted here: the channel goes away with the local host, so
    // nothing may keep it after this function returns.
    Qor_Channel* material = SetUpPreviewMaterial(host, LoadedModule(), source, error);
    if (material == nullptr) {
        return false;
    }
    std::string why;
    // The back buffer is read only if drawing succeeded, and whichever step fails leaves its
    // reason in why. Both failures thus share one message and one exit.
    if (!DrawPreview(Device().Device(), Size(), scene, ApplyMaterial, material, &why) ||
        !refhost::ReadBackBuffer(Device(), pixels, &why)) {
        *error = "preview: " + why;
        return false;
    }
    // Read after the drawing, when the material channel has been applied, and while the host is
    // still alive. A failed Render returns earlier and leaves *rendered as it was.
    if (rendered != nullptr) {
        rendered->reached = ReadDevice(host);
        rendered->inputs = ReadInputs(*material);
    }
    return true;
}

// The preview's surroundings are called around here because scene names the bridged module's own
// scene, which holds the channel being drawn.
bool BridgedPreviewRenderer::Render(const MaterialSource& source, const PreviewScene& around,
                                    std::vector<std::uint32_t>* pixels, std::string* error,
                                    RenderedMaterial* rendered) {
    // As DevicePreviewRenderer's host: the channel draws straight on this device.
    std::unique_ptr<BridgedScene> scene;
    // Without a scene file a new channel is made with an inputs channel beside the graphics one,
    // and the source's values are written into it. With a file, the channel comes from that file
    // and only graphics is asked for.
    if (source.scenePath.empty()) {
        scene = BridgedScene::Make(LoadedModule(), Device().Device(),
                                   kQorBridgeGraphics | kQorBridgeInputs, error);
        // The null test comes first, so WriteInputs is reached only on a scene that exists. Either
        // failure has *error to report through.
        if (scene == nullptr || !scene->WriteInputs(source.values, error)) {
            return false;
        }
    } else {
        // A negative index means that no channel could be chosen; *error was passed along for the
        // reason, so it is not overwritten here.
        const long index = ChosenSceneChannel(source, error);
        if (index < 0) {
            return false;
        }
        scene = LoadBridgedScene(LoadedModule(), Device().Device(), kQorBridgeGraphics,
                                 source.scenePath, index, error);
        if (scene == nullptr) {
            return false;
        }
    }
    std::string why;
    if (!DrawPreview(Device().Device(), Size(), around, ApplyBridgedMaterial, scene.get(), &why) ||
        !refhost::ReadBackBuffer(Device(), pixels, &why)) {
        *error = "preview: " + why;
        return false;
    }
    scene->FlushCalls(stdout, stderr);
    if (rendered != nullptr) {
        rendered->reached = scene->ReadDevice();
        rendered->inputs = scene->ReadInputs();
    }
    return true;
}

}  // namespace qorhost
