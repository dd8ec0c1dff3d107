// The texture factor's product may be formed exactly or in single precision:
// validate accepts a module that keeps to either and fails one that mixes
// them (tests/broken_modules: single-precision-factor, mixed-precision-factor).

#include <gtest/gtest.h>

#include <string>

#include "tests/qorhost/run_qorhost.h"

namespace {

using qorhost_test::BrokenModulePath;
using qorhost_test::Describe;
using qorhost_test::RunQorhost;

TEST(QorhostValidateFactorChoice, EitherPrecisionKeptThroughoutPassesAndAMixtureFails) {
    const qorhost::ChildResult single =
        RunQorhost({"validate", BrokenModulePath("single-precision-factor"), "--check",
                    "evaluate-random-inputs"});
    EXPECT_EQ(single.exitCode, 0) << Describe(single);

    const qorhost::ChildResult exact =
        RunQorhost({"validate", qorhost_test::ModulePath(), "--check", "evaluate-random-inputs"});
    EXPECT_EQ(exact.exitCode, 0) << Describe(exact);

    const qorhost::ChildResult mixed =
        RunQorhost({"validate", BrokenModulePath("mixed-precision-factor"), "--check",
                    "evaluate-random-inputs"});
    EXPECT_EQ(mixed.exitCode, 1) << Describe(mixed);
    EXPECT_NE(mixed.output.find("the module mixes both"), std::string::npos) << mixed.output;
}

}  // namespace
