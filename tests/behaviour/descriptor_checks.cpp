// The type descriptor that GetType hands the host: one record at one
// address, whose fields the module sets on every call, and whose other
// fields keep what the host wrote there.

#include <cstring>

#include "host/guids.h"
#include "plugin/module_guids.h"
#include "tests/behaviour/behaviour_checks.h"

namespace behaviour {

namespace {

// The fields GetType sets on every call.
void ExpectTheModulesFields(Expectations& expect, const ChannelType& type) {
    expect.Expect(std::strcmp(type.name, "DX8 Material") == 0,
                  TextLine().Add("the name is \"").Add(type.name).Add("\""));
    expect.Expect(SameGuid(type.typeGuid, kMaterialChannelGuid) &&
                      SameGuid(type.kindGuid, kMaterialChannelGuid),
                  "typeGuid or kindGuid is not the type's");
    expect.Expect(type.hostValue3 == 1, "hostValue3 is not 1");
}

}  // namespace

void CheckDescriptorCalls(Expectations& expect, ChannelType* (*getType)()) {
    ChannelType* const first = getType();
    if (!expect.Expect(first != nullptr, "GetType answered null")) {
        return;
    }
    for (int call = 0; call < 100; ++call) {
        ChannelType* const again = getType();
        if (!expect.Expect(again == first,
                           TextLine().Add("call ").AddInt(call).Add(" answered another address"))) {
            return;
        }
        ExpectTheModulesFields(expect, *again);
        expect.Expect(again->hostValue1 == 1 && again->hostValue2 == 50 && again->hostValue4 == 0 &&
                          !again->hostFlag,
                      "hostValue1, 2 and 4 and hostFlag are not 1, 50, 0 and false");
    }
}

void CheckDescriptorKeepsTheHosts(Expectations& expect, ChannelType* (*getType)()) {
    ChannelType* const type = getType();
    if (!expect.Expect(type != nullptr, "GetType answered null")) {
        return;
    }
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

    ChannelType* const again = getType();
    expect.Expect(again == type, "two calls answered two addresses");
    ExpectTheModulesFields(expect, *again);
    expect.Expect(again->hostValue1 == 7 && again->hostValue2 == 8 && again->hostValue4 == 10 &&
                      again->hostFlag,
                  "the host's own values were not kept");
    // Only "DX8 Material" and its NUL are written: byte 13 on keeps the host's text.
    expect.Expect(std::memcmp(again->name + 13, longName + 13, sizeof longName - 13) == 0,
                  "the name was not rewritten in its first 13 bytes only");
    *type = before;  // leave the record as the other checks expect it
}

}  // namespace behaviour
