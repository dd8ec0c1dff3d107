// The type identifiers shared by the host, its channel types and the module.
#pragma once

#include "host/platform/guid.h"

// {376A9C13-8D66-49EC-BAE5-D59BE13BC519}: the "DX8 Material" channel type.
inline constexpr GUID kMaterialChannelGuid = {
    0x376A9C13, 0x8D66, 0x49EC, {0xBA, 0xE5, 0xD5, 0x9B, 0xE1, 0x3B, 0xC5, 0x19}};

// {E2D1C95B-1B84-4D94-A373-BEBABADF7AEE}: the graphics channel that holds the device.
inline constexpr GUID kGraphicsChannelGuid = {
    0xE2D1C95B, 0x1B84, 0x4D94, {0xA3, 0x73, 0xBE, 0xBA, 0xBA, 0xDF, 0x7A, 0xEE}};

// {BE69CCC4-CFC1-4362-AC81-767D199BBFC3}: the "Value" input, one float.
inline constexpr GUID kValueChannelGuid = {
    0xBE69CCC4, 0xCFC1, 0x4362, {0xAC, 0x81, 0x76, 0x7D, 0x19, 0x9B, 0xBF, 0xC3}};

// {9D045960-EAC2-4C40-9BBF-10F32F7FA305}: the "Value Vector" input, three floats.
inline constexpr GUID kValueVectorChannelGuid = {
    0x9D045960, 0xEAC2, 0x4C40, {0x9B, 0xBF, 0x10, 0xF3, 0x2F, 0x7F, 0xA3, 0x05}};

// {11111111-1111-1111-1111-111111111111}: the kind written into every slot declaration.
inline constexpr GUID kOnesGuid = {
    0x11111111, 0x1111, 0x1111, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}};
