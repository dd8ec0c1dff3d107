/*
 * Counts and journals the SetMaterial calls of a host's graphics device and keeps the last
 * material.
 */
#include "hostlib/call_journal.h"
#include "hostlib/host_journal.h"
#include "hostlib/recording_device.h"

namespace hostlib {

RecordingDevice::RecordingDevice(ChannelHost* host)
    : host_(host), materialCount_(0), lastMaterial_{} {}

RecordingDevice::~RecordingDevice() = default;

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
    if (CallJournal* journal = RecordingJournal(host_)) {
        journal->Record("SetMaterial");
    }
    ++materialCount_;
    // A null call still counts but leaves the last material as it was.
    if (material != nullptr) {
        lastMaterial_ = *material;
    }
    return 0;
}

}  // namespace hostlib
