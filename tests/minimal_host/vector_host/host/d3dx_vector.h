// The vector type as a host has it from the Direct3D helper header: a
// struct of three floats with constructors, declared by the host and not by
// the module's platform layer.
#pragma once

typedef struct D3DXVECTOR3 {
    D3DXVECTOR3() {}
    D3DXVECTOR3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    float x;
    float y;
    float z;
} D3DXVECTOR3, *LPD3DXVECTOR3;
