// The Windows half of the preview renderer: pictures drawn on a real
// Direct3D 8 device.

#include <cstdio>
#include <memory>
#include <utility>

#include "refhost/host.h"
#include "refhost/module_library.h"
#include "refhost/windows_device.h"
#include "tools/qorhost/material/bridged_module.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/material_module.h"
#include "tools/qorhost/preview/preview_drawing.h"
#include "tools/qorhost/preview/preview_renderer.h"

namespace qorhost {

namespace {

void ApplyMaterial(void* material) { static_cast<Qor_Channel*>(material)->CallChannel(); }

class DevicePreviewRenderer final : public PreviewRenderer {
public:
    DevicePreviewRenderer(std::unique_ptr<refhost::ModuleLibrary> module,
                          std::unique_ptr<hostlib::WindowsDevice> device, int size)
        : module_(std::move(module)), device_(std::move(device)), size_(size) {}

    int Size() const override { return size_; }
    bool Render(const MaterialSource& source, const PreviewScene& scene,
                std::vector<std::uint32_t>* pixels, std::string* error,
                RenderedMaterial* rendered) override;

private:
    // Declared first, so that it is unloaded last.
    std::unique_ptr<refhost::ModuleLibrary> module_;
    std::unique_ptr<hostlib::WindowsDevice> device_;
    int size_;
};

// The same pictures of a module of the MSVC C++ ABI: its channel made and
// evaluated through the bridge, on this device.
class BridgedPreviewRenderer final : public PreviewRenderer {
public:
    BridgedPreviewRenderer(std::unique_ptr<BridgedModule> module,
                           std::unique_ptr<hostlib::WindowsDevice> device, int size)
        : module_(std::move(module)), device_(std::move(device)), size_(size) {}

    int Size() const override { return size_; }
    bool Render(const MaterialSource& source, const PreviewScene& scene,
                std::vector<std::uint32_t>* pixels, std::string* error,
                RenderedMaterial* rendered) override;

private:
    std::unique_ptr<BridgedModule> module_;
    std::unique_ptr<hostlib::WindowsDevice> device_;
    int size_;
};

void ApplyBridgedMaterial(void* scene) {
    BridgedScene& bridged = *static_cast<BridgedScene*>(scene);
    bridged.Bridge().callChannel(bridged.Handle());
}

std::unique_ptr<hostlib::WindowsDevice> OpenDevice(int size, std::string* error) {
    std::string why;
    std::unique_ptr<hostlib::WindowsDevice> device = refhost::CreateWindowsDevice(size, size, &why);
    if (device == nullptr) {
        *error = "a preview needs a Direct3D 8 device: " + why;
    }
    return device;
}

}  // namespace

std::unique_ptr<PreviewRenderer> PreviewRenderer::Open(const std::string& modulePath, int size,
                                                       std::string* error) {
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
    host.Graphics()->UseDevice(device_->Device());
    host.EchoMessages(stderr);
    Qor_Channel* material = SetUpPreviewMaterial(host, *module_, source, error);
    if (material == nullptr) {
        return false;
    }
    std::string why;
    if (!DrawPreview(device_->Device(), size_, scene, ApplyMaterial, material, &why) ||
        !refhost::ReadBackBuffer(*device_, pixels, &why)) {
        *error = "preview: " + why;
        return false;
    }
    if (rendered != nullptr) {
        rendered->reached = ReadDevice(host);
        rendered->inputs = ReadInputs(*material);
    }
    return true;
}

bool BridgedPreviewRenderer::Render(const MaterialSource& source, const PreviewScene& around,
                                    std::vector<std::uint32_t>* pixels, std::string* error,
                                    RenderedMaterial* rendered) {
    // As DevicePreviewRenderer's host: the channel draws straight on this device.
    std::unique_ptr<BridgedScene> scene;
    if (source.scenePath.empty()) {
        scene = BridgedScene::Make(*module_, device_->Device(),
                                   kQorBridgeGraphics | kQorBridgeInputs, error);
        if (scene == nullptr || !scene->WriteInputs(source.values, error)) {
            return false;
        }
    } else {
        const long index = ChosenSceneChannel(source, error);
        if (index < 0) {
            return false;
        }
        scene = LoadBridgedScene(*module_, device_->Device(), kQorBridgeGraphics, source.scenePath,
                                 index, error);
        if (scene == nullptr) {
            return false;
        }
    }
    std::string why;
    if (!DrawPreview(device_->Device(), size_, around, ApplyBridgedMaterial, scene.get(), &why) ||
        !refhost::ReadBackBuffer(*device_, pixels, &why)) {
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
