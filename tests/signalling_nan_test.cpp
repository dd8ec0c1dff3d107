// A signalling NaN keeps its bits wherever the channel only moves a value
// through memory (the table's paths: tests/behaviour/behaviour_tables.h). In
// the 32-bit x86 build a plain float copy goes through the x87 unit, whose
// load quiets such a NaN; these cases fail there unless the channel copies
// the bytes. The ABI check program runs the same check on the shipped DLL.

#include <gtest/gtest.h>

#include "tests/behaviour/behaviour_tables.h"
#include "tests/support/behaviour_bench.h"
#include "tests/support/case_names.h"

namespace {

class SignallingNaNs : public testing::TestWithParam<behaviour::SignallingCase> {};

// Written once (tests/behaviour/), run here on the reference host.
TEST_P(SignallingNaNs, KeepTheirBitsOnThePath) {
    RunCheck(behaviour::CheckSignallingNaNs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Paths, SignallingNaNs,
                         testing::ValuesIn(behaviour::kSignallingCases,
                                           behaviour::kSignallingCases +
                                               behaviour::kSignallingCaseCount),
                         CaseName());

}  // namespace
