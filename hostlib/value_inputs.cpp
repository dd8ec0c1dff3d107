/*
 * Implements two input channels, one holding a float and one a three-float vector. Calls that read
 * or change the value first leave a line in the host's journal, if one is recording, and then act
 * on the member. Saving writes the base data and then one tagged block of raw bytes, and loading
 * reads them in the same order. Both channels share the payload helpers and differ there only in
 * tag and size.
 */
#include "hostlib/value_inputs.h"

#include <cstring>

#include "host/file_io.h"
#include "hostlib/block_io.h"
#include "hostlib/call_journal.h"
#include "hostlib/host_journal.h"
#include "hostlib/type_records.h"

namespace hostlib {

namespace {

void RecordCall(ChannelHost* host, const Qor_Channel& channel, const char* operation) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.%s", channel.ChannelName(), operation);
    }
}

// A payload block after the base data; false when the block is not size bytes.
bool LoadPayload(QorFileLoader& loader, const char* tag, void* data, unsigned long size) {
    // Exactly five bytes are copied, so tag must be four characters and a terminator.
    char text[5];
    std::memcpy(text, tag, sizeof text);
    if (!loader.GetInfoIfTag(text)) {
        // A missing block counts as success and leaves data as it was.
        return true;
    }
    // The size is checked before the copy because CopyTagDataToPointer is told no length.
    if (loader.Source().FoundBlockSize() != size) {
        return false;
    }
    loader.CopyTagDataToPointer(data);
    return true;
}

void SavePayload(QorFileSaver& saver, const char* tag, const void* data, unsigned long size) {
    saver.SaveTag(tag);
    saver.SaveBlockSize(size);
    saver.SaveDataToFile(data, size);
}

}  // namespace

HeldValue::HeldValue(float value) : value_(value) { SetTypeRecord(ValueChannelType()); }

float HeldValue::GetValue() {
    RecordCall(host, *this, "GetValue");
    return value_;
}

void HeldValue::OffsetValue(float delta) {
    RecordCall(host, *this, "OffsetValue");
    value_ += delta;
}

void HeldValue::SetValue(float value) {
    if (CallJournal* journal = RecordingJournal(host)) {
        // Nine significant digits are enough to tell any two floats apart, so the journal line
        // identifies the exact value.
        journal->Record("%s.SetValue(%.9g)", ChannelName(), static_cast<double>(value));
    }
    value_ = value;
}

bool HeldValue::SaveChannel(QorFileSaver& saver) {
    if (!Qor_Channel::SaveChannel(saver)) {
        return false;
    }
    SavePayload(saver, "VALU", &value_, sizeof value_);
    return saver.Sink().Intact();
}

bool HeldValue::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) {
    // The base data precedes the payload in the file, and && skips the payload when the base data
    // fails to load.
    return Qor_Channel::LoadChannel(loader, group) &&
           LoadPayload(loader, "VALU", &value_, sizeof value_);
}

HeldVector::HeldVector(D3DXVECTOR3 vector) : vector_(vector), refusesComponents_(false) {
    SetTypeRecord(ValueVectorChannelType());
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

bool HeldVector::SetComponent(int component, float value) {
    if (CallJournal* journal = RecordingJournal(host)) {
        journal->Record("%s.SetComponent(%d, %.9g)", ChannelName(), component,
                        static_cast<double>(value));
    }
    // The refusal comes after the journal entry, so refused calls are recorded too.
    if (refusesComponents_) {
        return false;
    }
    switch (component) {
        case 0: vector_.x = value; return true;
        case 1: vector_.y = value; return true;
        case 2: vector_.z = value; return true;
        // For example, component 1 sets y, while 3 or -1 returns false and leaves the vector
        // alone.
        default: return false;
    }
}

bool HeldVector::SaveChannel(QorFileSaver& saver) {
    if (!Qor_Channel::SaveChannel(saver)) {
        return false;
    }
    SavePayload(saver, "VECT", &vector_, sizeof vector_);
    return saver.Sink().Intact();
}

bool HeldVector::LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) {
    return Qor_Channel::LoadChannel(loader, group) &&
           LoadPayload(loader, "VECT", &vector_, sizeof vector_);
}

}  // namespace hostlib
