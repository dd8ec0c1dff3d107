// The two input channel types of the MSVC-ABI host library.

#include "host/guids.h"
#include "msvc/abihost/abi_host.h"

namespace abihost {

namespace {

void RecordCall(ChannelHost* host, const Qor_Channel& channel, const char* operation) {
    if (CallJournal* journal = RecordingJournal(host)) {
        TextLine line;
        journal->Record(line.Add(channel.ChannelName()).Add(".").Add(operation));
    }
}

// "Name.operation(a, b, c)": the arguments as the journal writes floats.
void RecordCall(ChannelHost* host, const Qor_Channel& channel, const char* operation,
                const float* values, int count, int first = -1) {
    if (CallJournal* journal = RecordingJournal(host)) {
        TextLine line;
        line.Add(channel.ChannelName()).Add(".").Add(operation).Add("(");
        if (first >= 0) {
            line.AddInt(first).Add(", ");
        }
        for (int i = 0; i < count; ++i) {
            line.Add(i == 0 ? "" : ", ").AddFloat(values[i]);
        }
        journal->Record(line.Add(")"));
    }
}

}  // namespace

ValueInput::ValueInput(float value) : value_(value) {
    SetTypeRecord(TypeRecordOf("Value", kValueChannelGuid));
    AssignName("Value");
}

float ValueInput::GetValue() {
    RecordCall(host, *this, "GetValue");
    return value_;
}

void ValueInput::OffsetValue(float delta) {
    RecordCall(host, *this, "OffsetValue");
    value_ += delta;
}

void ValueInput::SetValue(float value) {
    RecordCall(host, *this, "SetValue", &value, 1);
    value_ = value;
}

VectorInput::VectorInput(D3DXVECTOR3 vector, bool acceptsComponents)
    : vector_(vector), acceptsComponents_(acceptsComponents) {
    SetTypeRecord(TypeRecordOf("Value Vector", kValueVectorChannelGuid));
    AssignName("Value Vector");
}

D3DXVECTOR3 VectorInput::GetVector() {
    RecordCall(host, *this, "GetVector");
    return vector_;
}

void VectorInput::SetVector(D3DXVECTOR3 vector) {
    const float components[3] = {vector.x, vector.y, vector.z};
    RecordCall(host, *this, "SetVector", components, 3);
    vector_ = vector;
}

bool VectorInput::SetComponent(int component, float value) {
    RecordCall(host, *this, "SetComponent", &value, 1, component);
    if (!acceptsComponents_ || component < 0 || component > 2) {
        return false;
    }
    float* const components[3] = {&vector_.x, &vector_.y, &vector_.z};
    *components[component] = value;
    return true;
}

}  // namespace abihost
