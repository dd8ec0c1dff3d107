// The input value channels "Value" and "Value Vector", with the vector type
// from the host's own helper header.
#pragma once

#include "host/d3dx_vector.h"
#include "host/platform/export.h"
#include "host/qor_channel.h"

class QOR_HOST_API ValueChannel : public Qor_Channel {
public:
    virtual float GetValue() = 0;
    virtual void Step() = 0;  // not called by channel types
    virtual int SetValue(float value) = 0;
};

class QOR_HOST_API ValueVectorChannel : public Qor_Channel {
public:
    virtual D3DXVECTOR3 GetVector() = 0;
    virtual int SetVector(D3DXVECTOR3 vector) = 0;
    // component: 0 for x, 1 for y, 2 for z. True: taken.
    virtual bool SetComponent(int component, float value) = 0;
};
