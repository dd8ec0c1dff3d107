// The shared behaviour checks (tests/behaviour/behaviour_checks.h) on this
// host: benches made of worlds on the context's device, and the check
// program's ways of running a check written once.
#pragma once

#include "tests/abi_check/check.h"
#include "tests/behaviour/behaviour_checks.h"

namespace abi_check {

// Worlds with their six inputs linked, on the context's device.
class WorldMaker final : public behaviour::BenchMaker {
public:
    explicit WorldMaker(const Context& context) : context_(context) {}
    behaviour::Bench* Make(behaviour::BenchHost host) override;
    behaviour::Bench* MakeJournallingConstruction(behaviour::BenchHost host) override;

private:
    behaviour::Bench* MakeBench(behaviour::BenchHost host, unsigned options);

    const Context& context_;
};

// A check written once in tests/behaviour/, run on worlds of this host.
template <void (*Check)(behaviour::BenchMaker&, behaviour::Expectations&)>
void Shared(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    Check(maker, checker);
}

// One written once for a case, run for each case of its table.
template <typename Case, const Case* Cases, const int* Count,
          void (*Check)(behaviour::BenchMaker&, behaviour::Expectations&, const Case&)>
void EachCase(const Context& context, Checker& checker) {
    WorldMaker maker(context);
    for (int c = 0; c < *Count; ++c) {
        checker.InCase(Cases[c].name);
        Check(maker, checker, Cases[c]);
    }
    checker.InCase(nullptr);
}

}  // namespace abi_check
