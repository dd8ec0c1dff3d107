// The module loaded as a host loads it: by file name, with its entry points
// looked up by name rather than linked.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/guids.h"
#include "plugin/module_guids.h"
#include "refhost/host/host.h"
#include "refhost/modules/module_library.h"

namespace {

// Opens the built module at run time and drives it through its entry points: the descriptor first,
// then creating, running and deleting a channel in a host. A failed open is reported here, yet
// null is still returned, because ASSERT_NE cannot be used in a function that returns a value;
// callers check the pointer themselves.
std::unique_ptr<refhost::ModuleLibrary> OpenBuiltModule() {
    std::string error;
    auto module =
        refhost::ModuleLibrary::Open(refhost::PathBesideExecutable(DX8_MODULE_FILE), &error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

TEST(ModuleLoading, TheFileBearsTheTypeGuid) {
    EXPECT_EQ(std::string(DX8_MODULE_FILE),
              refhost::ModuleFileName("376A9C13-8D66-49EC-BAE5-D59BE13BC519"));
}

TEST(ModuleLoading, CreatesAndDeletesChannelsThroughTheLookedUpEntryPoints) {
    std::unique_ptr<refhost::ModuleLibrary> module = OpenBuiltModule();
    ASSERT_NE(module, nullptr);
    ChannelType* type = module->GetType();
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->name, "DX8 Material");
    EXPECT_TRUE(SameGuid(type->typeGuid, kMaterialChannelGuid));
    EXPECT_TRUE(SameGuid(type->kindGuid, kMaterialChannelGuid));
    // A second call must answer the same address: the descriptor is one object, not one per call.
    EXPECT_EQ(module->GetType(), type);

    {
        // The host lives in an inner scope, so it is destroyed while the module that supplied its
        // channel code is still loaded.
        refhost::Host host;
        module->RegisterWith(host);
        std::string error;
        Qor_Channel* channel = host.Create(kMaterialChannelGuid, &error);
        ASSERT_NE(channel, nullptr) << error;
        EXPECT_TRUE(host.CreateInputs(*channel, &error)) << error;
        channel->OneTimeInitialize();
        channel->CallChannel();
        // One CallChannel sets the texture factor exactly once.
        EXPECT_EQ(host.Graphics()->SetCount(D3DRS_TEXTUREFACTOR), 1u);
        host.Delete(channel);
        // Deleting the material takes only itself away: eight channels become seven.
        EXPECT_EQ(host.Channels().size(), 7u);  // the graphics channel and the six inputs
    }
}

TEST(ModuleLoading, NamesTheFileWhenItCannotBeLoaded) {
    std::string error;
    const std::string path = refhost::PathBesideExecutable("no-such-module.so");
    EXPECT_EQ(refhost::ModuleLibrary::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
