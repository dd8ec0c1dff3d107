// The host object of the MSVC-ABI host library.

#include "host/guids.h"
#include "msvc/abihost/abi_host.h"

namespace abihost {

CheckHost::CheckHost() : graphics_(nullptr), messageCount_(0) {
    // Set before the host becomes current, so that channels attaching to it find the journal.
    journal_ = &calls_;
    MakeCurrent(this);
}

CheckHost::~CheckHost() = default;

Qor_Channel* CheckHost::FindChannel(const GUID& type, int index) {
    return SameGuid(type, kGraphicsChannelGuid) && index == 0 ? graphics_ : nullptr;
}

void CheckHost::ReceiveDebugMessage(const char* text) {
    ++messageCount_;
    // Add appends, so a fresh line is needed to drop the previous message.
    lastMessage_ = TextLine();
    lastMessage_.Add(text);
}

}  // namespace abihost
