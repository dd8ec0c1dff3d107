// What the host reads of a channel's base part: its slots, links, name and
// type record. Free of the C++ standard library and of any journal, so that
// the MSVC-ABI build's small host library compiles this same file.

#include "host/qor_channel.h"

namespace {

bool ValidSlot(int slot, int count) { return slot >= 0 && slot < count; }

}  // namespace

int Qor_Channel::ChildCreationCount() const { return childCount_; }

const ChildCreation* Qor_Channel::ChildDeclaration(int slot) const {
    return ValidSlot(slot, childCount_) ? declarations_[slot] : nullptr;
}

bool Qor_Channel::LinkChild(int slot, Qor_Channel* input) {
    if (!ValidSlot(slot, childCount_)) {
        return false;
    }
    children_[slot] = input;
    return true;
}

Qor_Channel* Qor_Channel::LinkedChild(int slot) const {
    return ValidSlot(slot, childCount_) ? children_[slot] : nullptr;
}

const char* Qor_Channel::ChannelName() const { return name_; }

const ChannelType& Qor_Channel::TypeRecord() const { return *typeRecord_; }

std::int32_t Qor_Channel::LoadedLink(int slot) const {
    return ValidSlot(slot, kMaxChildSlots) ? loadedLinks_[slot] : -1;
}
