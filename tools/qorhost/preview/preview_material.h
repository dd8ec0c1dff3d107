// The material a preview shows: the default scene's, with values of the
// user's, or that of a channel of a saved scene, set up in a host as the
// engine sets up a scene it creates or loads.
#pragma once

#include <optional>
#include <string>

#include "host/qor_channel.h"
#include "refhost/host/host.h"
#include "refhost/modules/module_library.h"
#include "tools/qorhost/material/material_inputs.h"

namespace qorhost {

struct MaterialSource {
    // Written into the default scene's inputs; only without scenePath.
    MaterialInputs values;
    // A scene file; empty for the default scene.
    std::string scenePath;
    // The channel's scene index in that file ("channel N" as dump lists it);
    // without one, the file's first "DX8 Material" channel.
    std::optional<long> sceneIndex;
};

// Sets up in host, which must hold nothing but its graphics channel, the
// scene source names, with module's type registered: the default scene with
// source.values written into its inputs, or the scene file loaded and its
// chosen channel given its DoDependencyInit (its inputs keep their loaded
// values, so OneTimeInitialize is not called). Answers the material channel,
// owned by host and not yet evaluated. Null, with *error one line naming
// the file and what was wrong, when the module makes no channel, the file
// does not load, the index is past the file's channels or names a channel of
// another type, or the file holds no "DX8 Material" channel, or a value has
// no input declared for it (WriteInputs).
Qor_Channel* SetUpPreviewMaterial(refhost::Host& host, const refhost::ModuleLibrary& module,
                                  const MaterialSource& source, std::string* error);

// The scene index of the channel a preview of source.scenePath shows, as
// SetUpPreviewMaterial chooses it; -1, with *error set as it sets it, when
// the file cannot be walked or holds no such channel.
long ChosenSceneChannel(const MaterialSource& source, std::string* error);

}  // namespace qorhost
