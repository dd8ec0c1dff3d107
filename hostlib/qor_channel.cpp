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
#include "hostlib/block_text.h"
#include "hostlib/block_widths.h"
#include "hostlib/call_journal.h"
#include "hostlib/dependency_list.h"
#include "hostlib/host_journal.h"
#include "hostlib/host_object.h"
#include "hostlib/load_group.h"
#include "hostlib/record_pool.h"

namespace hostlib {

// The type record and the slot declarations a channel holds, as one shared
// record of the pool: every channel of a type points at the same one. Made
// only by copying another byte for byte, so that its padding stays zero and
// equal tables compare equal.
struct ChannelDeclarations {
    const ChannelType* type;  // null: never given one (ChannelType())
    std::int32_t slotCount;
    const ChildCreation* slots[Qor_Channel::kMaxChildSlots];  // null: never declared
};

}  // namespace hostlib

namespace {

using hostlib::ChannelDeclarations;

// A new channel's: no type, no slots. Zero, padding and all, before any code runs.
constexpr ChannelDeclarations kUndeclared = {nullptr, 0, {}};

// The pool's copy of declarations; null when no storage can be had.
const ChannelDeclarations* Shared(const ChannelDeclarations& declarations, unsigned memo) {
    return static_cast<const ChannelDeclarations*>(
        hostlib::record_pool::InternBytes(&declarations, sizeof declarations, memo));
}

// A step from one shared table to the next, as every channel of a type takes
// it in turn: remembered once, then recognised by its starting table and
// what it sets (hostlib::record_pool::Recall).
struct Step {
    const ChannelDeclarations* from;
    const ChannelDeclarations* to;
};

// The table the step remembered under memo leads to from `from`, or null.
const ChannelDeclarations* StepFrom(unsigned memo, const ChannelDeclarations* from) {
    const auto* step = static_cast<const Step*>(hostlib::record_pool::Recall(memo));
    return step != nullptr && step->from == from ? step->to : nullptr;
}

// Without storage for the step it is simply not remembered.
void RememberStep(unsigned memo, const ChannelDeclarations* from, const ChannelDeclarations* to) {
    const Step step = {from, to};
    if (const void* kept = hostlib::record_pool::InternBytes(
            &step, sizeof step, hostlib::record_pool::kStepRecordMemo)) {
        hostlib::record_pool::Remember(memo, kept);
    }
}

// A copy of declarations to change and share again.
ChannelDeclarations CopyOf(const ChannelDeclarations* declarations) {
    ChannelDeclarations copy;
    std::memcpy(&copy, declarations, sizeof copy);
    return copy;
}

// The pool of the names of host's channels: the host's own, or the shared
// one for a channel made while no host was current.
hostlib::record_pool::Pool* NamesOf(const ChannelHost* host) {
    return host != nullptr ? HostObject::Of(host)->Names() : nullptr;
}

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
    : declared_(&kUndeclared),
      name_(""),
      children_{},
      // As if asked in the frame before this one, so that the first ask
      // answers true in whichever frame, 0 after the wrap included.
      lastRenderFrame_(static_cast<std::uint32_t>(CurrentFrame(host) - 1)),
      timeStamp_(0),
      interfaceType_(0) {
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
    return TypeRecord();
}

bool Qor_Channel::SaveChannel(QorFileSaver& saver) {
    saver.SaveTag("TYPE");
    saver.SaveBlockSize(sizeof(GUID));
    saver.SaveDataToFile(&TypeRecord().typeGuid, sizeof(GUID));

    const unsigned long nameSize = static_cast<unsigned long>(std::strlen(name_) + 1);
    saver.SaveTag("NAME");
    saver.SaveBlockSize(nameSize);
    saver.SaveDataToFile(name_, nameSize);

    // A slot holds the scene index of its input, -1 when empty or when the
    // input is not part of what is saved.
    const int slotCount = declared_->slotCount;
    std::int32_t links[kMaxChildSlots];
    for (int slot = 0; slot < slotCount; ++slot) {
        links[slot] = children_[slot] != nullptr ? saver.Sink().ChannelIndex(children_[slot]) : -1;
    }
    const unsigned long linkSize = static_cast<unsigned long>(slotCount) * sizeof(std::int32_t);
    saver.SaveTag("LINK");
    saver.SaveBlockSize(linkSize);
    saver.SaveDataToFile(links, linkSize);
    return saver.Sink().Intact();
}

// Reads NAME and LINK (the host has read TYPE to make the channel); nothing
// changes unless both are whole.
namespace {

Qor_ChannelGroup* lastBaseLoadGroup = nullptr;

}  // namespace

Qor_ChannelGroup* hostlib::LastBaseLoadGroup() { return lastBaseLoadGroup; }

bool Qor_Channel::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) {
    lastBaseLoadGroup = group;
    BlockSource& source = loader.Source();
    using Fault = BlockSource::BaseFault;
    source.NoteBaseFault(Fault::kNone, 0);
    char nameTag[] = "NAME";
    if (!loader.GetInfoIfTag(nameTag)) {
        source.NoteBaseFault(Fault::kNoName, 0);
        return false;
    }
    // The name and its NUL.
    char name[hostlib::kLongestName + 1] = {};
    const unsigned long nameSize = source.FoundBlockSize();
    if (nameSize == 0 || nameSize > sizeof name) {
        source.NoteBaseFault(Fault::kNameNotText, 0);
        return false;
    }
    loader.CopyTagDataToPointer(name);
    if (name[nameSize - 1] != '\0') {
        source.NoteBaseFault(Fault::kNameNotText, 0);
        return false;
    }

    char linkTag[] = "LINK";
    const unsigned long widestLinks =
        static_cast<unsigned long>(declared_->slotCount) * sizeof(std::int32_t);
    if (!loader.GetInfoIfTag(linkTag)) {
        source.NoteBaseFault(Fault::kNoLinks, widestLinks);
        return false;
    }
    std::int32_t links[kMaxChildSlots];
    const unsigned long linkSize = source.FoundBlockSize();
    const unsigned long linkCount = linkSize / sizeof(std::int32_t);
    if (linkSize % sizeof(std::int32_t) != 0 || linkSize > widestLinks) {
        source.NoteBaseFault(Fault::kTooManyLinks, widestLinks);
        return false;
    }
    if (linkSize > 0) {
        loader.CopyTagDataToPointer(links);
    }

    // A channel mostly loads the name it was made with, which it keeps
    // already: only another is interned.
    const char* const kept = std::strcmp(name_, name) == 0
                                 ? name_
                                 : hostlib::record_pool::InternName(NamesOf(host), name);
    if (kept == nullptr) {
        source.NoteOutOfRoom();
        return false;
    }
    name_ = kept;
    // The host makes the links once every channel exists; the loader holds
    // them till then.
    source.KeepLinks(links, linkCount);
    return true;
}

TextLine& BlockSource::AddBaseFault(TextLine& line) const {
    switch (baseFault_) {
        case BaseFault::kNone: return line.Add("its LoadChannel answered false");
        case BaseFault::kNoName: return line.Add("it has no \"NAME\" block");
        case BaseFault::kNoLinks: return line.Add("it has no \"LINK\" block");
        case BaseFault::kNameNotText:
            hostlib::AddAtOffset(line.Add("block \"NAME\""), faultOffset_);
            line.Add(" holds ")
                .AddUnsigned(faultSize_)
                .Add(" bytes, which are not a name of at most ");
            return line.AddUnsigned(hostlib::kLongestName).Add(" characters closed by a NUL");
        case BaseFault::kTooManyLinks:
            hostlib::AddAtOffset(line.Add("block \"LINK\""), faultOffset_);
            line.Add(" holds ").AddUnsigned(faultSize_).Add(" bytes where at most ");
            return line.AddUnsigned(faultWidest_).Add(" (4 for each declared slot) were expected");
    }
    return line;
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
    timeStamp_ = static_cast<std::uint32_t>(CurrentFrame(host));
}

void Qor_Channel::DoDependencyInit(Qor_List* /*list*/) {
    RecordCall(host, "Qor_Channel::DoDependencyInit");
}

// ---- What a channel type calls on its base part ----

void Qor_Channel::SetChildCreationCount(int count) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChildCreationCount(%d)", count);
    }
    const int slotCount = count < 0 ? 0 : count > kMaxChildSlots ? kMaxChildSlots : count;
    const unsigned step = hostlib::record_pool::kSlotCountStep;
    const ChannelDeclarations* next = StepFrom(step, declared_);
    if (next != nullptr && next->slotCount == slotCount) {
        declared_ = next;
        return;
    }
    ChannelDeclarations changed = CopyOf(declared_);
    changed.slotCount = slotCount;
    // Without storage for the new table the channel keeps its slots.
    if (const ChannelDeclarations* shared = Shared(changed, hostlib::record_pool::kSlotCountMemo)) {
        RememberStep(step, declared_, shared);
        declared_ = shared;
    }
}

void Qor_Channel::SetChildCreateType(ChildCreation record, int slot) {
    // The display name is the host's to read; only its first 101 bytes count.
    record.displayName[sizeof record.displayName - 1] = '\0';
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("SetChildCreateType(\"%s\", %d)", record.displayName, slot);
    }
    if (!ValidSlot(slot, declared_->slotCount)) {
        return;
    }
    hostlib::record_pool::ClearPadding(record);
    const unsigned step = hostlib::record_pool::kSlotStep + static_cast<unsigned>(slot);
    const ChannelDeclarations* next = StepFrom(step, declared_);
    if (next != nullptr && next->slots[slot] != nullptr &&
        hostlib::record_pool::SameRecord(*next->slots[slot], record)) {
        declared_ = next;
        return;
    }
    // Without storage for the record or the new table the slot keeps what
    // it had (undeclared, which the host's lookups then report).
    const ChildCreation* kept = hostlib::record_pool::Intern(record);
    if (kept == nullptr) {
        return;
    }
    ChannelDeclarations changed = CopyOf(declared_);
    changed.slots[slot] = kept;
    const unsigned memo = hostlib::record_pool::kSlotTableMemo + static_cast<unsigned>(slot);
    if (const ChannelDeclarations* shared = Shared(changed, memo)) {
        RememberStep(step, declared_, shared);
        declared_ = shared;
    }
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
    const auto frame = static_cast<std::uint32_t>(CurrentFrame(host));
    if (lastRenderFrame_ == frame) {
        return false;
    }
    lastRenderFrame_ = frame;
    return true;
}

// ---- What the host reads and sets ----

int Qor_Channel::ChildCreationCount() const { return declared_->slotCount; }

const ChildCreation* Qor_Channel::ChildDeclaration(int slot) const {
    return ValidSlot(slot, declared_->slotCount) ? declared_->slots[slot] : nullptr;
}

bool Qor_Channel::LinkChild(int slot, Qor_Channel* input) {
    if (!ValidSlot(slot, declared_->slotCount)) {
        return false;
    }
    children_[slot] = input;
    return true;
}

Qor_Channel* Qor_Channel::LinkedChild(int slot) const {
    return ValidSlot(slot, declared_->slotCount) ? children_[slot] : nullptr;
}

const char* Qor_Channel::ChannelName() const { return name_; }

bool Qor_Channel::AssignName(const char* name) {
    const char* kept = hostlib::record_pool::InternName(NamesOf(host), name);
    if (kept == nullptr) {
        return false;
    }
    name_ = kept;
    return true;
}

bool Qor_Channel::SetTypeRecord(const ChannelType& type) {
    const unsigned step = hostlib::record_pool::kTypeStep;
    const ChannelDeclarations* next = StepFrom(step, declared_);
    if (next != nullptr && next->type != nullptr &&
        hostlib::record_pool::SameRecord(*next->type, type)) {
        declared_ = next;
        return true;
    }
    const ChannelType* kept = hostlib::record_pool::Intern(type);
    if (kept == nullptr) {
        return false;
    }
    ChannelDeclarations changed = CopyOf(declared_);
    changed.type = kept;
    const ChannelDeclarations* shared = Shared(changed, hostlib::record_pool::kTypeTableMemo);
    if (shared == nullptr) {
        return false;
    }
    RememberStep(step, declared_, shared);
    declared_ = shared;
    return true;
}

const ChannelType& Qor_Channel::TypeRecord() const {
    return declared_->type != nullptr ? *declared_->type : *hostlib::record_pool::DefaultType();
}
