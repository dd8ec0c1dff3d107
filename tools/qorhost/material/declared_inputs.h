// The input slots a material channel declares, read as a host reads them: by
// the display name of each slot and the type of input it takes. qorhost finds,
// fills and names inputs through these, never by a slot's number.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/d3d8_types.h"
#include "host/qor_channel.h"

namespace qorhost {

// The kinds of input the host itself makes. A slot declared with any other
// type is kOther: qorhost neither writes nor reads its input.
enum class InputKind { kValue, kVector, kOther };

// What an input of the host's own kinds holds: three components for a
// vector, the first alone for a value.
using Components = std::array<float, 3>;

// 3 for kVector, 1 for kValue, 0 for kOther.
int ComponentCount(InputKind kind);

// A value of MaterialInputs as an input holds it, and back: the kind of
// input a value of its type goes into, and its components.
inline constexpr InputKind KindOf(const std::optional<D3DXVECTOR3>& /*value*/) {
    return InputKind::kVector;
}
inline constexpr InputKind KindOf(const std::optional<float>& /*value*/) {
    return InputKind::kValue;
}
inline Components ComponentsOf(const D3DXVECTOR3& vector) { return {vector.x, vector.y, vector.z}; }
inline Components ComponentsOf(float value) { return {value, 0.0f, 0.0f}; }
inline void AssignComponents(std::optional<D3DXVECTOR3>& value, const Components& components) {
    value = D3DXVECTOR3{components[0], components[1], components[2]};
}
inline void AssignComponents(std::optional<float>& value, const Components& components) {
    value = components[0];
}

// Why a value for the slot declared under name found no input of kind to
// go into.
std::string NoInputFor(const char* name, InputKind kind);

struct DeclaredSlot {
    int slot;
    // The display name, up to the end of its field when the module left it
    // unclosed.
    std::string name;
    // From the declared type GUID.
    InputKind kind;
};

// The slots channel declares, in slot order; a slot without a declaration
// is left out.
std::vector<DeclaredSlot> DeclaredSlots(const Qor_Channel& channel);

// The first of slots declared under name, or null when none is. The answer
// points into slots.
const DeclaredSlot* FindDeclared(const std::vector<DeclaredSlot>& slots, const std::string& name);

// The input linked to declared.slot of channel when it is of the host's own
// kind that the slot declares; null for an empty slot, a kOther slot, or an
// input of another type than declared. Borrowed from the host.
Qor_Channel* LinkedInput(const Qor_Channel& channel, const DeclaredSlot& declared);

// Host side, as a user editing the scene would, without a journaled call:
// input is LinkedInput's answer for a slot of kind, and takes
// ComponentCount(kind) of components.
void HoldComponents(Qor_Channel& input, InputKind kind, const Components& components);
// What input (as for HoldComponents) holds; the components its kind lacks
// are 0.
Components HeldComponents(const Qor_Channel& input, InputKind kind);

}  // namespace qorhost
