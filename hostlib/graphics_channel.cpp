/*
 * Lends out a borrowed device and keeps its own record of the render states set through it.
 * SetRenderState journals the call, forwards it to the device if there is one, then stores the
 * value and raises its count. SetCount and LastValue read that record, so they work without a
 * device.
 */
#include "hostlib/graphics_channel.h"

#include <cstring>

#include "hostlib/call_journal.h"
#include "hostlib/host_journal.h"
#include "hostlib/type_records.h"

namespace hostlib {

DeviceGraphicsChannel::DeviceGraphicsChannel(IDirect3DDevice8* device)
    : device_(device), lastValues_{}, setCounts_{} {
    SetTypeRecord(GraphicsChannelType());
    AssignName("Graphics");
}

IDirect3DDevice8* DeviceGraphicsChannel::GetDevice() {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("GetDevice");
    }
    return device_;
}

void DeviceGraphicsChannel::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    // Journaled before the device is called, so anything the device records for the same state
    // comes after this line.
    if (CallJournal* journal = RecordingJournal(host)) {
        // The texture factor is a colour and reads best in hexadecimal.
        if (state == D3DRS_TEXTUREFACTOR) {
            journal->Record("SetRenderState(%u, 0x%08X)", static_cast<unsigned>(state),
                            static_cast<unsigned>(value));
        } else {
            journal->Record("SetRenderState(%u, %u)", static_cast<unsigned>(state),
                            static_cast<unsigned>(value));
        }
    }
    if (device_ != nullptr) {
        PassRenderState(device_, state, value);
    }
    const std::uint32_t index = static_cast<std::uint32_t>(state);
    // A state of 256 or above is still journaled and forwarded; it is just not remembered, which
    // keeps the index inside both arrays.
    if (index < kRenderStateCount) {
        lastValues_[index] = value;
        ++setCounts_[index];
    }
}

unsigned DeviceGraphicsChannel::SetCount(std::uint32_t state) const {
    return state < kRenderStateCount ? setCounts_[state] : 0;
}

std::uint32_t DeviceGraphicsChannel::LastValue(std::uint32_t state) const {
    // A 0 may also be a value that was really set; SetCount tells the two apart.
    return state < kRenderStateCount ? lastValues_[state] : 0;
}

void DeviceGraphicsChannel::ForgetRenderStates() {
    // Clears only this record; the device keeps the states it was given.
    std::memset(lastValues_, 0, sizeof lastValues_);
    std::memset(setCounts_, 0, sizeof setCounts_);
}

}  // namespace hostlib
