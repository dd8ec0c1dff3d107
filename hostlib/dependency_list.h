// Qor_List as the host library defines it: the channel types a channel
// depends on, noted by Qor_Channel::AddChannelGuidDepend while the host
// calls DoDependencyInit. Channel types see it only as an opaque pointer.
#pragma once

#include "host/platform/export.h"
#include "host/platform/guid.h"

class QOR_HOST_API Qor_List {
public:
    // More than any channel type of the host names.
    static constexpr int kCapacity = 8;

    Qor_List() : count_(0), refused_(0), types_{} {}

    // Notes type. False when the list is full: the type is then counted in
    // Refused() but not noted.
    bool Add(const GUID& type);
    int Count() const { return count_; }
    // index: 0 to Count() - 1.
    const GUID& Type(int index) const { return types_[index]; }
    // How many types were offered to a full list.
    int Refused() const { return refused_; }

private:
    int count_;
    int refused_;
    GUID types_[kCapacity];
};
