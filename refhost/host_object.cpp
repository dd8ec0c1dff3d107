// The host object, its message and the root of every channel: ChannelHost,
// ShowDebugMessage, DllInterface, and the saver's destructor. Free of the C++
// standard library, so that the MSVC-ABI build's small host library compiles
// this same file.

#include "host/channel_host.h"
#include "host/file_io.h"
#include "host/qor_channel.h"

namespace {

ChannelHost* currentHost = nullptr;

}  // namespace

ShowDebugMessage::ShowDebugMessage(ChannelHost* owner) : owner_(owner) {}

void ShowDebugMessage::operator()(const char* text) {
    if (text != nullptr && owner_ != nullptr) {
        owner_->ReceiveDebugMessage(text);
    }
}

ChannelHost::ChannelHost() : debugMessage(this), journal_(nullptr), frameNumber_(1) {}

ChannelHost::~ChannelHost() {
    if (currentHost == this) {
        currentHost = nullptr;
    }
}

ChannelHost* ChannelHost::Current() { return currentHost; }

void ChannelHost::MakeCurrent(ChannelHost* host) { currentHost = host; }

QorFileSaver::~QorFileSaver() = default;

DllInterface::DllInterface() : host(ChannelHost::Current()) {}

DllInterface::~DllInterface() = default;
