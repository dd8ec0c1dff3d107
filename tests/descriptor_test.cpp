// The type descriptor that GetType hands the host.

#include <gtest/gtest.h>

#include <cstring>

#include "host/guids.h"
#include "plugin/entry_points.h"
#include "plugin/module_guids.h"

namespace {

void ExpectDescriptorFields(const ChannelType& type) {
    EXPECT_STREQ(type.name, "DX8 Material");
    EXPECT_TRUE(SameGuid(type.typeGuid, kMaterialChannelGuid));
    EXPECT_TRUE(SameGuid(type.kindGuid, kMaterialChannelGuid));
    EXPECT_EQ(type.hostValue3, 1);
}

TEST(Descriptor, EveryCallAnswersTheSameFilledRecord) {
    ChannelType* first = GetType();
    for (int call = 0; call < 100; ++call) {
        ChannelType* again = GetType();
        ASSERT_EQ(again, first) << "call " << call;
        ExpectDescriptorFields(*again);
        EXPECT_EQ(again->hostValue1, 1);
        EXPECT_EQ(again->hostValue2, 50);
        EXPECT_EQ(again->hostValue4, 0);
        EXPECT_FALSE(again->hostFlag);
    }
}

TEST(Descriptor, WhatTheHostWroteSurvivesExceptTheFieldsGetTypeSets) {
    ChannelType* type = GetType();
    const ChannelType before = *type;

    const char longName[] = "A much longer name the host wrote here";
    std::memcpy(type->name, longName, sizeof longName);
    type->typeGuid = kOnesGuid;
    type->kindGuid = kValueChannelGuid;
    type->hostValue1 = 7;
    type->hostValue2 = 8;
    type->hostValue3 = 9;
    type->hostValue4 = 10;
    type->hostFlag = true;

    ChannelType* again = GetType();
    ExpectDescriptorFields(*again);
    EXPECT_EQ(again->hostValue1, 7);
    EXPECT_EQ(again->hostValue2, 8);
    EXPECT_EQ(again->hostValue4, 10);
    EXPECT_TRUE(again->hostFlag);
    // Only "DX8 Material" and its NUL are written: byte 13 on keeps the host's text.
    EXPECT_EQ(0, std::memcmp(again->name + 13, longName + 13, sizeof longName - 13));

    *type = before;  // leave the record as other tests expect it
}

}  // namespace
