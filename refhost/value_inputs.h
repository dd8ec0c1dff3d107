// The host's "Value" and "Value Vector" input channels: they hold the values
// they are given. A vector input can be made to refuse SetComponent, as an
// input driven from elsewhere does.
#pragma once

#include "host/channel_type.h"
#include "host/file_io.h"
#include "host/platform/export.h"
#include "host/value_channels.h"

namespace refhost {

// Type records as the host registers them: kindGuid is the type's own GUID.
QOR_HOST_API ChannelType ValueChannelType();
QOR_HOST_API ChannelType ValueVectorChannelType();

class QOR_HOST_API HeldValue : public ValueChannel {
public:
    // Requires a current host. Its type record is ValueChannelType().
    HeldValue();

    float GetValue() override;
    void OffsetValue(float delta) override;
    void SetValue(float value) override;
    // The base data, then "VALU": the 4-byte float.
    bool SaveChannel(QorFileSaver& saver) override;
    bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) override;

    // Host side, not journaled.
    float Held() const { return value_; }
    void Hold(float value) { value_ = value; }

private:
    float value_;
};

class QOR_HOST_API HeldVector : public ValueVectorChannel {
public:
    // Requires a current host. Its type record is ValueVectorChannelType().
    HeldVector();

    D3DXVECTOR3 GetVector() override;
    void SetVector(D3DXVECTOR3 vector) override;
    // False, changing nothing, while refusing components or for a bad component.
    bool SetComponent(int component, float value) override;
    // The base data, then "VECT": the three 4-byte floats.
    bool SaveChannel(QorFileSaver& saver) override;
    bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) override;

    // Host side, not journaled.
    D3DXVECTOR3 Held() const { return vector_; }
    void Hold(D3DXVECTOR3 vector) { vector_ = vector; }
    void RefuseComponents(bool refuse) { refusesComponents_ = refuse; }

private:
    D3DXVECTOR3 vector_;
    bool refusesComponents_;
};

}  // namespace refhost
