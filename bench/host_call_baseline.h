// The cost floor of one evaluation: the host calls that an evaluation with
// all six inputs and a device must make, written out by hand in one function,
// with no material channel around them, once with the kind test on each
// input and once without. The benchmarks and the instruction count compare
// the channel's CallChannel with both.
#pragma once

#include "host/graphics_channel.h"
#include "host/platform/d3d8_types.h"
#include "host/qor_channel.h"

namespace cost_floor {

// A bare channel that holds the six inputs in their slots and lets the
// baseline ask CheckRenderCount, which channel types reach only from inside.
class SlotHolder : public Qor_Channel {
public:
    // Requires a current host. Declares six empty slots.
    SlotHolder();
    using Qor_Channel::CheckRenderCount;
};

// What the baseline keeps between calls, in place of a channel's members.
struct BaselineState {
    D3DMATERIAL8 material;
    float textureBlendFactor;
    float alphaDiffuse;
};

// Makes, in the evaluation's order, the calls of one evaluation on slots'
// inputs, graphics and its device: CheckRenderCount; GetChild, GetChannelType
// and GetVector or GetValue for each slot; GetDevice twice; both render states
// and SetMaterial: 24 calls with all six inputs. graphics and its device must
// be there.
void BaselineEvaluation(SlotHolder& slots, GraphicsChannel& graphics, BaselineState& state);

// The same without the kind tests: the 18 calls of an evaluation that takes
// every present input to be of its slot's kind. What the kind test costs is
// the difference; the channel never makes these calls alone, since an input
// of another kind must never receive a typed call.
void BaselineEvaluationWithoutKindTests(SlotHolder& slots, GraphicsChannel& graphics,
                                        BaselineState& state);

}  // namespace cost_floor
