// The channel's own calls among its operations go through its table of
// virtual operations: a class derived from it that replaces one operation is
// reached from the others. A direct call would pass every other test.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "channel/material_channel.h"
#include "plugin/entry_points.h"
#include "refhost/host.h"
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

struct VirtualCallCase {
    const char* name;
    // Runs the channel's own operation (named by its class, so that the
    // replacement of it, if any, is passed by) on a channel without inputs.
    std::function<void(ReplacingChannel&)> run;
    Lines calls;
};

void PrintTo(const VirtualCallCase& c, std::ostream* out) { *out << c.name; }

D3DMATERIAL8 ArgumentMaterial() {
    D3DMATERIAL8 m = DistinctMaterial();
    m.Diffuse = {0.125f, 0.25f, 0.375f, 0.5f};
    m.Emissive = {1.125f, 1.25f, 1.375f, 1.5f};
    m.Specular = {2.125f, 2.25f, 2.375f, 2.5f};
    return m;
}

const VirtualCallCase kCases[] = {
    {"SetMaterial reaches CallChannel",
     [](ReplacingChannel& c) { c.SetMaterial(); },
     {"CallChannel"}},
    {"GetMaterial reaches CallChannel and answers what it left",
     [](ReplacingChannel& c) {
         const D3DMATERIAL8 answered = c.GetMaterial();
         EXPECT_EQ(answered.Power, ReplacingChannel::kPowerOfTheReplacement);
     },
     {"CallChannel"}},
    {"SetNewMaterial reaches SetMaterialValue",
     [](ReplacingChannel& c) {
         c.Mev_DX8_MaterialChannel::SetNewMaterial(ArgumentMaterial());
         EXPECT_EQ(c.material.Power, ArgumentMaterial().Power)
             << "the 20.0 for number 9 reached the channel's own SetMaterialValue";
     },
     {Call("SetMaterialValue", 0, 0.125f), Call("SetMaterialValue", 1, 0.25f),
      Call("SetMaterialValue", 2, 0.375f), Call("SetMaterialValue", 3, 1.125f),
      Call("SetMaterialValue", 4, 1.25f), Call("SetMaterialValue", 5, 1.375f),
      Call("SetMaterialValue", 6, 2.125f), Call("SetMaterialValue", 7, 2.25f),
      Call("SetMaterialValue", 8, 2.375f), Call("SetMaterialValue", 9, 20.0f),
      Call("SetMaterialValue", 10, 0.0f), Call("SetMaterialValue", 11, 0.0f)}},
    // Without inputs, slot 1 is empty (the stored value is written) and so
    // is the number's own slot (written again).
    {"SetMaterialValue reaches SetInternalMaterialValue",
     [](ReplacingChannel& c) {
         c.Mev_DX8_MaterialChannel::SetMaterialValue(4, 0.5f);
         EXPECT_EQ(c.material.Emissive.g, 0.0f)
             << "the channel's own SetInternalMaterialValue wrote the material";
     },
     {Call("SetInternalMaterialValue", 4, 0.5f), Call("SetInternalMaterialValue", 4, 0.5f)}},
    {"GetMaterialValue reaches GetInternalMaterialValue",
     [](ReplacingChannel& c) {
         EXPECT_EQ(c.GetMaterialValue(7), ReplacingChannel::kAnswerOfTheReplacement + 7.0f);
     },
     {"GetInternalMaterialValue(7)"}},
};

class VirtualCalls : public testing::TestWithParam<VirtualCallCase> {};

TEST_P(VirtualCalls, ReachTheReplacementInADerivedClass) {
    refhost::Host host;  // current while the channel is constructed
    ReplacingChannel channel;
    GetParam().run(channel);
    EXPECT_EQ(channel.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualCalls, testing::ValuesIn(kCases), CaseName());

}  // namespace
