// The Direct3D 8 types the module uses.
//
// The Windows build includes the platform's own <d3d8.h>, so that
// IDirect3DDevice8::SetMaterial is the real COM call. Elsewhere a stand-in
// with the platform's layouts declares only what the module touches; its
// device is an interface that the host library implements with a recorder.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <d3d8.h>
#else

using HRESULT = std::int32_t;
using D3DCOLOR = std::uint32_t;

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

enum D3DRENDERSTATETYPE : std::uint32_t {
    D3DRS_SPECULARENABLE = 29,
    D3DRS_TEXTUREFACTOR = 60,
};

// Only the device operation the module calls. Devices are owned by whoever
// created them and are never deleted through this interface.
class IDirect3DDevice8 {
public:
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;

protected:
    IDirect3DDevice8() = default;
    IDirect3DDevice8(const IDirect3DDevice8&) = default;
    IDirect3DDevice8& operator=(const IDirect3DDevice8&) = default;
    ~IDirect3DDevice8() = default;
};
#endif

// Direct3D 8 declares its vector type in a helper library that neither
// platform ships with the core headers; the layout is three packed floats.
// A host whose headers take it from that helper header (or declare it
// themselves) has it already: the build then defines
// DX8_HOST_DECLARES_D3DXVECTOR3 and the module uses the host's, which
// host/value_channels.h brings, since GetVector returns it.
#if !defined(DX8_HOST_DECLARES_D3DXVECTOR3)
struct D3DXVECTOR3 {
    float x;
    float y;
    float z;
};
static_assert(sizeof(D3DXVECTOR3) == 12, "D3DXVECTOR3 is three floats");
#endif

static_assert(sizeof(D3DCOLORVALUE) == 16, "D3DCOLORVALUE is four floats");
static_assert(sizeof(D3DMATERIAL8) == 68, "D3DMATERIAL8 is seventeen floats");
static_assert(sizeof(D3DCOLOR) == 4, "D3DCOLOR is 32 bits");
