// The host library's type identifiers: its graphics channel and its two
// input types. The module's own (plugin/module_guids.h) are not the host's.
#pragma once

#include "host/platform/guid.h"

// {E2D1C95B-1B84-4D94-A373-BEBABADF7AEE}: the graphics channel that holds the device.
inline constexpr GUID kGraphicsChannelGuid = {
    0xE2D1C95B, 0x1B84, 0x4D94, {0xA3, 0x73, 0xBE, 0xBA, 0xBA, 0xDF, 0x7A, 0xEE}};

// {BE69CCC4-CFC1-4362-AC81-767D199BBFC3}: the "Value" input, one float.
inline constexpr GUID kValueChannelGuid = {
    0xBE69CCC4, 0xCFC1, 0x4362, {0xAC, 0x81, 0x76, 0x7D, 0x19, 0x9B, 0xBF, 0xC3}};

// {9D045960-EAC2-4C40-9BBF-10F32F7FA305}: the "Value Vector" input, three floats.
inline constexpr GUID kValueVectorChannelGuid = {
    0x9D045960, 0xEAC2, 0x4C40, {0x9B, 0xBF, 0x10, 0xF3, 0x2F, 0x7F, 0xA3, 0x05}};
