// The channel framework: the root DllInterface and the channel base Qor_Channel.
#pragma once

#include "host/channel_type.h"
#include "host/child_creation.h"
#include "host/platform/export.h"
#include "host/platform/guid.h"

// Declares the polymorphic base that channel types derive from and override. The root carries the
// host pointer; the channel base adds the virtual calls for running, saving and loading, and
// non-virtual calls that declare input slots and fetch the child in one.
class ChannelHost;
class QorFileSaver;
class QorFileLoader;
class Qor_List;
class Qor_ChannelGroup;
class ChildInfo;

class QOR_HOST_API DllInterface {
public:
    DllInterface();
    virtual ~DllInterface();

    ChannelHost* host;
};

// Copied memberwise by its implicit copy operations.
class QOR_HOST_API Qor_Channel : public DllInterface {
public:
    // Sets host.
    Qor_Channel();
    ~Qor_Channel() override;

    // The order of these virtual functions fixes their places in the vtable, so a host and a
    // module must be built with the same order.
    virtual void CallChannel();
    virtual void OneTimeInitialize();
    virtual void DoEvent(int event, unsigned long value);
    virtual ChannelType GetChannelType();
    virtual bool SaveChannel(QorFileSaver& saver);
    virtual bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group);
    virtual void SetChannelInterfaceType(int type);
    virtual Qor_Channel* GetChannelFromChannel(Qor_Channel* channel, ChildInfo* info);
    virtual unsigned long GetTimeStamp();
    virtual void SetTimeStamp();
    virtual void DoDependencyInit(Qor_List* list);

    void SetChildCreationCount(int count);
    void SetChildCreateType(ChildCreation record, int slot);
    void SetChannelName(const char* name);
    Qor_Channel* GetChild(int slot);
    void AddChannelGuidDepend(GUID type, Qor_List* list);

protected:
    bool CheckRenderCount();

private:
    // These members count towards the object's size, so changing them moves the members of derived
    // classes.
    void* state_;
    double stamp_;
    char code_[3];
};
