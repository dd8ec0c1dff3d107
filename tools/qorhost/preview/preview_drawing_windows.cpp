#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/qorhost/preview/preview_drawing.h"
#include "tools/qorhost/preview/preview_states.h"

namespace qorhost {

namespace {

constexpr int kCheckerCells = 8;  // across the picture
constexpr int kStacks = 48;
constexpr int kSlices = 96;
// The checkerboard on the sphere: 8 cells around it, 4 from pole to pole.
// The offsets put the middle of a dark cell at the centre of the picture,
// so that the centre shows one texel whatever the texture factor.
constexpr float kTurnsAround = 4.0f;
constexpr float kTurnsDown = 2.0f;
constexpr float kOffsetAround = 0.75f;
constexpr float kOffsetDown = 0.25f;
// The visible part of the view plane, in world units; the sphere's radius is 1.
constexpr float kViewExtent = 2.6f;
constexpr float kPi = 3.14159265358979f;

struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

struct SphereVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kSphereFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

std::string StepFailed(const char* step, HRESULT result) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lX)", step,
                  static_cast<unsigned long>(result));
    return text;
}

D3DMATRIX Identity() {
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Orthographic, left-handed, depth 0 at z = -2 and 1 at z = 2: a sphere
// without perspective, its centre at the picture's centre.
D3DMATRIX Orthographic() {
    D3DMATRIX m = {};
    m._11 = 2.0f / kViewExtent;
    m._22 = 2.0f / kViewExtent;
    m._33 = 1.0f / 4.0f;
    m._43 = 0.5f;
    m._44 = 1.0f;
    return m;
}

// A 2 x 2 texture, repeated with wrapping: its top row, then its bottom row.
HRESULT MakeTexture(IDirect3DDevice8* device, const std::uint32_t (&texels)[4],
                    IDirect3DTexture8** texture) {
    HRESULT result = device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, texture);
    if (FAILED(result)) {
        return result;
    }
    D3DLOCKED_RECT locked;
    result = (*texture)->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result)) {
        return result;
    }
    auto* rows = static_cast<unsigned char*>(locked.pBits);
    auto* top = reinterpret_cast<std::uint32_t*>(rows);
    auto* bottom = reinterpret_cast<std::uint32_t*>(rows + locked.Pitch);
    top[0] = texels[0];
    top[1] = texels[1];
    bottom[0] = texels[2];
    bottom[1] = texels[3];
    return (*texture)->UnlockRect(0);
}

// The background's checkerboard and the sphere's texture: a checker of two
// colours, or for stripes two columns, which wrap into stripes from pole to
// pole around the sphere.
HRESULT MakeTextures(IDirect3DDevice8* device, const PreviewScene& scene,
                     IDirect3DTexture8** background, IDirect3DTexture8** sphere) {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    BackdropColours(scene, &light, &dark);
    const HRESULT result = MakeTexture(device, {light, dark, dark, light}, background);
    if (FAILED(result)) {
        return result;
    }
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    SphereTextureColours(scene, &first, &second);
    if (scene.sphereTexture == SphereTexture::kStripes) {
        return MakeTexture(device, {first, second, first, second}, sphere);
    }
    return MakeTexture(device, {first, second, second, first}, sphere);
}

// Texture coordinates for a point on screen, so that one texel is one cell.
void CheckerCoordinates(float screenX, float screenY, int size, float* u, float* v) {
    const float texture = 2.0f * static_cast<float>(size) / kCheckerCells;
    *u = (screenX + 0.5f) / texture;
    *v = (screenY + 0.5f) / texture;
}

void BuildSphere(std::vector<SphereVertex>* vertices, std::vector<WORD>* indices) {
    for (int stack = 0; stack <= kStacks; ++stack) {
        const float theta = kPi * static_cast<float>(stack) / kStacks;  // 0 at the top
        for (int slice = 0; slice <= kSlices; ++slice) {
            const float phi = 2.0f * kPi * static_cast<float>(slice) / kSlices;
            SphereVertex vertex;
            vertex.nx = std::sin(theta) * std::cos(phi);
            vertex.ny = std::cos(theta);
            vertex.nz = std::sin(theta) * std::sin(phi);
            vertex.x = vertex.nx;
            vertex.y = vertex.ny;
            vertex.z = vertex.nz;
            vertex.u = kTurnsAround * static_cast<float>(slice) / kSlices + kOffsetAround;
            vertex.v = kTurnsDown * static_cast<float>(stack) / kStacks + kOffsetDown;
            vertices->push_back(vertex);
        }
    }
    const int row = kSlices + 1;
    for (int stack = 0; stack < kStacks; ++stack) {
        for (int slice = 0; slice < kSlices; ++slice) {
            const WORD a = static_cast<WORD>(stack * row + slice);
            const WORD b = static_cast<WORD>(a + row);
            // Clockwise as seen from outside: Direct3D's front faces.
            indices->insert(indices->end(), {a, static_cast<WORD>(a + 1), b});
            indices->insert(indices->end(),
                            {static_cast<WORD>(a + 1), static_cast<WORD>(b + 1), b});
        }
    }
}

HRESULT DrawBackground(IDirect3DDevice8* device, int size) {
    SetBackgroundStates(device);
    const float edge = static_cast<float>(size) - 0.5f;
    ScreenVertex quad[4] = {
        {-0.5f, -0.5f, 0.5f, 1.0f, 0, 0},
        {edge, -0.5f, 0.5f, 1.0f, 0, 0},
        {-0.5f, edge, 0.5f, 1.0f, 0, 0},
        {edge, edge, 0.5f, 1.0f, 0, 0},
    };
    for (ScreenVertex& corner : quad) {
        // The corners sit on pixel edges, half a pixel before the centres.
        CheckerCoordinates(corner.x, corner.y, size, &corner.u, &corner.v);
    }
    device->SetVertexShader(kScreenFvf);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
}

HRESULT DrawSphere(IDirect3DDevice8* device, const PreviewScene& scene) {
    std::vector<SphereVertex> vertices;
    std::vector<WORD> indices;
    BuildSphere(&vertices, &indices);

    D3DMATRIX identity = Identity();
    D3DMATRIX projection = Orthographic();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    SetSphereStates(device, scene);

    device->SetVertexShader(kSphereFvf);
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                          static_cast<UINT>(indices.size() / 3), indices.data(),
                                          D3DFMT_INDEX16, vertices.data(), sizeof vertices[0]);
}

}  // namespace

bool DrawPreview(IDirect3DDevice8* device, int size, const PreviewScene& scene,
                 void (*applyMaterial)(void*), void* context, std::string* error) {
    IDirect3DTexture8* background = nullptr;
    IDirect3DTexture8* sphere = nullptr;
    const auto release = [&background, &sphere] {
        for (IDirect3DTexture8* texture : {background, sphere}) {
            if (texture != nullptr) {
                texture->Release();
            }
        }
    };
    HRESULT result = MakeTextures(device, scene, &background, &sphere);
    if (FAILED(result)) {
        release();
        *error = StepFailed("creating the textures", result);
        return false;
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    result = device->BeginScene();
    if (FAILED(result)) {
        release();
        *error = StepFailed("BeginScene", result);
        return false;
    }
    device->SetTexture(0, background);
    SetCheckerSampling(device);
    result = DrawBackground(device, size);
    if (SUCCEEDED(result)) {
        device->SetTexture(0, sphere);
        applyMaterial(context);
        result = DrawSphere(device, scene);
    }
    device->EndScene();
    device->SetTexture(0, nullptr);
    release();
    if (FAILED(result)) {
        *error = StepFailed("drawing", result);
        return false;
    }
    return true;
}

}  // namespace qorhost
