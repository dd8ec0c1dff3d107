/*
 * Owns a set of channels and the registered types they are made from. Create finds a type, runs
 * its factory and hands the result to Adopt, which gives the channel its type record and appends
 * it to channelOrder_. That list, oldest first, is what searches, link clearing and the various
 * deletions work on. graphics_ is only a second pointer to one of its entries, so the calls that
 * delete selected channels reset it or spare that channel.
 */
#include "refhost/host/host.h"

#include <algorithm>
#include <new>
#include <utility>

#include "host/guids.h"
#include "hostlib/declared_input.h"
#include "hostlib/type_records.h"
#include "hostlib/value_inputs.h"

namespace refhost {

Host::Host(HostOptions options)
    : lostMessages_(0), messageEcho_(nullptr), device_(nullptr), graphics_(nullptr) {
    journal_ = &journalStorage_;
    MakeCurrent(this);
    RegisterType(hostlib::ValueChannelType(), [] { return new hostlib::HeldValue(); });
    RegisterType(hostlib::ValueVectorChannelType(), [] { return new hostlib::HeldVector(); });
    if (options.device) {
        recorder_ = std::make_unique<hostlib::RecordingDevice>(this);
#if defined(_WIN32)
        realDevice_ = CreateWindowsDevice(kDeviceWidth, kDeviceHeight, &deviceError_);
        // Without a real device the host still keeps its recorder, which then has nothing to
        // forward to.
        if (realDevice_ != nullptr) {
            recorder_->ForwardTo(realDevice_->Device());
        }
#endif
        device_ = recorder_.get();
    }
    // Without options.device, device_ is still null here and the graphics channel is made with a
    // null device.
    if (options.graphicsChannel) {
        graphics_ = static_cast<hostlib::DeviceGraphicsChannel*>(
            Adopt(new hostlib::DeviceGraphicsChannel(device_), hostlib::GraphicsChannelType()));
    }
}

Host::~Host() {
    // Newest first: a channel goes before the inputs and graphics channel it borrows.
    while (!channelOrder_.empty()) {
        const Qor_Channel* channel = channelOrder_.back();
        // Taken off the list before its destructor runs, so that a search made meanwhile cannot
        // find a half-destroyed channel.
        channelOrder_.pop_back();
        delete channel;
    }
}

Qor_Channel* Host::FindChannel(const GUID& type, int index) {
    int seen = 0;
    for (Qor_Channel* channel : channelOrder_) {
        // seen moves on only for a channel of the right type, so index 1 is the second of that
        // type in the list. A negative index finds none.
        if (SameGuid(channel->TypeRecord().typeGuid, type) && seen++ == index) {
            return channel;
        }
    }
    return nullptr;
}

void Host::ReceiveDebugMessage(const char* text) {
    // A channel's message is kept where room can be had; it is still echoed.
    try {
        messages_.emplace_back(text);
    } catch (const std::bad_alloc&) {
        ++lostMessages_;
    }
    if (messageEcho_ != nullptr) {
        static_cast<void>(std::fprintf(messageEcho_, "%s\n", text));
    }
}

void Host::RegisterType(const ChannelType& type, Factory factory) {
    for (RegisteredType& registered : types_) {
        if (SameGuid(registered.type.typeGuid, type.typeGuid)) {
            // Replacing in place keeps the type's position, so lastCreated_ still refers to the
            // same type.
            registered = {type, std::move(factory)};
            return;
        }
    }
    types_.push_back({type, std::move(factory)});
}

// The answer points into types_, so it may dangle once another type is registered.
const ChannelType* Host::FindType(const GUID& typeGuid) const {
    for (const RegisteredType& registered : types_) {
        if (SameGuid(registered.type.typeGuid, typeGuid)) {
            return &registered.type;
        }
    }
    return nullptr;
}

// Takes ownership at once: when it throws, the channel is already deleted and the caller has
// nothing to clean up. Null passes through, which is how a factory's refusal reaches the caller of
// Create.
Qor_Channel* Host::Adopt(Qor_Channel* channel, const ChannelType& type) {
    if (channel == nullptr) {
        return nullptr;
    }
    // The host library's pool answers null when it cannot store a new
    // record; here that is an allocation failure like any other.
    if (!channel->SetTypeRecord(type)) {
        delete channel;
        throw std::bad_alloc();
    }
    try {
        channelOrder_.push_back(channel);
    } catch (...) {
        delete channel;
        throw;
    }
    return channel;
}

Qor_Channel* Host::Create(const GUID& typeGuid, std::string* error) {
    // A type is registered once (RegisterType replaces it): the one made
    // last, when it is the one asked for, is the one a search finds.
    std::size_t at = lastCreated_;
    if (at >= types_.size() || !SameGuid(types_[at].type.typeGuid, typeGuid)) {
        at = 0;
        while (at < types_.size() && !SameGuid(types_[at].type.typeGuid, typeGuid)) {
            ++at;
        }
        if (at == types_.size()) {
            if (error != nullptr) {
                *error = "unknown channel type " + GuidText(typeGuid);
            }
            return nullptr;
        }
        lastCreated_ = at;
    }
    // This reference into types_ is used until Adopt is called, so a factory must not register a
    // new type.
    const RegisteredType& registered = types_[at];
    const ScopedCurrentHost current(this);
    Qor_Channel* channel = registered.factory();
    if (channel == nullptr && error != nullptr) {
        *error = "could not create a channel of type " + GuidText(typeGuid) +
                 " (its factory answered null, as a module's does when it has no memory "
                 "for a channel)";
    }
    return Adopt(channel, registered.type);
}

// Makes one level of inputs only; those of a new input need a call of their own. On failure the
// inputs made for earlier slots stay with the host.
bool Host::CreateInputs(Qor_Channel& channel, std::string* error) {
    for (int slot = 0; slot < channel.ChildCreationCount(); ++slot) {
        const ChildCreation* declaration = channel.ChildDeclaration(slot);
        if (declaration == nullptr || channel.LinkedChild(slot) != nullptr) {
            continue;
        }
        Qor_Channel* input = Create(declaration->childType.typeGuid, error);
        if (input == nullptr) {
            return false;
        }
        hostlib::LinkDeclaredInput(channel, slot, *declaration, input);
    }
    return true;
}

// Lets Adopt append the next count channels without the list having to grow.
void Host::ReserveChannels(std::size_t count) {
    channelOrder_.reserve(channelOrder_.size() + count);
}

void Host::Delete(Qor_Channel* channel) { Delete(std::vector<Qor_Channel*>{channel}); }

// Null, repeats and channels the host does not own are ignored, since the pointers are looked up
// as addresses before any is followed. Links are cleared and the list shortened before the first
// destructor runs.
void Host::Delete(const std::vector<Qor_Channel*>& channels) {
    if (channels.empty()) {
        return;
    }
    // Sorted lists rather than hash sets: three allocations however many go,
    // and a lookup of a few comparisons.
    std::vector<const Qor_Channel*> owned(channelOrder_.begin(), channelOrder_.end());
    std::sort(owned.begin(), owned.end());
    std::vector<const Qor_Channel*> doomed;
    for (const Qor_Channel* channel : channels) {
        if (std::binary_search(owned.begin(), owned.end(), channel)) {
            doomed.push_back(channel);
        }
    }
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    if (doomed.empty()) {
        return;
    }
    // doomed.size() stands for not found: with three doomed channels, 0 to 2 are hits and 3 means
    // that the channel stays.
    const auto indexOf = [&doomed](const Qor_Channel* channel) {
        const auto found = std::lower_bound(doomed.begin(), doomed.end(), channel);
        return found != doomed.end() && *found == channel
                   ? static_cast<std::size_t>(found - doomed.begin())
                   : doomed.size();
    };
    const auto isDoomed = [&](const Qor_Channel* channel) {
        return indexOf(channel) != doomed.size();
    };
    // One pass for every link and list, so that ending a whole scene costs
    // as much per channel as ending one.
    for (Qor_Channel* other : channelOrder_) {
        for (int slot = 0; slot < other->ChildCreationCount(); ++slot) {
            const Qor_Channel* child = other->LinkedChild(slot);
            if (child != nullptr && isDoomed(child)) {
                other->LinkChild(slot, nullptr);
            }
        }
    }
    // A null graphics_ needs no test of its own, because doomed holds only listed channels and
    // Adopt lists no null.
    if (isDoomed(graphics_)) {
        graphics_ = nullptr;
    }
    channelOrder_.erase(std::remove_if(channelOrder_.begin(), channelOrder_.end(), isDoomed),
                        channelOrder_.end());
    // In the order given, each once.
    std::vector<bool> deleted(doomed.size());
    for (const Qor_Channel* channel : channels) {
        const std::size_t index = indexOf(channel);
        // doomed is in address order, hence the second walk over channels. A channel given twice
        // finds its mark set the second time and is skipped.
        if (index != doomed.size() && !deleted[index]) {
            deleted[index] = true;
            delete channel;
        }
    }
}

// Deletes the channels from first to the end, newest first, and does nothing when first is past
// the end. They lose their own links beforehand, so none still points at one already deleted.
// Links held by channels before first are not looked at: the caller must know that none leads to a
// later channel.
void Host::DeleteFrom(std::size_t first) noexcept {
    for (std::size_t index = first; index < channelOrder_.size(); ++index) {
        Qor_Channel* channel = channelOrder_[index];
        for (int slot = 0; slot < channel->ChildCreationCount(); ++slot) {
            channel->LinkChild(slot, nullptr);
        }
    }
    while (channelOrder_.size() > first) {
        const Qor_Channel* channel = channelOrder_.back();
        channelOrder_.pop_back();
        if (channel == graphics_) {
            graphics_ = nullptr;
        }
        delete channel;
    }
}

void Host::DeleteBefore(std::size_t first) noexcept {
    first = std::min(first, channelOrder_.size());
    const auto begin = channelOrder_.begin();
    auto end = begin + static_cast<std::ptrdiff_t>(first);
    // With a null graphics_ this finds nothing, as the list holds no null.
    const auto graphics = std::find(begin, end, graphics_);
    if (graphics != end) {
        // The graphics channel stays: it moves to the last of them.
        std::rotate(graphics, graphics + 1, end);
        --end;
    }
    if (graphics_ != nullptr) {
        // Of the channels that stay, only the graphics channel has its links checked; those from
        // first on must not link to one that goes.
        for (int slot = 0; slot < graphics_->ChildCreationCount(); ++slot) {
            if (std::find(begin, end, graphics_->LinkedChild(slot)) != end) {
                graphics_->LinkChild(slot, nullptr);
            }
        }
    }
    // The doomed go to the end of the list, in their order, and from there
    // as DeleteFrom deletes; in place, so that nothing is allocated.
    const auto doomed = static_cast<std::size_t>(end - begin);
    // With first 3 and the list old1, graphics, old2, new1, the earlier rotate gives old1, old2,
    // graphics, new1 and this one graphics, new1, old1, old2. doomed is 2, so DeleteFrom starts at
    // index 2.
    std::rotate(begin, end, channelOrder_.end());
    DeleteFrom(channelOrder_.size() - doomed);
}

void Host::DeleteAllButGraphics() {
    std::vector<Qor_Channel*> doomed;
    // Collected newest first, as the destructor goes, because Delete keeps the order it is given.
    for (auto it = channelOrder_.rbegin(); it != channelOrder_.rend(); ++it) {
        if (*it != graphics_) {
            doomed.push_back(*it);
        }
    }
    Delete(doomed);
}

}  // namespace refhost
