// The bridge between qorhost and a module built in the platform's usual C++
// ABI: a DLL of that ABI, built on the host library core, that does every
// call that needs the module's ABI (loading it, making its channel and the
// inputs, evaluating, the checks of validate) and offers them through a
// table of plain C functions. qorhost, a GNU C++ program, calls only those;
// it keeps the command line, the files, the drawing and the reports. The
// Direct3D 8 device is a COM object, so qorhost opens it and hands it across
// and the module draws on the same device qorhost reads back.
//
// Everything here is C: cdecl functions, and records whose layout both
// compilers give alike (ChannelType, ChildCreation and D3DMATERIAL8 are fixed
// by the host's interface; the bridge's own records use 32-bit fields only).
#pragma once

#include <stdint.h>

#include "host/channel_type.h"
#include "host/child_creation.h"
#include "host/platform/d3d8_types.h"

#if defined(_WIN32)
#define QOR_BRIDGE_CALL __cdecl
#else
// Only a 32-bit Windows build calls a bridge; elsewhere the table is only
// declared.
#define QOR_BRIDGE_CALL
#endif

// The file name of the bridge, and the one function it exports by name.
#define QOR_BRIDGE_FILE_NAME "qorbridge.dll"
#define QOR_BRIDGE_TABLE_FUNCTION "QorBridgeFunctions"

// Raised whenever a function is added to or changed in the table.
enum { kQorBridgeVersion = 2 };

// How a scene is made; or-ed together.
enum QorBridgeSceneOption {
    // The host has a graphics channel; without it the host answers null for
    // the graphics type.
    kQorBridgeGraphics = 1,
    // The graphics channel's device is a recorder in front of the device
    // given (which may be null): what reached it can then be read. Without
    // it the graphics channel hands out the device given itself.
    kQorBridgeRecorder = 2,
    // The host makes an input for every slot the channel declares, links it,
    // and runs DoDependencyInit and OneTimeInitialize, as for a new scene.
    kQorBridgeInputs = 4,
    // The host's journal records from before InitDLL on.
    kQorBridgeRecordCalls = 8
};

// What reached the graphics channel's device, as qorhost reports it.
struct QorBridgeDeviceReport {
    int32_t hasDevice;
    // False while the recorder saw no material (always without a recorder).
    int32_t materialSet;
    D3DMATERIAL8 material;
    uint32_t specularEnable;
    uint32_t textureFactor;
};

// One check of validate, as the bridge ran it.
enum QorBridgeCheckStatus { kQorBridgePassed = 0, kQorBridgeFailed = 1, kQorBridgeSkipped = 2 };
struct QorBridgeCheckResult {
    int32_t status;
    // How many expectations did not hold.
    int32_t faults;
    // The first fault, or why the check was skipped; NUL-terminated.
    char message[256];
};

// Takes what one channel saved (its blocks, as a channel chunk's payload
// holds them); 0 to stop the save.
typedef int32_t(QOR_BRIDGE_CALL* QorBridgeChannelSink)(void* context, const uint8_t* bytes,
                                                       uint32_t size);

typedef struct QorBridgeModule QorBridgeModule;
typedef struct QorBridgeScene QorBridgeScene;

// Every function takes its error buffer as (error, errorSize) and, when it
// fails, writes one NUL-terminated line into it without the module's path.
struct QorBridgeTable {
    int32_t version;

    // Loads the module at path (a full path; the module's own folder is
    // searched first for its imports) and finds GetType and InitDLL. Null on
    // failure.
    QorBridgeModule*(QOR_BRIDGE_CALL* openModule)(const char* path, char* error, int32_t errorSize);
    void(QOR_BRIDGE_CALL* closeModule)(QorBridgeModule* module);
    // The module's GetType answer, which the module owns; may be null.
    const ChannelType*(QOR_BRIDGE_CALL* moduleType)(QorBridgeModule* module);

    // A host, made current, with one channel from InitDLL and what options
    // ask for; device is borrowed and may be null. Null when InitDLL answers
    // null, an input cannot be made, or there is no storage.
    QorBridgeScene*(QOR_BRIDGE_CALL* newScene)(QorBridgeModule* module, IDirect3DDevice8* device,
                                               uint32_t options, char* error, int32_t errorSize);
    // Deletes the channel, then the inputs and the host.
    void(QOR_BRIDGE_CALL* deleteScene)(QorBridgeScene* scene);

    // The channel's ChannelName, ChildCreationCount and ChildDeclaration.
    const char*(QOR_BRIDGE_CALL* channelName)(QorBridgeScene* scene);
    int32_t(QOR_BRIDGE_CALL* slotCount)(QorBridgeScene* scene);
    const ChildCreation*(QOR_BRIDGE_CALL* slotDeclaration)(QorBridgeScene* scene, int32_t slot);

    // Host side, as a user editing the scene: the input linked to the slot
    // declared under name, when it is the host's input of kind (3 components:
    // "Value Vector", 1: "Value"), takes components. 0 when there is none.
    int32_t(QOR_BRIDGE_CALL* holdInput)(QorBridgeScene* scene, const char* name, int32_t count,
                                        const float* components);

    // The channel's CallChannel, in the host's current frame.
    void(QOR_BRIDGE_CALL* callChannel)(QorBridgeScene* scene);
    // Starts the host's next frame.
    void(QOR_BRIDGE_CALL* nextFrame)(QorBridgeScene* scene);
    void(QOR_BRIDGE_CALL* readDevice)(QorBridgeScene* scene, QorBridgeDeviceReport* report);

    // The host's journal of calls: recording starts and stops, and the lines
    // since the last clear (at most 64 are kept, "" past them).
    void(QOR_BRIDGE_CALL* recordCalls)(QorBridgeScene* scene, int32_t on);
    int32_t(QOR_BRIDGE_CALL* callCount)(QorBridgeScene* scene);
    const char*(QOR_BRIDGE_CALL* callLine)(QorBridgeScene* scene, int32_t index);
    void(QOR_BRIDGE_CALL* clearCalls)(QorBridgeScene* scene);
    // The messages the module showed through the host, and the last of them.
    int32_t(QOR_BRIDGE_CALL* messageCount)(QorBridgeScene* scene);
    const char*(QOR_BRIDGE_CALL* lastMessage)(QorBridgeScene* scene);

    // Saves every channel of the scene, in the order a scene file holds them
    // (the graphics channel, the module's channel, then the inputs in slot
    // order), each into memory with the others' scene indices, and hands
    // each channel's bytes to sink in that order. 0 when a channel does not
    // save or sink stops: *error then names the channel and why.
    int32_t(QOR_BRIDGE_CALL* saveChannels)(QorBridgeScene* scene, QorBridgeChannelSink sink,
                                           void* context, char* error, int32_t errorSize);

    // A scene made from the channel chunks of a scene file, whose structure
    // the caller has checked: payloads[i] and sizes[i] are chunk i's blocks,
    // offsets[i] where they start in the file. Each channel is made by the
    // type its TYPE block names (the graphics channel, the module's channel,
    // the host's two inputs), the widths of every chunk's blocks are checked
    // before any channel loads, then each loads and its slots are linked to
    // the channels its links name, of the type each slot declares. The
    // module's channel at scene index channelIndex (-1: the first of them) is
    // the scene's channel, given its DoDependencyInit. Null, with *error
    // naming the chunk and why, when anything is wrong; nothing of it is kept.
    QorBridgeScene*(QOR_BRIDGE_CALL* loadScene)(QorBridgeModule* module, IDirect3DDevice8* device,
                                                uint32_t options, int32_t channelIndex,
                                                int32_t count, const uint8_t* const* payloads,
                                                const uint32_t* sizes, const uint32_t* offsets,
                                                char* error, int32_t errorSize);

    // The checks of validate for this ABI: their number and names, and one
    // run on device (borrowed, not null). A check that crashes takes the
    // process with it: validate runs each in a process of its own.
    int32_t(QOR_BRIDGE_CALL* checkCount)(void);
    const char*(QOR_BRIDGE_CALL* checkName)(int32_t index);
    void(QOR_BRIDGE_CALL* runCheck)(QorBridgeModule* module, IDirect3DDevice8* device,
                                    int32_t index, QorBridgeCheckResult* result);

    // Host side, as holdInput: what that input holds, into components
    // (count of them). 0, writing nothing, when there is no such input.
    int32_t(QOR_BRIDGE_CALL* readInput)(QorBridgeScene* scene, const char* name, int32_t count,
                                        float* components);
};

typedef const struct QorBridgeTable*(QOR_BRIDGE_CALL* QorBridgeTableFunction)(void);
