/*
 * Renders one frame on a Direct3D 8 device: a checkerboard, then a lit sphere that carries the
 * same checkerboard as its texture. DrawPreview makes the texture, opens the scene, draws the
 * background, calls applyMaterial and then draws the sphere. Both draws derive their texture
 * coordinates from screen positions through CheckerCoordinates, which is what makes the two
 * patterns meet. The steps share the device's state: the texture and sampling set before the
 * background serve the sphere too, and the sphere's set-up must leave alone what applyMaterial has
 * just set.
 */
#include "tools/qorhost/preview_drawing.h"

#if defined(_WIN32)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qorhost {

namespace {

constexpr int kCheckerCells = 8;  // across the picture
// The grid has 49 x 97 = 4753 vertices. Finer steps must keep that product within 65536, because
// the indices are 16-bit WORDs.
constexpr int kStacks = 48;
constexpr int kSlices = 96;
// The visible part of the view plane, in world units; the sphere's radius is 1.
constexpr float kViewExtent = 2.6f;
constexpr float kPi = 3.14159265358979f;

// The members follow the order Direct3D expects for kScreenFvf: position, rhw, then texture
// coordinates. Positions are already in pixels, so the transforms and the lighting do not touch
// them.
struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

// Must match kSphereFvf member for member, with the normal between position and texture
// coordinates; the device reads the raw bytes in that order.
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
// without perspective, so the checkerboard on it lines up with the one
// behind it pixel for pixel.
D3DMATRIX Orthographic() {
    D3DMATRIX m = {};
    // World x = 1.3, half the extent, lands on the picture's edge at 1. The sphere's radius of 1
    // reaches 1 / 1.3, about 0.77 of the way there.
    m._11 = 2.0f / kViewExtent;
    m._22 = 2.0f / kViewExtent;
    // Depth is z / 4 + 0.5, with the offset in the fourth row because Direct3D multiplies row
    // vectors. The sphere spans z from -1 to 1 and so depths from 0.25 to 0.75, inside the clip
    // range.
    m._33 = 1.0f / 4.0f;
    m._43 = 0.5f;
    m._44 = 1.0f;
    return m;
}

// A 2 x 2 checker texture, repeated across the picture with wrapping.
HRESULT MakeChecker(IDirect3DDevice8* device, IDirect3DTexture8** texture) {
    // One mip level in the managed pool, whose textures the CPU can lock and fill.
    HRESULT result = device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, texture);
    if (FAILED(result)) {
        return result;
    }
    D3DLOCKED_RECT locked;
    // From here on a failure leaves a live texture in *texture, and the caller has to release it.
    result = (*texture)->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result)) {
        return result;
    }
    const std::uint32_t light = 0xFFC8C8C8u;
    const std::uint32_t dark = 0xFF505050u;
    auto* rows = static_cast<unsigned char*>(locked.pBits);
    auto* top = reinterpret_cast<std::uint32_t*>(rows);
    // The second row is found through Pitch, since the driver may pad rows beyond the 8 bytes that
    // two texels take.
    auto* bottom = reinterpret_cast<std::uint32_t*>(rows + locked.Pitch);
    top[0] = light;
    top[1] = dark;
    bottom[0] = dark;
    bottom[1] = light;
    return (*texture)->UnlockRect(0);
}

// Texture coordinates for a point on screen, so that one texel is one cell.
void CheckerCoordinates(float screenX, float screenY, int size, float* u, float* v) {
    // The pixels that one repeat of the texture, two cells, covers. At size 256 this is 64: the
    // left edge at -0.5 gets u = 0 and the right edge at 255.5 gets u = 4, which makes 4 repeats
    // or 8 cells.
    const float texture = 2.0f * static_cast<float>(size) / kCheckerCells;
    *u = (screenX + 0.5f) / texture;
    *v = (screenY + 0.5f) / texture;
}

// Builds a grid of rings from pole to pole. The last slice repeats the first one's position, so
// that slice + 1 never has to wrap around. With a radius of 1 the normal doubles as the position.
// Both vectors must come in empty, because the indices count from 0.
void BuildSphere(int size, std::vector<SphereVertex>* vertices, std::vector<WORD>* indices) {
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
            // Where the viewport puts the point: x' = -1 at pixel 0's centre.
            const float screenX = (vertex.x / (kViewExtent / 2.0f) + 1.0f) * size / 2.0f;
            // Flipped, because screen y grows downwards: the top of the sphere, y = 1, lands near
            // 29.5 at size 256. The two formulas repeat by hand what Orthographic and the viewport
            // do, so a change to the projection has to be made here as well.
            const float screenY = (1.0f - vertex.y / (kViewExtent / 2.0f)) * size / 2.0f;
            CheckerCoordinates(screenX, screenY, size, &vertex.u, &vertex.v);
            vertices->push_back(vertex);
        }
    }
    const int row = kSlices + 1;
    for (int stack = 0; stack < kStacks; ++stack) {
        for (int slice = 0; slice < kSlices; ++slice) {
            // a and b are neighbours on the same slice, b one ring lower. The first cell gives a =
            // 0 and b = 97, hence the triangles 0, 1, 97 and 1, 98, 97. At the poles one triangle
            // of each cell has no area and draws nothing.
            const WORD a = static_cast<WORD>(stack * row + slice);
            const WORD b = static_cast<WORD>(a + row);
            // Clockwise as seen from outside: Direct3D's front faces.
            indices->insert(indices->end(), {a, static_cast<WORD>(a + 1), b});
            indices->insert(indices->end(),
                            {static_cast<WORD>(a + 1), static_cast<WORD>(b + 1), b});
        }
    }
}

// Point sampling keeps the cell edges hard, and wrapping repeats the 2 x 2 texels across the
// picture. Disabling stage 1 ends the texture cascade after stage 0.
void SetCheckerSampling(IDirect3DDevice8* device) {
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Lighting, blending and depth are switched off explicitly, since an earlier DrawSphere on the
// same device leaves them on. With depth off the quad writes none, so the sphere is tested against
// the cleared buffer alone.
HRESULT DrawBackground(IDirect3DDevice8* device, int size) {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Direct3D 8 puts pixel centres at whole coordinates, so a quad from -0.5 to size - 0.5 covers
    // exactly size pixels each way.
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
    // The strip starts top left, top right, bottom left. That is clockwise, so the quad survives
    // the culling mode DrawSphere leaves behind.
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
}

void SetLighting(IDirect3DDevice8* device) {
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    // From the upper left, in front: it travels right, down and away.
    const float length = std::sqrt(1.0f + 1.0f + 1.0f);
    light.Direction = {1.0f / length, -1.0f / length, 1.0f / length};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // 64 of 255 is about a quarter, so a material with full ambient gets a quarter of its ambient
    // colour even where the light does not reach.
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(64, 64, 64));
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // Highlights are computed as if the viewer were infinitely far away, which suits a projection
    // without perspective.
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    // Every colour comes from the material the channel set, none from vertices.
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
}

HRESULT DrawSphere(IDirect3DDevice8* device, int size) {
    std::vector<SphereVertex> vertices;
    std::vector<WORD> indices;
    BuildSphere(size, &vertices, &indices);

    D3DMATRIX identity = Identity();
    D3DMATRIX projection = Orthographic();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    SetLighting(device);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);

    // Mixes texture and lit colour by the texture factor's alpha: at 0.25 the result is a quarter
    // checkerboard and three quarters lit colour.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // The alpha handed to the blender is the lit diffuse alpha alone; the texture has no say in
    // it.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The usual factors swapped: with a diffuse alpha of 0.25 the sphere counts for 0.75 and the
    // background for 0.25. This works only because the background is already in the target.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);

    device->SetVertexShader(kSphereFvf);
    // The UP call takes the vertices and indices from memory before it returns, so the local
    // vectors may go right after it.
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                          static_cast<UINT>(indices.size() / 3), indices.data(),
                                          D3DFMT_INDEX16, vertices.data(), sizeof vertices[0]);
}

}  // namespace

bool DrawPreview(IDirect3DDevice8* device, int size, void (*applyMaterial)(void*), void* context,
                 std::string* error) {
    IDirect3DTexture8* checker = nullptr;
    HRESULT result = MakeChecker(device, &checker);
    if (FAILED(result)) {
        // MakeChecker can fail after creating the texture, when locking or unlocking is refused,
        // so there may be something to release.
        if (checker != nullptr) {
            checker->Release();
        }
        *error = StepFailed("creating the checker texture", result);
        return false;
    }
    // Depth is cleared to 1, the farthest value, so that the whole front of the sphere passes the
    // depth test.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
    result = device->BeginScene();
    if (FAILED(result)) {
        checker->Release();
        *error = StepFailed("BeginScene", result);
        return false;
    }
    device->SetTexture(0, checker);
    SetCheckerSampling(device);
    result = DrawBackground(device, size);
    if (SUCCEEDED(result)) {
        // Called after the background, whose set-up can then not disturb what the channel sets,
        // and before DrawSphere, which needs the material in place.
        applyMaterial(context);
        result = DrawSphere(device, size);
    }
    // Reached after a failed draw too, because each successful BeginScene needs its EndScene.
    // result still holds the outcome of the draws.
    device->EndScene();
    // A bound texture is held by the device; unbinding it first lets the Release below give up the
    // last reference.
    device->SetTexture(0, nullptr);
    checker->Release();
    if (FAILED(result)) {
        *error = StepFailed("drawing", result);
        return false;
    }
    return true;
}

}  // namespace qorhost

#endif
