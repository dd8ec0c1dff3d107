// How a host links an input it made for a slot a channel declares: named as
// the slot is (the declared name, cut to its buffer if it fills it), then
// linked into that slot. Both host libraries' hosts do it alike.
#pragma once

#include <cstring>

#include "host/child_creation.h"
#include "host/qor_channel.h"

namespace hostlib {

inline void LinkDeclaredInput(Qor_Channel& channel, int slot, const ChildCreation& declaration,
                              Qor_Channel* input) {
    char name[sizeof declaration.displayName];
    std::memcpy(name, declaration.displayName, sizeof name);
    name[sizeof name - 1] = '\0';
    input->AssignName(name);
    channel.LinkChild(slot, input);
}

}  // namespace hostlib
