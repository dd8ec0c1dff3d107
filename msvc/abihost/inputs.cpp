// The two input channel types of the MSVC-ABI host library.

#include "host/guids.h"
#include "msvc/abihost/abi_host.h"

namespace abihost {

namespace {

// For calls whose arguments are not journaled. A null journal means nothing is written, and the
// caller's work goes on all the same.
void RecordCall(ChannelHost* host, const Qor_Channel& channel, const char* operation) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.%s", channel.ChannelName(), operation);
    }
}

}  // namespace

HeldValue::HeldValue(float value) : value_(value) {
    SetTypeRecord(TypeRecordOf("Value", kValueChannelGuid));
    AssignName("Value");
}

float HeldValue::GetValue() {
    RecordCall(host, *this, "GetValue");
    return value_;
}

void HeldValue::OffsetValue(float delta) {
    RecordCall(host, *this, "OffsetValue");
    value_ += delta;
}

// Nine significant digits are enough to tell any two floats apart, so 0.1f is journaled as
// 0.100000001 and compares exactly with a table.
void HeldValue::SetValue(float value) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.SetValue(%.9g)", ChannelName(), static_cast<double>(value));
    }
    value_ = value;
}

HeldVector::HeldVector(D3DXVECTOR3 vector, bool acceptsComponents)
    : vector_(vector), acceptsComponents_(acceptsComponents) {
    SetTypeRecord(TypeRecordOf("Value Vector", kValueVectorChannelGuid));
    AssignName("Value Vector");
}

D3DXVECTOR3 HeldVector::GetVector() {
    RecordCall(host, *this, "GetVector");
    return vector_;
}

void HeldVector::SetVector(D3DXVECTOR3 vector) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.SetVector(%.9g, %.9g, %.9g)", ChannelName(),
                        static_cast<double>(vector.x), static_cast<double>(vector.y),
                        static_cast<double>(vector.z));
    }
    vector_ = vector;
}

// The call is journaled before it is judged, so a refused one leaves a line too. SetComponent(3,
// 1.0f) is recorded, answers false and leaves the vector as it was.
bool HeldVector::SetComponent(int component, float value) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.SetComponent(%d, %.9g)", ChannelName(), component,
                        static_cast<double>(value));
    }
    // Components 0, 1 and 2 stand for x, y and z; an input built with acceptsComponents false
    // refuses even these.
    if (!acceptsComponents_ || component < 0 || component > 2) {
        return false;
    }
    // Naming the members one by one avoids relying on how D3DXVECTOR3 lays them out.
    float* const components[3] = {&vector_.x, &vector_.y, &vector_.z};
    *components[component] = value;
    return true;
}

}  // namespace abihost
