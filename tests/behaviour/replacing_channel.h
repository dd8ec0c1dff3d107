// A class derived from the material channel, as a module of the host may
// derive one: it replaces the operations that the channel's others call and
// notes each call in a journal of its own, without running the channel's
// own, so that what the channel does comes only from the replacements it
// reaches (kDispatchCases). The GoogleTest suites derive it in their own
// program; the ABI check program meets it in another module
// (tests/abi_check/derived_channel.cpp), across the platform's C++ ABI.
#pragma once

#include "channel/material_channel.h"
#include "hostlib/text_line.h"
#include "tests/behaviour/behaviour_tables.h"

namespace behaviour {

class ReplacingChannel : public Mev_DX8_MaterialChannel {
public:
    static constexpr int kCapacity = 16;
    // The power the replaced CallChannel leaves, and the base of what the
    // replaced GetInternalMaterialValue answers (this plus the number).
    static constexpr float kPowerOfTheReplacement = 42.0f;
    static constexpr float kAnswerOfTheReplacement = 100.0f;

    // Counts, notes and marks the material; the module's own evaluation never runs.
    void CallChannel() override {
        ++calls;
        Note(TextLine().Add("CallChannel"));
        material.Power = kPowerOfTheReplacement;
    }
    void SetMaterialValue(int number, float value) override {
        Note(TextLine().Add("SetMaterialValue(").AddInt(number).Add(", ").AddFloat(value).Add(")"));
    }
    void SetInternalMaterialValue(int number, float value) override {
        Note(TextLine()
                 .Add("SetInternalMaterialValue(")
                 .AddInt(number)
                 .Add(", ")
                 .AddFloat(value)
                 .Add(")"));
    }
    float GetInternalMaterialValue(int number) override {
        Note(TextLine().Add("GetInternalMaterialValue(").AddInt(number).Add(")"));
        return kAnswerOfTheReplacement + static_cast<float>(number);
    }

    // The call noted at index, or null past the last.
    const char* Noted(int index) const {
        return index >= 0 && index < noted && index < kCapacity ? journal[index].Text() : nullptr;
    }

    // Runs the class's own operation (named by the class, so that a
    // replacement of it is passed by) with the arguments of the dispatch
    // table's cases: SetNewMaterial(material), SetMaterialValue(4, 0.5),
    // GetMaterialValue(7). Answers what it answers as a float (the power for
    // GetMaterial, 0 for none).
    float RunOwn(DispatchStart start, const D3DMATERIAL8& argument) {
        switch (start) {
            case DispatchStart::kSetMaterial: Mev_DX8_MaterialChannel::SetMaterial(); break;
            case DispatchStart::kGetMaterial: return Mev_DX8_MaterialChannel::GetMaterial().Power;
            case DispatchStart::kSetNewMaterial:
                Mev_DX8_MaterialChannel::SetNewMaterial(argument);
                break;
            case DispatchStart::kSetMaterialValue:
                Mev_DX8_MaterialChannel::SetMaterialValue(4, 0.5f);
                break;
            case DispatchStart::kGetMaterialValue:
                return Mev_DX8_MaterialChannel::GetMaterialValue(7);
        }
        return 0.0f;
    }

    int calls = 0;

private:
    void Note(const TextLine& line) {
        if (noted < kCapacity) {
            journal[noted] = line;
        }
        ++noted;
    }

    int noted = 0;
    TextLine journal[kCapacity];
};

}  // namespace behaviour
