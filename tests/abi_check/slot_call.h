// Calls an operation of an object through its table of virtual operations by
// index, as code compiled against the class by the platform's compiler does:
// the object in ECX (thiscall), a record result through a hidden pointer
// after it, floats returned on the x87 stack. The table holds one entry per
// operation, so the index is the one the class's declaration order gives.
#pragma once

#include <cstring>

namespace abi_check {

// A complete class without bases: a pointer to its member functions is one
// code address, the form a table entry has.
class SlotTarget {};

// The table of object (its first word).
inline void* const* TableOf(const void* object) {
    return *static_cast<void* const* const*>(object);
}

template <typename Result, typename... Arguments>
Result CallSlot(void* object, int slot, Arguments... arguments) {
    using Operation = Result (SlotTarget::*)(Arguments...);
    static_assert(sizeof(Operation) == sizeof(void*), "a member pointer is one code address");
    Operation operation;
    std::memcpy(&operation, &TableOf(object)[slot], sizeof operation);
    return (static_cast<SlotTarget*>(object)->*operation)(arguments...);
}

// Calls the member function at address (found by its exported name) on object.
template <typename Result, typename... Arguments>
Result CallMember(void* object, void* address, Arguments... arguments) {
    using Operation = Result (SlotTarget::*)(Arguments...);
    Operation operation;
    std::memcpy(&operation, &address, sizeof operation);
    return (static_cast<SlotTarget*>(object)->*operation)(arguments...);
}

}  // namespace abi_check
