// The Windows builds' recording device: a complete IDirect3DDevice8 that
// passes every call on to a real device, and notes each material it is given
// in the host's journal, exactly as the native build's recording stand-in
// does. Included through hostlib/recording_device.h.
#pragma once

#include <d3d8.h>

#include "host/channel_host.h"
#include "host/platform/export.h"

namespace hostlib {

// Takes the place of a Direct3D 8 device in front of its callers: calls arrive through the
// interface's virtual table, and the device held in real_ does the work. The constructor or
// ForwardTo chooses that device, and neither takes a reference, so it has to be in place before
// the first call that needs it and has to outlive the last. SetMaterial also feeds the recorder's
// own state: the host's journal, a running count and a copy of the last material, which callers
// read back through MaterialCount and LastMaterial. Objects the real device creates reach the
// caller unwrapped, so calls made on them do not come back through here.
class QOR_HOST_API RecordingDevice : public IDirect3DDevice8 {
public:
    // host: whose journal records "SetMaterial"; borrowed, may be null.
    // real: the device every call is passed on to; borrowed, may be null.
    // Without a real device SetMaterial is still recorded (and answers
    // D3D_OK); every other call answers D3DERR_INVALIDCALL, zero or FALSE and
    // does nothing.
    explicit RecordingDevice(ChannelHost* host, IDirect3DDevice8* real = nullptr);
    // A copy would be a second device object sharing the same borrowed host and real device but
    // keeping its own count and last material, so the record would split between the two.
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;
    // The interface declares no virtual destructor, so the owner must destroy the recorder as a
    // RecordingDevice; deleting it through an IDirect3DDevice8 pointer is undefined. Being new in
    // this class, the destructor takes its place after the interface's own slots and leaves their
    // order as callers expect it.
    virtual ~RecordingDevice();

    // The device calls are passed on to, or null; the caller keeps it alive
    // for as long as this recorder may be called.
    void ForwardTo(IDirect3DDevice8* real) { real_ = real; }
    // Hands out the borrowed pointer without adding a reference, so a caller that wants to keep it
    // must AddRef it first. Calls made directly on it bypass the recorder: a material set that way
    // reaches neither the count nor LastMaterial.
    IDirect3DDevice8* Real() const { return real_; }

    // Read this along with LastMaterial: a material may itself be all zero, so the count is what
    // tells "none set yet" from "set to zeros".
    unsigned MaterialCount() const { return materialCount_; }
    // The last material set; all zero before the first.
    const D3DMATERIAL8& LastMaterial() const { return lastMaterial_; }

    // IUnknown. The recorder answers for IUnknown and IDirect3DDevice8 itself,
    // so that a caller that asks for the device again stays on the recorder;
    // other interfaces and the reference count are the real device's. The
    // recorder's own lifetime is its owner's, not counted: without a real
    // device AddRef and Release answer 1.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    // The reference lands on the real device, so it keeps that device alive and not this recorder.
    ULONG STDMETHODCALLTYPE AddRef() override;
    // The answer is the real device's count, which includes references taken without the recorder.
    // When it reaches zero that device is gone while real_ still holds its address, so call
    // ForwardTo with null or another device before the next call.
    ULONG STDMETHODCALLTYPE Release() override;

    // IDirect3DDevice8, in the order of its table of virtual operations.
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    // There is no error code here: zero for want of a real device looks the same as a device with
    // no texture memory left.
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override;
    HRESULT STDMETHODCALLTYPE ResourceManagerDiscardBytes(DWORD bytes) override;
    // The object answered is the real device's own Direct3D object, with a reference the caller
    // must release. A device created from it is a plain one, outside this recorder.
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D8** direct3d) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT STDMETHODCALLTYPE
    GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT STDMETHODCALLTYPE SetCursorProperties(UINT xHotSpot, UINT yHotSpot,
                                                  IDirect3DSurface8* cursorBitmap) override;
    void STDMETHODCALLTYPE SetCursorPosition(UINT xScreenSpace, UINT yScreenSpace,
                                             DWORD flags) override;
    // The answer is whether the cursor was shown before the call, so FALSE can mean either a
    // hidden cursor or no real device.
    BOOL STDMETHODCALLTYPE ShowCursor(BOOL show) override;
    // The swap chain has a Present of its own, and frames shown through it do not pass through
    // this class's Present.
    HRESULT STDMETHODCALLTYPE CreateAdditionalSwapChain(
        D3DPRESENT_PARAMETERS* presentationParameters, IDirect3DSwapChain8** swapChain) override;
    // A successful Reset returns the device's state to its defaults, the material included, so
    // what was last set need not be what the device holds afterwards.
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* srcRect, const RECT* dstRect,
                                      HWND dstWindowOverride, const RGNDATA* dirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type,
                                            IDirect3DSurface8** backBuffer) override;
    HRESULT STDMETHODCALLTYPE GetRasterStatus(D3DRASTER_STATUS* rasterStatus) override;
    void STDMETHODCALLTYPE SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
    // With no result to check, a caller without a real device finds its ramp unwritten; fill it
    // beforehand if it will be read regardless.
    void STDMETHODCALLTYPE GetGammaRamp(D3DGAMMARAMP* ramp) override;
    // Textures, buffers and surfaces belong to the real device, and their GetDevice answers that
    // device, not the recorder. Code that finds its device that way draws unrecorded.
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DTexture8** texture) override;
    HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                                  DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                  IDirect3DVolumeTexture8** volumeTexture) override;
    HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage,
                                                D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DCubeTexture8** cubeTexture) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                 IDirect3DVertexBuffer8** vertexBuffer) override;
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool,
                                                IDirect3DIndexBuffer8** indexBuffer) override;
    HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                                 D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                                                 IDirect3DSurface8** surface) override;
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                        D3DMULTISAMPLE_TYPE multiSample,
                                                        IDirect3DSurface8** surface) override;
    HRESULT STDMETHODCALLTYPE CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                                 IDirect3DSurface8** surface) override;
    HRESULT STDMETHODCALLTYPE CopyRects(IDirect3DSurface8* srcSurface, const RECT* srcRects,
                                        UINT rectCount, IDirect3DSurface8* dstSurface,
                                        const POINT* dstPoints) override;
    HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture8* sourceTexture,
                                            IDirect3DBaseTexture8* destinationTexture) override;
    HRESULT STDMETHODCALLTYPE GetFrontBuffer(IDirect3DSurface8* destSurface) override;
    // The two nulls differ: a null renderTarget keeps the current colour target, while a null
    // newZStencil detaches the depth buffer.
    HRESULT STDMETHODCALLTYPE SetRenderTarget(IDirect3DSurface8* renderTarget,
                                              IDirect3DSurface8* newZStencil) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) override;
    // BeginScene and EndScene must reach the same device. Calling ForwardTo between them would
    // leave the first device with an open scene and give the second an EndScene it never began.
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags,
                                    D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                           const D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE MultiplyTransform(D3DTRANSFORMSTATETYPE state,
                                                const D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL8* material) override;
    // This asks the real device, not lastMaterial_. Without one, SetMaterial answers D3D_OK and a
    // GetMaterial straight after it still answers D3DERR_INVALIDCALL; use LastMaterial to see what
    // was set.
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL8* material) override;
    HRESULT STDMETHODCALLTYPE SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT STDMETHODCALLTYPE GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD index, BOOL enable) override;
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD index, const float* plane) override;
    HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD index, float* plane) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    // Until EndStateBlock, Direct3D collects state calls into the block instead of applying them.
    // A SetMaterial made in between is still recorded here, though the device's current material
    // has not changed.
    HRESULT STDMETHODCALLTYPE BeginStateBlock() override;
    // The token has meaning just for the device that issued it; after ForwardTo switches devices,
    // older tokens must not be applied, captured or deleted through the recorder.
    HRESULT STDMETHODCALLTYPE EndStateBlock(DWORD* token) override;
    // A block can carry a material, so applying it may change the device's material without a
    // SetMaterial call; the count and LastMaterial then stay as they were.
    HRESULT STDMETHODCALLTYPE ApplyStateBlock(DWORD token) override;
    HRESULT STDMETHODCALLTYPE CaptureStateBlock(DWORD token) override;
    HRESULT STDMETHODCALLTYPE DeleteStateBlock(DWORD token) override;
    HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;
    HRESULT STDMETHODCALLTYPE SetClipStatus(const D3DCLIPSTATUS8* clipStatus) override;
    HRESULT STDMETHODCALLTYPE GetClipStatus(D3DCLIPSTATUS8* clipStatus) override;
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                   DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                   DWORD value) override;
    HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD* numPasses) override;
    HRESULT STDMETHODCALLTYPE GetInfo(DWORD devInfoID, void* devInfoStruct,
                                      DWORD devInfoStructSize) override;
    HRESULT STDMETHODCALLTYPE SetPaletteEntries(UINT paletteIdx,
                                                const PALETTEENTRY* entries) override;
    HRESULT STDMETHODCALLTYPE GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) override;
    HRESULT STDMETHODCALLTYPE SetCurrentTexturePalette(UINT paletteNumber) override;
    HRESULT STDMETHODCALLTYPE GetCurrentTexturePalette(UINT* paletteNumber) override;
    // The count is of primitives, not vertices: 2 triangles read 6 vertices as a list but 4 as a
    // strip.
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                                            UINT primitiveCount) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, UINT minIndex,
                                                   UINT numVertices, UINT startIndex,
                                                   UINT primCount) override;
    // Direct3D clears stream 0 after drawing from user memory, so a vertex buffer bound there must
    // be set again before the next DrawPrimitive.
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                              const void* data, UINT stride) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType,
                                                     UINT minVertexIdx, UINT vertexCount,
                                                     UINT primitiveCount, const void* indexData,
                                                     D3DFORMAT indexFormat, const void* data,
                                                     UINT stride) override;
    HRESULT STDMETHODCALLTYPE ProcessVertices(UINT srcStartIndex, UINT destIndex, UINT vertexCount,
                                              IDirect3DVertexBuffer8* destBuffer,
                                              DWORD flags) override;
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const DWORD* declaration, const DWORD* byteCode,
                                                 DWORD* shader, DWORD usage) override;
    HRESULT STDMETHODCALLTYPE SetVertexShader(DWORD handle) override;
    HRESULT STDMETHODCALLTYPE GetVertexShader(DWORD* handle) override;
    HRESULT STDMETHODCALLTYPE DeleteVertexShader(DWORD handle) override;
    // The count is in registers of four floats: 4 reads 16 floats, or 64 bytes, from data.
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstant(DWORD regIdx, const void* data,
                                                      DWORD count) override;
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstant(DWORD reg, void* constantData,
                                                      DWORD constantCount) override;
    HRESULT STDMETHODCALLTYPE GetVertexShaderDeclaration(DWORD handle, void* data,
                                                         DWORD* sizeOfData) override;
    HRESULT STDMETHODCALLTYPE GetVertexShaderFunction(DWORD handle, void* data,
                                                      DWORD* sizeOfData) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                                              UINT stride) override;
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT streamNumber,
                                              IDirect3DVertexBuffer8** streamData,
                                              UINT* stride) override;
    // Direct3D 8 takes the base vertex here and not in DrawIndexedPrimitive: with baseVertexIndex
    // 100, an index of 5 fetches vertex 105.
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer8* indexData,
                                         UINT baseVertexIndex) override;
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer8** indexData,
                                         UINT* baseVertexIndex) override;
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD* byteCode, DWORD* shader) override;
    HRESULT STDMETHODCALLTYPE SetPixelShader(DWORD handle) override;
    HRESULT STDMETHODCALLTYPE GetPixelShader(DWORD* handle) override;
    HRESULT STDMETHODCALLTYPE DeletePixelShader(DWORD handle) override;
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstant(DWORD regIdx, const void* data,
                                                     DWORD count) override;
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstant(DWORD reg, void* constantData,
                                                     DWORD constantCount) override;
    HRESULT STDMETHODCALLTYPE GetPixelShaderFunction(DWORD handle, void* data,
                                                     DWORD* sizeOfData) override;
    HRESULT STDMETHODCALLTYPE DrawRectPatch(UINT handle, const float* segmentCount,
                                            const D3DRECTPATCH_INFO* patchInfo) override;
    HRESULT STDMETHODCALLTYPE DrawTriPatch(UINT handle, const float* segmentCount,
                                           const D3DTRIPATCH_INFO* patchInfo) override;
    HRESULT STDMETHODCALLTYPE DeletePatch(UINT handle) override;

private:
    // Set by the constructor alone; unlike the real device, the journal's host cannot be exchanged
    // later, so it must outlast the recording.
    ChannelHost* host_;
    // ForwardTo replaces just this pointer. Render states, textures and the material set on the
    // former device are not carried over, so the caller must set them again on the new one.
    IDirect3DDevice8* real_;
    // Wraps to zero after 4294967295. Neither this nor the material below has a lock, so reading
    // them while another thread sets a material needs ordering from outside.
    unsigned materialCount_;
    // Held by value, so the caller's structure need not outlive its SetMaterial call. LastMaterial
    // answers a reference to this member, which the next recorded material changes; copy it to
    // compare before and after.
    D3DMATERIAL8 lastMaterial_;
};

}  // namespace hostlib
