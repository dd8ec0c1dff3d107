// The channel base, Qor_Channel, as host/ declares it: what channel types
// call on their base part, the base's virtual operations with the base data
// every channel saves (TYPE, NAME and LINK: docs/scene-format.md), and what
// the host reads of a channel's slots and links. Every call a channel type
// can make is recorded in the host's journal while it records. Free of the
// C++ standard library, so that both host libraries compile this one file.

#include "host/qor_channel.h"

#include <cstdint>
#include <cstring>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "hostlib/block_io.h"
#include "hostlib/call_journal.h"
#include "hostlib/dependency_list.h"
#include "hostlib/host_object.h"
#include "hostlib/record_pool.h"

namespace {

bool ValidSlot(int slot, int count) { return slot >= 0 && slot < count; }

void RecordCall(const ChannelHost* host, const char* text) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s", text);
    }
}

unsigned long CurrentFrame(const ChannelHost* host) {
    return host != nullptr ? HostObject::Of(host)->FrameNumber() : 0;
}

}  // namespace

// ---- Construction and the virtual operations ----

Qor_Channel::Qor_Channel()
    : typeRecord_(hostlib::record_pool::DefaultType()),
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

bool Qor_Channel::SaveChannel(QorFileSaver& saver) {
    saver.SaveTag("TYPE");
    saver.SaveBlockSize(sizeof(GUID));
    saver.SaveDataToFile(&typeRecord_->typeGuid, sizeof(GUID));

    const unsigned long nameSize = static_cast<unsigned long>(std::strlen(name_) + 1);
    saver.SaveTag("NAME");
    saver.SaveBlockSize(nameSize);
    saver.SaveDataToFile(name_, nameSize);

    // A slot holds the scene index of its input, -1 when empty or when the
    // input is not part of what is saved.
    std::int32_t links[kMaxChildSlots];
    for (int slot = 0; slot < childCount_; ++slot) {
        links[slot] = children_[slot] != nullptr ? saver.Sink().ChannelIndex(children_[slot]) : -1;
    }
    const unsigned long linkSize = static_cast<unsigned long>(childCount_) * sizeof(std::int32_t);
    saver.SaveTag("LINK");
    saver.SaveBlockSize(linkSize);
    saver.SaveDataToFile(links, linkSize);
    return saver.Sink().Intact();
}

// Reads NAME and LINK (the host has read TYPE to make the channel); nothing
// changes unless both are whole.
bool Qor_Channel::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* /*group*/) {
    char nameTag[] = "NAME";
    if (!loader.GetInfoIfTag(nameTag)) {
        return false;
    }
    char name[sizeof name_] = {};
    const unsigned long nameSize = loader.Source().FoundBlockSize();
    if (nameSize == 0 || nameSize > sizeof name) {
        return false;
    }
    loader.CopyTagDataToPointer(name);
    if (name[nameSize - 1] != '\0') {
        return false;
    }

    char linkTag[] = "LINK";
    if (!loader.GetInfoIfTag(linkTag)) {
        return false;
    }
    std::int32_t links[kMaxChildSlots];
    const unsigned long linkSize = loader.Source().FoundBlockSize();
    const unsigned long linkCount = linkSize / sizeof(std::int32_t);
    if (linkSize % sizeof(std::int32_t) != 0 ||
        linkCount > static_cast<unsigned long>(childCount_)) {
        return false;
    }
    if (linkSize > 0) {
        loader.CopyTagDataToPointer(links);
    }

    std::memcpy(name_, name, sizeof name_);
    for (int slot = 0; slot < kMaxChildSlots; ++slot) {
        loadedLinks_[slot] = static_cast<unsigned long>(slot) < linkCount ? links[slot] : -1;
    }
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

void Qor_Channel::SetTimeStamp() {
    RecordCall(host, "SetTimeStamp");
    timeStamp_ = CurrentFrame(host);
}

void Qor_Channel::DoDependencyInit(Qor_List* /*list*/) {
    RecordCall(host, "Qor_Channel::DoDependencyInit");
}

// ---- What a channel type calls on its base part ----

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
    // Without storage for the record the slot stays undeclared, which the
    // host's lookups then report.
    declarations_[slot] = hostlib::record_pool::Intern(record);
}

void Qor_Channel::SetChannelName(const char* name) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChannelName(\"%s\")", name != nullptr ? name : "");
    }
    AssignName(name);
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
    const unsigned long frame = CurrentFrame(host);
    if (lastRenderFrame_ == frame) {
        return false;
    }
    lastRenderFrame_ = frame;
    return true;
}

// ---- What the host reads and sets ----

int Qor_Channel::ChildCreationCount() const { return childCount_; }

const ChildCreation* Qor_Channel::ChildDeclaration(int slot) const {
    return ValidSlot(slot, childCount_) ? declarations_[slot] : nullptr;
}

bool Qor_Channel::LinkChild(int slot, Qor_Channel* input) {
    if (!ValidSlot(slot, childCount_)) {
        return false;
    }
    children_[slot] = input;
    return true;
}

Qor_Channel* Qor_Channel::LinkedChild(int slot) const {
    return ValidSlot(slot, childCount_) ? children_[slot] : nullptr;
}

const char* Qor_Channel::ChannelName() const { return name_; }

void Qor_Channel::AssignName(const char* name) {
    std::memset(name_, 0, sizeof name_);
    for (std::size_t i = 0; name != nullptr && name[i] != '\0' && i + 1 < sizeof name_; ++i) {
        name_[i] = name[i];
    }
}

bool Qor_Channel::SetTypeRecord(const ChannelType& type) {
    const ChannelType* kept = hostlib::record_pool::Intern(type);
    if (kept == nullptr) {
        return false;
    }
    typeRecord_ = kept;
    return true;
}

const ChannelType& Qor_Channel::TypeRecord() const { return *typeRecord_; }

std::int32_t Qor_Channel::LoadedLink(int slot) const {
    return ValidSlot(slot, kMaxChildSlots) ? loadedLinks_[slot] : -1;
}
