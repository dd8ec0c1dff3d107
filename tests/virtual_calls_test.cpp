// The channel's own calls among its operations go through its table of
// virtual operations: a class derived from it that replaces one operation is
// reached from the others. A direct call would pass every other test.

#include <gtest/gtest.h>

#include "tests/support/behaviour_bench.h"
// A case prints as its name.
#include "tests/support/behaviour_support.h"
#include "tests/support/case_names.h"

namespace {

class VirtualCalls : public testing::TestWithParam<behaviour::DispatchCase> {};

// Written once (tests/behaviour/), run here on a class derived in this program.
TEST_P(VirtualCalls, ReachTheReplacementInADerivedClass) {
    RunCheck(behaviour::CheckDispatch, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualCalls,
                         testing::ValuesIn(behaviour::kDispatchCases,
                                           behaviour::kDispatchCases +
                                               behaviour::kDispatchCaseCount),
                         CaseName());

}  // namespace
