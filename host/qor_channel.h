// The host library's channel framework: the root DllInterface and the channel
// base class Qor_Channel, from which every channel type derives.
//
// Channel types call the non-virtual operations on their own base part and
// replace virtual operations; the host drives every channel through the
// virtual table, whose order below is part of the binary interface.
#pragma once

#include <cstdint>

#include "host/channel_type.h"
#include "host/child_creation.h"
#include "host/platform/export.h"
#include "host/platform/guid.h"

class ChannelHost;
class QorFileSaver;
class QorFileLoader;
class Qor_List;          // the host's dependency list; opaque to channel types
class Qor_ChannelGroup;  // the set of channels being loaded; opaque to channel types
class ChildInfo;         // opaque to channel types

namespace hostlib {
struct ChannelDeclarations;  // the host library's own
}  // namespace hostlib

// Root of everything the host creates through a module. Deleting through a
// DllInterface* runs the most derived destructor.
class QOR_HOST_API DllInterface {
public:
    DllInterface();
    DllInterface(const DllInterface&) = default;
    DllInterface& operator=(const DllInterface&) = default;
    virtual ~DllInterface();

    // The host that was current when the object was constructed; borrowed.
    ChannelHost* host;
};

class QOR_HOST_API Qor_Channel : public DllInterface {
public:
    // The most input slots a channel can declare. Six where pointers are 8
    // bytes, as many as a material channel declares: it keeps the least a
    // scene file holds of a material channel (49 bytes) within four times
    // its size once loaded. The 32-bit build keeps room for eight, which
    // cost half as much there; laid out for six, its module's evaluation
    // measured 1.85 times the same host calls written by hand, against 1.00.
    static constexpr int kMaxChildSlots = sizeof(void*) == 8 ? 6 : 8;

    // Sets host to the host object that the host library names current.
    // Channels are constructed only while a host is current.
    Qor_Channel();
    // Memberwise: a copy links the same inputs and bears the same name.
    Qor_Channel(const Qor_Channel&) = default;
    Qor_Channel& operator=(const Qor_Channel&) = default;
    ~Qor_Channel() override;

    // ---- The virtual table, in its binding order. ----

    // The host evaluates the channel; the base does nothing.
    virtual void CallChannel();
    // Called once the host has linked the inputs; the base does nothing.
    virtual void OneTimeInitialize();
    virtual void DoEvent(int event, unsigned long value);
    // The channel's type record as the host registered it.
    virtual ChannelType GetChannelType();
    // Writes the data every channel has (name, links to its inputs).
    // False: the saver failed and the channel must write nothing more.
    virtual bool SaveChannel(QorFileSaver& saver);
    // Reads what SaveChannel wrote. False: the data is missing or damaged and
    // the channel must read nothing more. group is passed on by the host.
    virtual bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group);
    virtual void SetChannelInterfaceType(int type);
    // The base answers null.
    virtual Qor_Channel* GetChannelFromChannel(Qor_Channel* channel, ChildInfo* info);
    virtual unsigned long GetTimeStamp();
    // Stamps the channel with the host's current frame.
    virtual void SetTimeStamp();
    // Lets the channel name the channel types it depends on; the base names none.
    virtual void DoDependencyInit(Qor_List* list);

    // ---- Operations a channel type calls on its own base part. ----

    // Sets how many input slots the channel has (clamped to 0..kMaxChildSlots).
    void SetChildCreationCount(int count);
    // Declares slot `slot` as `record` says; a slot outside the count is ignored.
    void SetChildCreateType(ChildCreation record, int slot);
    // Copies at most 79 characters of name; null clears it.
    void SetChannelName(const char* name);
    // The input linked in slot, or null for an empty or unknown slot; borrowed.
    Qor_Channel* GetChild(int slot);
    // Appends type to list; a null list is ignored.
    void AddChannelGuidDepend(GUID type, Qor_List* list);

    // ---- Host library side: the host and its tools use these. ----
    // Not part of what a channel type is built against: a module that calls
    // one does not bind to the host library. The import-list check of the
    // module file and the build against the minimal host headers both fail
    // on any use by the module.

    int ChildCreationCount() const;
    // The declaration of slot, or null when the slot was never declared.
    const ChildCreation* ChildDeclaration(int slot) const;
    // Links input (borrowed, may be null) into slot. False: no such slot.
    bool LinkChild(int slot, Qor_Channel* input);
    // Like GetChild, but not recorded in the journal.
    Qor_Channel* LinkedChild(int slot) const;
    const char* ChannelName() const;
    // SetChannelName without the journal: for names the host gives. False
    // when no storage can be had for a new name: the channel keeps its name.
    bool AssignName(const char* name);
    // Gives the channel the host's shared copy of type. False when no
    // storage can be had for it: the channel keeps the record it had.
    bool SetTypeRecord(const ChannelType& type);
    const ChannelType& TypeRecord() const;

protected:
    // True the first time the channel asks during a frame of its host, false
    // on every later call until the host starts the next frame.
    bool CheckRenderCount();

private:
    // What every channel of a type shares, held by pointer: the type record,
    // the slot count and declarations, and the name are the host library's
    // shared copies (hostlib/record_pool.h), never changed once made, so a
    // memberwise copy may share them, and a change gives this channel
    // another copy. A channel keeps only its links and counters of its own.
    const hostlib::ChannelDeclarations* declared_;
    const char* name_;  // never null
    Qor_Channel* children_[kMaxChildSlots];
    std::uint32_t lastRenderFrame_;  // the host's frame count, modulo 2^32
    std::uint32_t timeStamp_;
    std::int32_t interfaceType_;
};
