// The Windows half of the preview renderer: pictures drawn on a real
// Direct3D 8 device.

#include <cstdio>
#include <memory>
#include <utility>

#include "refhost/host.h"
#include "refhost/module_library.h"
#include "refhost/windows_device.h"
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

}  // namespace

std::unique_ptr<PreviewRenderer> PreviewRenderer::Open(const std::string& modulePath, int size,
                                                       std::string* error) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenMaterialModule(modulePath, error);
    if (module == nullptr) {
        return nullptr;
    }
    std::string why;
    std::unique_ptr<hostlib::WindowsDevice> device = refhost::CreateWindowsDevice(size, size, &why);
    if (device == nullptr) {
        *error = "a preview needs a Direct3D 8 device: " + why;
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

}  // namespace qorhost
