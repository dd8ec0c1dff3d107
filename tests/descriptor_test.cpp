// The type descriptor that GetType hands the host.

#include <gtest/gtest.h>

#include "plugin/entry_points.h"
#include "tests/support/behaviour_bench.h"

namespace {

// Written once (tests/behaviour/), run here on the module linked in.
TEST(Descriptor, EveryCallAnswersTheSameFilledRecord) {
    TestExpectations expect;
    behaviour::CheckDescriptorCalls(expect, GetType);
}

TEST(Descriptor, WhatTheHostWroteSurvivesExceptTheFieldsGetTypeSets) {
    TestExpectations expect;
    behaviour::CheckDescriptorKeepsTheHosts(expect, GetType);
}

}  // namespace
