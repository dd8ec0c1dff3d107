// The two input channel types a material channel reads: "Value", one float,
// and "Value Vector", three. Both are provided by the host; their
// GetChannelType carries their own type GUID as kindGuid, which is how a
// caller tells them apart before using the operations below.
#pragma once

#include "host/platform/d3d8_types.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"

class QOR_HOST_API ValueChannel : public Qor_Channel {
public:
    // The current value.
    virtual float GetValue() = 0;
    // Adds delta to the current value.
    virtual void OffsetValue(float delta) = 0;
    // value becomes the current value.
    virtual void SetValue(float value) = 0;
};

class QOR_HOST_API ValueVectorChannel : public Qor_Channel {
public:
    // The current x, y, z.
    virtual D3DXVECTOR3 GetVector() = 0;
    // vector becomes the current one.
    virtual void SetVector(D3DXVECTOR3 vector) = 0;
    // component: 0 for x, 1 for y, 2 for z. True: the input took the value;
    // false: it did not (it is driven from elsewhere, or component is bad).
    virtual bool SetComponent(int component, float value) = 0;
};
