// The host library's channel base, Qor_Channel, with its journal (the host
// object and the root class are in host_object.cpp, what the host reads of
// a channel's slots and links in channel_links.cpp).

#include <algorithm>
#include <cstring>

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/qor_channel.h"
#include "hostlib/block_io.h"
#include "hostlib/host_object.h"
#include "refhost/call_journal.h"
#include "refhost/dependency_list.h"
#include "refhost/record_pool.h"

namespace {

bool ValidSlot(int slot, int count) { return slot >= 0 && slot < count; }

}  // namespace

// ---- Qor_Channel ----

Qor_Channel::Qor_Channel()
    : typeRecord_(refhost::record_pool::DefaultType()),
      name_{},
      childCount_(0),
      declarations_{},
      children_{},
      loadedLinks_{},
      lastRenderFrame_(0),
      timeStamp_(0),
      interfaceType_(0) {
    // Index 0 is a real channel, so the zeros from the initializer would read as links; -1 stands
    // for no link.
    std::fill(std::begin(loadedLinks_), std::end(loadedLinks_), -1);
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("Qor_Channel()");
    }
}

Qor_Channel::~Qor_Channel() = default;

void Qor_Channel::CallChannel() {}

void Qor_Channel::OneTimeInitialize() {}

void Qor_Channel::DoEvent(int /*event*/, unsigned long /*value*/) {}

ChannelType Qor_Channel::GetChannelType() {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.GetChannelType", name_);
    }
    return *typeRecord_;
}

// The answers of the single calls are not looked at: the saver keeps its first fault and refuses
// what follows, so Intact at the end covers all three blocks.
bool Qor_Channel::SaveChannel(QorFileSaver& saver) {
    saver.SaveTag("TYPE");
    saver.SaveBlockSize(sizeof(GUID));
    saver.SaveDataToFile(&typeRecord_->typeGuid, sizeof(GUID));

    // The NUL is stored too: a name of 3 characters makes a block of 4 bytes, and LoadChannel
    // refuses a name without it.
    const unsigned long nameSize = static_cast<unsigned long>(std::strlen(name_) + 1);
    saver.SaveTag("NAME");
    saver.SaveBlockSize(nameSize);
    saver.SaveDataToFile(name_, nameSize);

    std::int32_t links[kMaxChildSlots];
    for (int slot = 0; slot < childCount_; ++slot) {
        // A child that is not among the channels being saved also gets -1 from ChannelIndex, the
        // same as an empty slot.
        links[slot] = children_[slot] != nullptr ? saver.Sink().ChannelIndex(children_[slot]) : -1;
    }
    // Only the first childCount_ entries of links were set, and only they are written: 3 slots
    // give 12 bytes. With no slots the block is empty, and the saver accepts the zero-byte write
    // that follows.
    const unsigned long linkSize = static_cast<unsigned long>(childCount_) * sizeof(std::int32_t);
    saver.SaveTag("LINK");
    saver.SaveBlockSize(linkSize);
    saver.SaveDataToFile(links, linkSize);
    return saver.Sink().Intact();
}

// Reads both blocks into locals and changes the channel only after every check has passed, so a
// false answer leaves the name and links as they were. The child count must be set beforehand,
// because it limits how many links are accepted.
bool Qor_Channel::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* /*group*/) {
    char nameTag[] = "NAME";
    if (!loader.GetInfoIfTag(nameTag)) {
        return false;
    }
    char name[sizeof name_] = {};
    const unsigned long nameSize = loader.Source().FoundBlockSize();
    // CopyTagDataToPointer takes no size, so the block has to be measured against the buffer
    // before the copy. Ruling out 0 also keeps the index nameSize - 1 below valid.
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
    // With a childCount_ of 3, a block of 8 bytes gives 2 links, while 10 bytes (not a whole
    // number of links) and 16 bytes (4 links) are refused.
    if (linkSize % sizeof(std::int32_t) != 0 ||
        linkCount > static_cast<unsigned long>(childCount_)) {
        return false;
    }
    if (linkSize > 0) {
        loader.CopyTagDataToPointer(links);
    }

    std::memcpy(name_, name, sizeof name_);
    for (int slot = 0; slot < kMaxChildSlots; ++slot) {
        // Slots beyond the stored links are set to -1, which also wipes what an earlier load left
        // there. The unset part of links is never read.
        loadedLinks_[slot] = static_cast<unsigned long>(slot) < linkCount ? links[slot] : -1;
    }
    return true;
}

void Qor_Channel::SetChannelInterfaceType(int type) { interfaceType_ = type; }

Qor_Channel* Qor_Channel::GetChannelFromChannel(Qor_Channel* /*channel*/, ChildInfo* /*info*/) {
    return nullptr;
}

unsigned long Qor_Channel::GetTimeStamp() { return timeStamp_; }

void Qor_Channel::SetTimeStamp() {
    timeStamp_ = host != nullptr ? HostObject::Of(host)->FrameNumber() : 0;
}

void Qor_Channel::DoDependencyInit(Qor_List* /*list*/) {}

void Qor_Channel::SetChildCreationCount(int count) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChildCreationCount(%d)", count);
    }
    // The journal shows the count as asked for; the stored one is clamped, so -1 becomes 0. This
    // bound keeps the loops over childCount_ inside the fixed arrays.
    childCount_ = std::clamp(count, 0, static_cast<int>(kMaxChildSlots));
}

void Qor_Channel::SetChildCreateType(ChildCreation record, int slot) {
    if (CallJournal* journal = RecordingJournal(host)) {
        // The display name is the host's to read; only its first 101 bytes count.
        record.displayName[sizeof record.displayName - 1] = '\0';
        journal->Record("SetChildCreateType(\"%s\", %d)", record.displayName, slot);
    }
    // The slot is judged by the current count, so SetChildCreationCount must come first. A call
    // with a slot out of range is journaled but changes nothing.
    if (!ValidSlot(slot, childCount_)) {
        return;
    }
    declarations_[slot] = refhost::record_pool::Intern(record);
}

void Qor_Channel::SetChannelName(const char* name) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChannelName(\"%s\")", name != nullptr ? name : "");
    }
    AssignName(name);
}

void Qor_Channel::AssignName(const char* name) {
    // Clearing the whole array first and copying at most one byte less than its size keeps the
    // name NUL-terminated; longer names are cut and null gives an empty one. name must not point
    // into name_, which is already wiped when the copy starts.
    std::memset(name_, 0, sizeof name_);
    if (name != nullptr) {
        std::strncpy(name_, name, sizeof name_ - 1);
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
        journal->Record("AddChannelGuidDepend(%s)", GuidText(type).c_str());
    }
    if (list != nullptr) {
        list->types.push_back(type);
    }
}

bool Qor_Channel::CheckRenderCount() {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("CheckRenderCount");
    }
    const unsigned long frame = host != nullptr ? HostObject::Of(host)->FrameNumber() : 0;
    // True once per frame: on frame 5 the first call answers true and the second false.
    // lastRenderFrame_ starts at 0, so a new channel answers false while the frame number is 0,
    // which is also the number used without a host.
    if (lastRenderFrame_ == frame) {
        return false;
    }
    lastRenderFrame_ = frame;
    return true;
}

void Qor_Channel::SetTypeRecord(const ChannelType& type) {
    typeRecord_ = refhost::record_pool::Intern(type);
}
