// The channel base, Qor_Channel, as host/ declares it, with this host's
// journal. The host object, its message and the root class, and what the
// host reads of a channel's slots and links, are the reference host's own
// refhost/host_object.cpp and refhost/channel_links.cpp, which need no
// standard library.

#include <cstring>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/qor_channel.h"
#include "hostlib/block_io.h"
#include "hostlib/host_object.h"
#include "msvc/abihost/abi_host.h"
#include "msvc/abihost/call_journal.h"
#include "msvc/abihost/shared_records.h"

namespace {

bool ValidSlot(int slot, int count) { return slot >= 0 && slot < count; }

void RecordCall(const ChannelHost* host, const char* text) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s", text);
    }
}

}  // namespace

bool Qor_List::Add(const GUID& type) {
    if (count_ == kCapacity) {
        return false;
    }
    types_[count_++] = type;
    return true;
}

// ---- Qor_Channel ----

Qor_Channel::Qor_Channel()
    : typeRecord_(shared_records::DefaultType()),
      name_{},
      childCount_(0),
      declarations_{},
      children_{},
      loadedLinks_{},
      lastRenderFrame_(0),
      timeStamp_(0),
      interfaceType_(0) {
    for (std::int32_t& link : loadedLinks_) {
        link = -1;
    }
    RecordCall(host, "Qor_Channel()");
}

Qor_Channel::~Qor_Channel() { RecordCall(host, "~Qor_Channel()"); }

void Qor_Channel::CallChannel() {}

void Qor_Channel::OneTimeInitialize() {}

void Qor_Channel::DoEvent(int event, unsigned long value) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("DoEvent(%d, %lu)", event, value);
    }
}

ChannelType Qor_Channel::GetChannelType() {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.GetChannelType", name_);
    }
    return *typeRecord_;
}

// The base data of this host is the channel's name, its whole field: inputs
// are linked by the program that made them, not by a scene.
bool Qor_Channel::SaveChannel(QorFileSaver& saver) {
    saver.SaveTag("NAME");
    saver.SaveBlockSize(sizeof name_);
    saver.SaveDataToFile(name_, sizeof name_);
    return saver.Sink().Intact();
}

bool Qor_Channel::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* /*group*/) {
    char nameTag[] = "NAME";
    // The loader hands over only a block of the field's width.
    if (!loader.GetInfoIfTag(nameTag) || loader.Source().FoundBlockSize() != sizeof name_) {
        return false;
    }
    char name[sizeof name_] = {};
    loader.CopyTagDataToPointer(name);
    if (name[sizeof name - 1] != '\0') {
        return false;
    }
    std::memcpy(name_, name, sizeof name_);
    return true;
}

void Qor_Channel::SetChannelInterfaceType(int type) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChannelInterfaceType(%d)", type);
    }
    interfaceType_ = type;
}

Qor_Channel* Qor_Channel::GetChannelFromChannel(Qor_Channel* /*channel*/, ChildInfo* /*info*/) {
    RecordCall(host, "GetChannelFromChannel");
    return nullptr;
}

unsigned long Qor_Channel::GetTimeStamp() {
    RecordCall(host, "GetTimeStamp");
    return timeStamp_;
}

// Stamps the channel with the host's current frame.
void Qor_Channel::SetTimeStamp() {
    RecordCall(host, "SetTimeStamp");
    timeStamp_ = host != nullptr ? HostObject::Of(host)->FrameNumber() : 0;
}

void Qor_Channel::DoDependencyInit(Qor_List* /*list*/) {
    RecordCall(host, "Qor_Channel::DoDependencyInit");
}

void Qor_Channel::SetChildCreationCount(int count) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChildCreationCount(%d)", count);
    }
    childCount_ = count < 0 ? 0 : count > kMaxChildSlots ? kMaxChildSlots : count;
}

void Qor_Channel::SetChildCreateType(ChildCreation record, int slot) {
    // The display name is the host's to read; only its first 101 bytes count.
    record.displayName[sizeof record.displayName - 1] = '\0';
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChildCreateType(\"%s\", %d)", record.displayName, slot);
    }
    if (!ValidSlot(slot, childCount_)) {
        return;
    }
    // Without storage for it the slot stays undeclared, which the host's
    // lookups then report.
    declarations_[slot] = shared_records::Keep(record);
}

void Qor_Channel::SetChannelName(const char* name) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChannelName(\"%s\")", name != nullptr ? name : "");
    }
    AssignName(name);
}

void Qor_Channel::AssignName(const char* name) {
    std::memset(name_, 0, sizeof name_);
    for (std::size_t i = 0; name != nullptr && name[i] != '\0' && i + 1 < sizeof name_; ++i) {
        name_[i] = name[i];
    }
}

Qor_Channel* Qor_Channel::GetChild(int slot) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("GetChild(%d)", slot);
    }
    return LinkedChild(slot);
}

void Qor_Channel::AddChannelGuidDepend(GUID type, Qor_List* list) {
    if (CallJournal* journal = RecordingJournal(host)) {
        TextLine guid;
        journal->Record("AddChannelGuidDepend(%s)", AddGuid(guid, type).Text());
    }
    if (list != nullptr) {
        list->Add(type);
    }
}

bool Qor_Channel::CheckRenderCount() {
    RecordCall(host, "CheckRenderCount");
    const unsigned long frame = host != nullptr ? HostObject::Of(host)->FrameNumber() : 0;
    if (lastRenderFrame_ == frame) {
        return false;
    }
    lastRenderFrame_ = frame;
    return true;
}

void Qor_Channel::SetTypeRecord(const ChannelType& type) {
    if (const ChannelType* kept = shared_records::Keep(type)) {
        typeRecord_ = kept;
    }
}
