/*
 * Builds channel type records by value; the three fixed records all pass through TypeRecordOf,
 * which uses one GUID as both type and kind.
 */
#include "hostlib/type_records.h"

#include <cstring>

#include "host/guids.h"

namespace hostlib {

ChannelType TypeRecordOf(const char* name, const GUID& type) {
    ChannelType record;
    const std::size_t length = std::strlen(name);
    // Keeps one byte for the terminator, so a name exactly as long as the field loses its last
    // character.
    const std::size_t kept = length < sizeof record.name ? length : sizeof record.name - 1;
    std::memcpy(record.name, name, kept);
    record.name[kept] = '\0';
    record.typeGuid = type;
    record.kindGuid = type;
    return record;
}

ChannelType ValueChannelType() { return TypeRecordOf("Value", kValueChannelGuid); }

ChannelType ValueVectorChannelType() {
    return TypeRecordOf("Value Vector", kValueVectorChannelGuid);
}

ChannelType GraphicsChannelType() { return TypeRecordOf("Graphics", kGraphicsChannelGuid); }

}  // namespace hostlib
