/*
 * Builds the default material scene twice in one host, gives each material its own power and
 * diffuse, and saves the host's channels to one scratch file. Each material's index is its
 * position in the host's channel list.
 */
#include "tests/qorhost/two_material_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "refhost/host/host.h"
#include "refhost/scene/scene_file.h"
#include "tests/qorhost/run_qorhost.h"
#include "tools/qorhost/material/default_scene.h"
#include "tools/qorhost/material/material_module.h"

namespace qorhost_test {

TwoMaterialScene SaveTwoMaterials(const std::string& name) {
    TwoMaterialScene scene;
    scene.path = qorhost_test::ScratchFile(name);
    std::string error;
    std::unique_ptr<refhost::ModuleLibrary> module =
        qorhost::OpenMaterialModule(qorhost_test::ModulePath(), &error);
    EXPECT_NE(module, nullptr) << error;
    // EXPECT records a failure but carries on, and ASSERT cannot be used in a function that
    // returns a value, hence the explicit return.
    if (module == nullptr) {
        return scene;
    }
    // Declared after module, so it is destroyed first, while the module still exists.
    refhost::Host host(refhost::HostOptions{true, false});
    for (int which = 0; which < 2; ++which) {
        Qor_Channel* material = qorhost::BuildDefaultScene(host, *module, &error);
        EXPECT_NE(material, nullptr) << error;
        if (material == nullptr) {
            return scene;
        }
        qorhost::MaterialInputs values;
        values.power = scene.powers[which];
        // Red is 0.2 for the first material and 0.8 for the second.
        values.diffuse = D3DXVECTOR3{0.2f + 0.6f * static_cast<float>(which), 0.3f, 0.1f};
        EXPECT_TRUE(qorhost::WriteInputs(*material, values, &error)) << error;
        material->CallChannel();
        const std::vector<Qor_Channel*>& channels = host.Channels();
        // Found by pointer, before the next material is built, so later channels must not shift
        // earlier ones.
        for (std::size_t at = 0; at < channels.size(); ++at) {
            if (channels[at] == material) {
                scene.indexes[which] = static_cast<long>(at);
            }
        }
    }
    EXPECT_TRUE(refhost::SaveScene(host, scene.path, &error)) << error;
    return scene;
}

}  // namespace qorhost_test
