// The channel's own calls among its operations go through its table of
// virtual operations: a class derived from it that replaces one operation is
// reached from the others. A direct call would pass every other test.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "plugin/entry_points.h"
#include "refhost/host/host.h"
#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"
#include "tests/support/materials.h"

namespace {

using Lines = std::vector<std::string>;

std::string Call(const char* name, int number, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%d, %.9g)", name, number, static_cast<double>(value));
    return text;
}

// Replaces the operations that others call and notes each call, without
// running the channel's own: what the channel does then comes only from the
// replacements it reaches.
class ReplacingChannel : public Mev_DX8_MaterialChannel {
public:
    void CallChannel() override {
        calls.push_back("CallChannel");
        material.Power = kPowerOfTheReplacement;
    }
    void SetMaterialValue(int number, float value) override {
        calls.push_back(Call("SetMaterialValue", number, value));
    }
    void SetInternalMaterialValue(int number, float value) override {
        calls.push_back(Call("SetInternalMaterialValue", number, value));
    }
    float GetInternalMaterialValue(int number) override {
        calls.push_back("GetInternalMaterialValue(" + std::to_string(number) + ")");
        return kAnswerOfTheReplacement + static_cast<float>(number);
    }

    static constexpr float kPowerOfTheReplacement = 77.0f;
    static constexpr float kAnswerOfTheReplacement = 100.0f;
    Lines calls;
};

D3DMATERIAL8 ArgumentMaterial() {
    D3DMATERIAL8 m = DistinctMaterial();
    const float* const colours[3] = {behaviour::kDispatchDiffuse, behaviour::kDispatchEmissive,
                                     behaviour::kDispatchSpecular};
    D3DCOLORVALUE* const targets[3] = {&m.Diffuse, &m.Emissive, &m.Specular};
    for (int i = 0; i < 3; ++i) {
        *targets[i] = {colours[i][0], colours[i][1], colours[i][2], colours[i][3]};
    }
    return m;
}

// Runs the channel's own operation (named by its class, so that the
// replacement of it, if any, is passed by) on a channel without inputs.
void RunOwnOperation(behaviour::DispatchStart start, ReplacingChannel& c) {
    switch (start) {
        case behaviour::DispatchStart::kSetMaterial: c.SetMaterial(); break;
        case behaviour::DispatchStart::kGetMaterial:
            EXPECT_EQ(c.GetMaterial().Power, ReplacingChannel::kPowerOfTheReplacement)
                << "GetMaterial answers what the replaced CallChannel left";
            break;
        case behaviour::DispatchStart::kSetNewMaterial:
            c.Mev_DX8_MaterialChannel::SetNewMaterial(ArgumentMaterial());
            EXPECT_EQ(c.material.Power, ArgumentMaterial().Power)
                << "the 20.0 for number 9 reached the channel's own SetMaterialValue";
            break;
        case behaviour::DispatchStart::kSetMaterialValue:
            c.Mev_DX8_MaterialChannel::SetMaterialValue(4, 0.5f);
            EXPECT_EQ(c.material.Emissive.g, 0.0f)
                << "the channel's own SetInternalMaterialValue wrote the material";
            break;
        case behaviour::DispatchStart::kGetMaterialValue:
            EXPECT_EQ(c.GetMaterialValue(7), ReplacingChannel::kAnswerOfTheReplacement + 7.0f);
            break;
    }
}

class VirtualCalls : public testing::TestWithParam<behaviour::DispatchCase> {};

TEST_P(VirtualCalls, ReachTheReplacementInADerivedClass) {
    refhost::Host host;  // current while the channel is constructed
    ReplacingChannel channel;
    RunOwnOperation(GetParam().start, channel);
    EXPECT_EQ(channel.calls, LinesOf(GetParam().calls));
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualCalls,
                         testing::ValuesIn(behaviour::kDispatchCases,
                                           behaviour::kDispatchCases +
                                               behaviour::kDispatchCaseCount),
                         CaseName());

}  // namespace
