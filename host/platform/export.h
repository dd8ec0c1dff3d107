// Symbol visibility across the module boundary.
//
// QOR_HOST_API marks what the host library exports and its users import;
// MEV_PLUGIN_API marks what the material module exports. Everything without a
// mark stays inside its binary: both builds compile with hidden visibility.
#pragma once

#if defined(_WIN32)
#define QOR_EXPORT __declspec(dllexport)
#define QOR_IMPORT __declspec(dllimport)
#else
#define QOR_EXPORT __attribute__((visibility("default")))
#define QOR_IMPORT __attribute__((visibility("default")))
#endif

#if defined(QOR_BUILDING_HOST_LIBRARY)
#define QOR_HOST_API QOR_EXPORT
#else
#define QOR_HOST_API QOR_IMPORT
#endif

// The calling convention of the module's exported functions, stated so
// that a host compiled with another default (/Gz) still calls them right.
#if defined(_WIN32)
#define MEV_PLUGIN_CALL __cdecl
#else
#define MEV_PLUGIN_CALL
#endif

#if defined(MEV_BUILDING_PLUGIN)
#define MEV_PLUGIN_API QOR_EXPORT
#else
#define MEV_PLUGIN_API QOR_IMPORT
#endif
