// The type records of the channel types the host library itself makes: the
// "Value" and "Value Vector" inputs and the graphics channel. Both host
// libraries register and report them through these, so that each type has
// one record wherever it is made.
#pragma once

#include "host/channel_type.h"
#include "host/platform/export.h"
#include "host/platform/guid.h"

namespace hostlib {

// A record named name (cut to what ChannelType::name holds), whose kind is
// the type itself, as the host registers its own types. name: not null.
QOR_HOST_API ChannelType TypeRecordOf(const char* name, const GUID& type);

QOR_HOST_API ChannelType ValueChannelType();
QOR_HOST_API ChannelType ValueVectorChannelType();
QOR_HOST_API ChannelType GraphicsChannelType();

}  // namespace hostlib
