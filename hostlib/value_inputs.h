// The host's "Value" and "Value Vector" input channels: they hold the values
// they are given, journal every call they receive, and save what they hold
// after the base data. A vector input can be made to refuse SetComponent, as
// an input driven from elsewhere does.
#pragma once

#include "host/file_io.h"
#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "host/value_channels.h"

namespace hostlib {

class QOR_HOST_API HeldValue : public ValueChannel {
public:
    // Requires a current host. Its type record is ValueChannelType().
    explicit HeldValue(float value = 0.0f);

    float GetValue() override;
    void OffsetValue(float delta) override;
    void SetValue(float value) override;
    // The base data, then "VALU": the 4-byte float.
    bool SaveChannel(QorFileSaver& saver) override;
    // False when the base data does not load or "VALU" is not 4 bytes.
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
    explicit HeldVector(D3DXVECTOR3 vector = {0.0f, 0.0f, 0.0f});

    D3DXVECTOR3 GetVector() override;
    void SetVector(D3DXVECTOR3 vector) override;
    // False, changing nothing, while refusing components or for a bad component.
    bool SetComponent(int component, float value) override;
    // The base data, then "VECT": the three 4-byte floats.
    bool SaveChannel(QorFileSaver& saver) override;
    // False when the base data does not load or "VECT" is not 12 bytes.
    bool LoadChannel(QorFileLoader& loader, Qor_ChannelGroup* group) override;

    // Host side, not journaled.
    D3DXVECTOR3 Held() const { return vector_; }
    void Hold(D3DXVECTOR3 vector) { vector_ = vector; }
    void RefuseComponents(bool refuse) { refusesComponents_ = refuse; }

private:
    D3DXVECTOR3 vector_;
    bool refusesComponents_;
};

}  // namespace hostlib
