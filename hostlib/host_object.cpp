// The host object, its message, the root of every channel, and the saver
// and loader that forward a channel's blocks: ChannelHost, HostObject,
// ShowDebugMessage, DllInterface, QorFileSaver and QorFileLoader. Free of
// the C++ standard library, so that both host libraries compile this file.

#include "hostlib/host_object.h"

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/qor_channel.h"
#include "hostlib/block_io.h"
#include "hostlib/call_journal.h"
#include "hostlib/record_pool.h"

namespace {

HostObject* currentHost = nullptr;

}  // namespace

ShowDebugMessage::ShowDebugMessage(HostObject* owner) : owner_(owner) {}

void ShowDebugMessage::operator()(const char* text) {
    if (text != nullptr && owner_ != nullptr) {
        if (CallJournal* journal = owner_->RecordingJournal()) {
            journal->Record("debugMessage(\"%s\")", text);
        }
        owner_->ReceiveDebugMessage(text);
    }
}

ChannelHost::ChannelHost(HostObject* self) : debugMessage(self) {}

HostObject::HostObject()
    : ChannelHost(this),
      journal_(nullptr),
      frameNumber_(1),
      names_(hostlib::record_pool::NewPool()) {}

// Every channel of the host is gone by now (the derived host deletes those
// it owns), and with them every use of its names.
HostObject::~HostObject() {
    if (currentHost == this) {
        currentHost = nullptr;
    }
    hostlib::record_pool::DeletePool(names_);
}

Qor_Channel* HostObject::GetChannelByGuid(GUID type, int index) {
    if (CallJournal* journal = RecordingJournal()) {
        TextLine guid;
        journal->Record("GetChannelByGuid(%s, %d)", AddGuid(guid, type).Text(), index);
    }
    return FindChannel(type, index);
}

HostObject* HostObject::Current() { return currentHost; }

void HostObject::MakeCurrent(HostObject* host) { currentHost = host; }

DllInterface::DllInterface() : host(HostObject::Current()) {}

DllInterface::~DllInterface() = default;

int QorFileSaver::SaveTag(const char* tag) { return sink_->WriteTag(tag); }

int QorFileSaver::SaveBlockSize(unsigned long size) { return sink_->WriteBlockSize(size); }

int QorFileSaver::SaveDataToFile(const void* data, unsigned long size) {
    return sink_->WriteData(data, size);
}

// NOLINTNEXTLINE(readability-avoid-const-params-in-decls)
bool QorFileLoader::GetInfoIfTag(char* const tag) { return source_->FindTag(tag); }

void QorFileLoader::CopyTagDataToPointer(void* destination) { source_->CopyFound(destination); }
