// The default scene: one material channel from the module, its six inputs
// created from its declarations, and the host's graphics channel with a device.
#pragma once

#include <string>

#include "host/qor_channel.h"
#include "refhost/host/host.h"
#include "refhost/modules/module_library.h"
#include "tools/qorhost/material/material_inputs.h"

namespace qorhost {

// Creates the material channel with the module's InitDLL in host (which owns
// it), registers the module's type, creates the inputs, then runs
// DoDependencyInit and OneTimeInitialize. Null, with *error set, when
// InitDLL answers null or an input cannot be created.
Qor_Channel* BuildDefaultScene(refhost::Host& host, const refhost::ModuleLibrary& module,
                               std::string* error);

// Registers the module's type with host, so that scene files can name it.
void RegisterModule(refhost::Host& host, const refhost::ModuleLibrary& module);

// Writes the given values into the inputs linked to material (host side,
// as a user editing the scene would), each into the slot declared under the
// value's name ("Diffuse", "Emmisive", "Specular", "Power", "Alpha Diffuse",
// "Texture Blend Factor") when that slot takes the value's kind; unset
// values are left alone. False, with *error naming the first, when a given
// value found no such input (no slot of that name and kind, or no input of
// the host's own kind linked); the other values are written all the same.
bool WriteInputs(Qor_Channel& material, const MaterialInputs& values, std::string* error);

// What the inputs linked to material hold, read as WriteInputs writes them;
// a value whose input is not there (or not of the host's own kind) is unset.
MaterialInputs ReadInputs(const Qor_Channel& material);

// The first channel of host of the material type, or null.
Qor_Channel* FindMaterialChannel(const refhost::Host& host);

}  // namespace qorhost
