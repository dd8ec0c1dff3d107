// The cost floor of an evaluation, for scripts/cost-floor.sh.
//
// Runs `count` evaluations of a material channel with all six inputs and a
// device, each through cost_floor_evaluation, then `count` runs of the
// hand-written baseline through cost_floor_baseline (the same calls, kind
// tests included) and `count` runs of the baseline without the kind tests
// through cost_floor_bare_baseline. The script has callgrind count the
// instructions inside each of the three functions. Before that the program
// checks that the evaluation and the first baseline make the same host calls
// with the same values, and the second the same but for the kind tests, and
// counts the allocations of each.
//
//   cost_floor [count]      default 10000; exit status 1 when the check fails

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/host_call_baseline.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/material_world.h"

// Unmangled and never inlined, so that callgrind can be told where to count.
extern "C" __attribute__((noinline)) void cost_floor_evaluation(Qor_Channel* channel) {
    channel->CallChannel();
}

extern "C" __attribute__((noinline)) void cost_floor_baseline(cost_floor::SlotHolder* slots,
                                                              GraphicsChannel* graphics,
                                                              cost_floor::BaselineState* state) {
    cost_floor::BaselineEvaluation(*slots, *graphics, *state);
}

extern "C" __attribute__((noinline)) void cost_floor_bare_baseline(
    cost_floor::SlotHolder* slots, GraphicsChannel* graphics, cost_floor::BaselineState* state) {
    cost_floor::BaselineEvaluationWithoutKindTests(*slots, *graphics, *state);
}

namespace {

struct Outcome {
    std::vector<std::string> calls;
    D3DMATERIAL8 deviceMaterial;
    std::uint32_t specularEnable;
    std::uint32_t textureFactor;
};

Outcome Observe(MaterialWorld& world) {
    const hostlib::DeviceGraphicsChannel& graphics = *world.host.Graphics();
    return {world.TakeJournal(), world.host.Recorder()->LastMaterial(),
            graphics.LastValue(D3DRS_SPECULARENABLE), graphics.LastValue(D3DRS_TEXTUREFACTOR)};
}

bool SameColour(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameMaterial(const D3DMATERIAL8& a, const D3DMATERIAL8& b) {
    return SameColour(a.Diffuse, b.Diffuse) && SameColour(a.Ambient, b.Ambient) &&
           SameColour(a.Specular, b.Specular) && SameColour(a.Emissive, b.Emissive) &&
           a.Power == b.Power;
}

bool SameOutcome(const Outcome& evaluation, const Outcome& baseline) {
    bool same = true;
    if (evaluation.calls != baseline.calls) {
        std::fprintf(stderr, "the calls differ:\n-- evaluation\n%s-- baseline\n%s",
                     JournalText(evaluation.calls).c_str(), JournalText(baseline.calls).c_str());
        same = false;
    }
    if (!SameMaterial(evaluation.deviceMaterial, baseline.deviceMaterial)) {
        std::fprintf(stderr, "the materials handed to the device differ\n");
        same = false;
    }
    if (evaluation.specularEnable != baseline.specularEnable ||
        evaluation.textureFactor != baseline.textureFactor) {
        std::fprintf(stderr, "render states differ: specular %u/%u, texture factor 0x%08X/0x%08X\n",
                     evaluation.specularEnable, baseline.specularEnable, evaluation.textureFactor,
                     baseline.textureFactor);
        same = false;
    }
    return same;
}

// The calls without the kind tests, each journalled as "<input>.GetChannelType".
Outcome WithoutKindTests(Outcome outcome) {
    const std::string kindTest = ".GetChannelType";
    std::vector<std::string> calls;
    for (const std::string& call : outcome.calls) {
        if (call.size() < kindTest.size() ||
            call.compare(call.size() - kindTest.size(), kindTest.size(), kindTest) != 0) {
            calls.push_back(call);
        }
    }
    outcome.calls = calls;
    return outcome;
}

void GiveInputsValues(MaterialWorld& world) {
    world.diffuse->Hold({0.8f, 0.6f, 0.4f});
    world.emissive->Hold({0.1f, 0.2f, 0.3f});
    world.specular->Hold({0.5f, 0.0f, 0.25f});
    world.power->Hold(16.0f);
    world.alphaDiffuse->Hold(0.75f);
    world.textureBlendFactor->Hold(0.5f);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: cost_floor [count > 0]\n");
        return 2;
    }

    MaterialWorld world;  // all six inputs and a recording device
    GiveInputsValues(world);
    Qor_Channel* channel = world.channel;
    GraphicsChannel* graphics = world.host.Graphics();
    cost_floor::SlotHolder slots;
    for (int slot = 0; slot < world.channel->ChildCreationCount(); ++slot) {
        slots.LinkChild(slot, world.channel->LinkedChild(slot));
    }
    cost_floor::BaselineState baseline{world.channel->material, world.channel->textureBlendFactor,
                                       world.channel->alphaDiffuse};
    cost_floor::BaselineState bareBaseline = baseline;

    // The same calls, in the same order, with the same values.
    world.TakeJournal();
    world.NextFrame();
    channel->CallChannel();
    const Outcome evaluated = Observe(world);
    world.NextFrame();
    cost_floor::BaselineEvaluation(slots, *graphics, baseline);
    const Outcome hand = Observe(world);
    world.NextFrame();
    cost_floor::BaselineEvaluationWithoutKindTests(slots, *graphics, bareBaseline);
    const Outcome bare = Observe(world);
    const Outcome untested = WithoutKindTests(evaluated);
    if (!SameOutcome(evaluated, hand) || !SameOutcome(untested, bare)) {
        return 1;
    }
    std::printf(
        "host calls per evaluation: %zu, the same in the baseline; %zu without the %zu"
        " kind tests\n",
        evaluated.calls.size(), bare.calls.size(), evaluated.calls.size() - bare.calls.size());
    world.host.Calls().Stop();

    long evaluationAllocations = 0;
    long baselineAllocations = 0;
    long bareAllocations = 0;
    {
        counting_allocator::Scope scope;
        for (long i = 0; i < count; ++i) {
            world.NextFrame();
            channel->CallChannel();
        }
        evaluationAllocations = counting_allocator::Allocations();
    }
    {
        counting_allocator::Scope scope;
        for (long i = 0; i < count; ++i) {
            world.NextFrame();
            cost_floor::BaselineEvaluation(slots, *graphics, baseline);
        }
        baselineAllocations = counting_allocator::Allocations();
    }
    {
        counting_allocator::Scope scope;
        for (long i = 0; i < count; ++i) {
            world.NextFrame();
            cost_floor::BaselineEvaluationWithoutKindTests(slots, *graphics, bareBaseline);
        }
        bareAllocations = counting_allocator::Allocations();
    }
    const auto perRun = [count](long allocations) {
        return static_cast<double>(allocations) / static_cast<double>(count);
    };
    std::printf("allocations per evaluation: %g (baselines %g and %g) over %ld each\n",
                perRun(evaluationAllocations), perRun(baselineAllocations), perRun(bareAllocations),
                count);

    // What callgrind counts.
    for (long i = 0; i < count; ++i) {
        world.NextFrame();
        cost_floor_evaluation(channel);
    }
    for (long i = 0; i < count; ++i) {
        world.NextFrame();
        cost_floor_baseline(&slots, graphics, &baseline);
    }
    for (long i = 0; i < count; ++i) {
        world.NextFrame();
        cost_floor_bare_baseline(&slots, graphics, &bareBaseline);
    }
    std::printf("evaluations: %ld, runs of each baseline: %ld\n", count, count);
    return evaluationAllocations == 0 ? 0 : 1;
}
