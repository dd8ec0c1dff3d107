/*
 * Appends GUIDs to a fixed array and counts those refused once full.
 */
#include "hostlib/dependency_list.h"

bool Qor_List::Add(const GUID& type) {
    if (count_ == kCapacity) {
        ++refused_;
        return false;
    }
    types_[count_++] = type;
    return true;
}
