// The GoogleTest suites' side of the behaviour checks (tests/behaviour/
// behaviour_checks.h): benches on the reference host, and expectations that
// become GoogleTest failures with the checks' own messages.
#pragma once

#include <string>

#include "tests/behaviour/behaviour_checks.h"

// Each expectation that does not hold is a failure of the running test,
// worded as the check words it, after the case's name when there is one.
class TestExpectations final : public behaviour::Expectations {
public:
    bool Expect(bool holds, const TextLine& what) override;
    using behaviour::Expectations::Expect;
    void InCase(const char* name) override { case_ = name != nullptr ? name : ""; }

private:
    std::string case_;
};

// Benches on reference hosts of the kind asked for, each with a material
// channel and the six inputs the host made for its slots.
class ReferenceBenches final : public behaviour::BenchMaker {
public:
    behaviour::Bench* Make(behaviour::BenchHost host) override;
    behaviour::Bench* MakeJournallingConstruction(behaviour::BenchHost host) override;
};

// Runs check on reference benches, for one case of a table or one value;
// its faults are the running test's failures.
void RunCheck(void (*check)(behaviour::BenchMaker&, behaviour::Expectations&));
template <typename Value>
void RunCheck(void (*check)(behaviour::BenchMaker&, behaviour::Expectations&, Value), Value value) {
    ReferenceBenches benches;
    TestExpectations expect;
    check(benches, expect, value);
}
template <typename Case>
void RunCheck(void (*check)(behaviour::BenchMaker&, behaviour::Expectations&, const Case&),
              const Case& given) {
    ReferenceBenches benches;
    TestExpectations expect;
    check(benches, expect, given);
}
