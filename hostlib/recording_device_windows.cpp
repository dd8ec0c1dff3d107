/*
 * Stands in front of a Direct3D 8 device, real_, and takes note of one call, SetMaterial, on its
 * way through. Apart from QueryInterface, the rest go to the method of the same name on real_ with
 * arguments and answer unchanged, so real_ does the drawing and holds the device state. real_ may
 * be null: SetMaterial then still records and succeeds, while the pass-through calls answer a
 * fixed value that suits their return type, mostly kNoDevice, and leave the caller's outputs
 * unwritten. QueryInterface keeps callers on the recorder by answering for the device interface
 * itself, and references are counted on real_, so no Release deletes the recorder.
 */
#include "hostlib/call_journal.h"
#include "hostlib/host_journal.h"
#include "hostlib/recording_device.h"

namespace hostlib {

namespace {

// What a call answers when there is no device to pass it on to.
constexpr HRESULT kNoDevice = D3DERR_INVALIDCALL;

// The two interfaces the recorder answers for itself, compared by value:
// the MSVC-ABI build links no uuid or dxguid library to define IID_IUnknown
// and IID_IDirect3DDevice8 (the GNU build's device tests ask with those).
constexpr GUID kUnknownId = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Must equal the id callers ask for in all 16 bytes: if one differed, a query for the device
// interface would pass on to real_ and could hand the caller the real device, whose SetMaterial is
// not recorded.
constexpr GUID kDeviceId = {
    0x7385E5DF, 0x8FE8, 0x41D5, {0x86, 0xB6, 0xD7, 0xB4, 0x85, 0x47, 0xB6, 0xCF}};

}  // namespace

// host serves only to find the journal, and real may be null. No AddRef is made on real here, so
// whoever passes it must keep it alive while calls are passed on. lastMaterial_ starts all zero,
// for a reader that comes before the first SetMaterial.
RecordingDevice::RecordingDevice(ChannelHost* host, IDirect3DDevice8* real)
    : host_(host), real_(real), materialCount_(0), lastMaterial_{} {}

// Calls no Release, as the constructor called no AddRef: references that callers took through
// AddRef or QueryInterface are theirs to give back while the recorder still exists.
RecordingDevice::~RecordingDevice() = default;

HRESULT STDMETHODCALLTYPE RecordingDevice::QueryInterface(REFIID iid, void** object) {
    // Checked first, since each path below either writes to object or passes it on.
    if (object == nullptr) {
        return E_POINTER;
    }
    // Both ids answer the same pointer, as COM asks of an object's IUnknown. Passing either on
    // would let the caller slip past the recorder to the real device.
    if (IsEqualGUID(iid, kUnknownId) || IsEqualGUID(iid, kDeviceId)) {
        *object = static_cast<IDirect3DDevice8*>(this);
        // The reference is taken the way the caller will give it back, through this object, so
        // that the later Release balances it on real_.
        AddRef();
        return S_OK;
    }
    // Without a device no other interface can be found; object is set to null, as COM asks of a
    // failed query.
    if (real_ == nullptr) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // An interface found here belongs to real_ and knows nothing of the recorder: a query back
    // from it for the device does not lead here.
    return real_->QueryInterface(iid, object);
}

// The recorder keeps no count of its own: a reference taken through it is one on real_. Without a
// device there is nothing to count, and three calls in a row answer 1, 1, 1.
ULONG STDMETHODCALLTYPE RecordingDevice::AddRef() { return real_ != nullptr ? real_->AddRef() : 1; }

// Gives back a reference on real_. The recorder is not deleted here, even when the answer is 0;
// whoever made it ends its life. real_ is not cleared at 0 either, so no device call may follow
// the last Release.
ULONG STDMETHODCALLTYPE RecordingDevice::Release() {
    return real_ != nullptr ? real_->Release() : 1;
}

// The one call that is recorded. Recording comes before the pass-through and does not depend on
// its answer, so a call that the real device refuses is counted and journaled like one it accepts.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
    // RecordingJournal may answer null; the call is then left out of the journal but still counted
    // below.
    if (CallJournal* journal = RecordingJournal(host_)) {
        journal->Record("SetMaterial");
    }
    ++materialCount_;
    // A null material has nothing to copy. After SetMaterial(&a) and SetMaterial(nullptr) the
    // count is 2 and the last material is still a. The copy is by value, so the caller may reuse
    // its struct afterwards.
    if (material != nullptr) {
        lastMaterial_ = *material;
    }
    // Answers D3D_OK, not kNoDevice, without a device: recording is then the whole job, and the
    // caller must see its call succeed.
    return real_ != nullptr ? real_->SetMaterial(material) : D3D_OK;
}

// A lost device shows through the real device's answer. Without a device the answer is
// D3DERR_INVALIDCALL, not D3DERR_DEVICELOST, so a caller that waits for a lost device to come back
// does not take this for one.
HRESULT STDMETHODCALLTYPE RecordingDevice::TestCooperativeLevel() {
    return real_ != nullptr ? real_->TestCooperativeLevel() : kNoDevice;
}

// The answer is a number of bytes, not an HRESULT, so no device reads as 0 bytes. kNoDevice would
// not do here: D3DERR_INVALIDCALL is 0x8876086C, which as a UINT is 2289436780, over 2 GB of
// texture memory.
UINT STDMETHODCALLTYPE RecordingDevice::GetAvailableTextureMem() {
    return real_ != nullptr ? real_->GetAvailableTextureMem() : 0;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::ResourceManagerDiscardBytes(DWORD bytes) {
    return real_ != nullptr ? real_->ResourceManagerDiscardBytes(bytes) : kNoDevice;
}

// The interface handed out comes from real_ and is not wrapped: a device created through it has no
// recorder in front of it.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetDirect3D(IDirect3D8** direct3d) {
    return real_ != nullptr ? real_->GetDirect3D(direct3d) : kNoDevice;
}

// The caps are the real device's own, unfiltered, so what a caller decides by them holds for the
// calls passed on here. Without a device caps is not written: check the result before reading a
// field.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetDeviceCaps(D3DCAPS8* caps) {
    return real_ != nullptr ? real_->GetDeviceCaps(caps) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
    return real_ != nullptr ? real_->GetDisplayMode(mode) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE
RecordingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    return real_ != nullptr ? real_->GetCreationParameters(parameters) : kNoDevice;
}

// cursorBitmap goes on as it is, so it must be a surface of the real device, such as
// CreateImageSurface hands out.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetCursorProperties(UINT xHotSpot, UINT yHotSpot,
                                                               IDirect3DSurface8* cursorBitmap) {
    return real_ != nullptr ? real_->SetCursorProperties(xHotSpot, yHotSpot, cursorBitmap)
                            : kNoDevice;
}

void STDMETHODCALLTYPE RecordingDevice::SetCursorPosition(UINT xScreenSpace, UINT yScreenSpace,
                                                          DWORD flags) {
    // There is no result to report through, so without a device the move is dropped silently.
    if (real_ != nullptr) {
        real_->SetCursorPosition(xScreenSpace, yScreenSpace, flags);
    }
}

// The answer tells whether the cursor was shown before the call, so FALSE reads as hidden.
// kNoDevice is nonzero and would read as shown.
BOOL STDMETHODCALLTYPE RecordingDevice::ShowCursor(BOOL show) {
    return real_ != nullptr ? real_->ShowCursor(show) : FALSE;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateAdditionalSwapChain(
    D3DPRESENT_PARAMETERS* presentationParameters, IDirect3DSwapChain8** swapChain) {
    return real_ != nullptr ? real_->CreateAdditionalSwapChain(presentationParameters, swapChain)
                            : kNoDevice;
}

// Resets only the real device. The count and the last material are the recorder's and stay: after
// two SetMaterial calls and a Reset the count is still 2, though the real device has lost its
// material with its other state.
HRESULT STDMETHODCALLTYPE RecordingDevice::Reset(D3DPRESENT_PARAMETERS* presentationParameters) {
    return real_ != nullptr ? real_->Reset(presentationParameters) : kNoDevice;
}

// Adds nothing to the journal: from this class alone, two materials set in one frame and two set
// in successive frames leave the same entries.
HRESULT STDMETHODCALLTYPE RecordingDevice::Present(const RECT* srcRect, const RECT* dstRect,
                                                   HWND dstWindowOverride,
                                                   const RGNDATA* dirtyRegion) {
    return real_ != nullptr ? real_->Present(srcRect, dstRect, dstWindowOverride, dirtyRegion)
                            : kNoDevice;
}

// The surface is the real device's, with the reference that device took for the caller. The
// recorder keeps no pointer to it and has nothing to release before a Reset.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type,
                                                         IDirect3DSurface8** backBuffer) {
    return real_ != nullptr ? real_->GetBackBuffer(index, type, backBuffer) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetRasterStatus(D3DRASTER_STATUS* rasterStatus) {
    return real_ != nullptr ? real_->GetRasterStatus(rasterStatus) : kNoDevice;
}

// Like SetCursorPosition, this returns nothing, so a caller cannot learn that ramp was ignored for
// want of a device.
void STDMETHODCALLTYPE RecordingDevice::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) {
    if (real_ != nullptr) {
        real_->SetGammaRamp(flags, ramp);
    }
}

// Without a device ramp keeps what the caller had in it, and no result says so: fill it beforehand
// if it will be read either way.
void STDMETHODCALLTYPE RecordingDevice::GetGammaRamp(D3DGAMMARAMP* ramp) {
    if (real_ != nullptr) {
        real_->GetGammaRamp(ramp);
    }
}

// What the create calls hand out are real_'s own objects, not wrappers. real_ is given no pointer
// to the recorder, so the device such an object names through GetDevice is not the recorder, and a
// SetMaterial made through that pointer is neither counted nor journaled.
HRESULT STDMETHODCALLTYPE RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels,
                                                         DWORD usage, D3DFORMAT format,
                                                         D3DPOOL pool,
                                                         IDirect3DTexture8** texture) {
    return real_ != nullptr
               ? real_->CreateTexture(width, height, levels, usage, format, pool, texture)
               : kNoDevice;
}

// The first five arguments are all unsigned integers: two of them swapped in the pass-through
// would still compile, so keep their order when changing this.
HRESULT STDMETHODCALLTYPE RecordingDevice::CreateVolumeTexture(
    UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
    IDirect3DVolumeTexture8** volumeTexture) {
    return real_ != nullptr ? real_->CreateVolumeTexture(width, height, depth, levels, usage,
                                                         format, pool, volumeTexture)
                            : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateCubeTexture(UINT edgeLength, UINT levels,
                                                             DWORD usage, D3DFORMAT format,
                                                             D3DPOOL pool,
                                                             IDirect3DCubeTexture8** cubeTexture) {
    return real_ != nullptr
               ? real_->CreateCubeTexture(edgeLength, levels, usage, format, pool, cubeTexture)
               : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateVertexBuffer(
    UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** vertexBuffer) {
    return real_ != nullptr ? real_->CreateVertexBuffer(length, usage, fvf, pool, vertexBuffer)
                            : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage,
                                                             D3DFORMAT format, D3DPOOL pool,
                                                             IDirect3DIndexBuffer8** indexBuffer) {
    return real_ != nullptr ? real_->CreateIndexBuffer(length, usage, format, pool, indexBuffer)
                            : kNoDevice;
}

// lockable comes after multiSample here; the otherwise similar CreateDepthStencilSurface has no
// such argument.
HRESULT STDMETHODCALLTYPE RecordingDevice::CreateRenderTarget(UINT width, UINT height,
                                                              D3DFORMAT format,
                                                              D3DMULTISAMPLE_TYPE multiSample,
                                                              BOOL lockable,
                                                              IDirect3DSurface8** surface) {
    return real_ != nullptr
               ? real_->CreateRenderTarget(width, height, format, multiSample, lockable, surface)
               : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateDepthStencilSurface(
    UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
    IDirect3DSurface8** surface) {
    return real_ != nullptr
               ? real_->CreateDepthStencilSurface(width, height, format, multiSample, surface)
               : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateImageSurface(UINT width, UINT height,
                                                              D3DFORMAT format,
                                                              IDirect3DSurface8** surface) {
    return real_ != nullptr ? real_->CreateImageSurface(width, height, format, surface) : kNoDevice;
}

// Both surfaces go on as they are, which works because the surfaces handed out here are the real
// device's own. If a create or get call began to wrap what it returns, this and the other calls
// that take objects would have to unwrap them first.
HRESULT STDMETHODCALLTYPE RecordingDevice::CopyRects(IDirect3DSurface8* srcSurface,
                                                     const RECT* srcRects, UINT rectCount,
                                                     IDirect3DSurface8* dstSurface,
                                                     const POINT* dstPoints) {
    return real_ != nullptr
               ? real_->CopyRects(srcSurface, srcRects, rectCount, dstSurface, dstPoints)
               : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::UpdateTexture(
    IDirect3DBaseTexture8* sourceTexture, IDirect3DBaseTexture8* destinationTexture) {
    return real_ != nullptr ? real_->UpdateTexture(sourceTexture, destinationTexture) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetFrontBuffer(IDirect3DSurface8* destSurface) {
    return real_ != nullptr ? real_->GetFrontBuffer(destSurface) : kNoDevice;
}

// Null pointers go on too and mean what the real device takes them to mean; the recorder checks
// neither.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetRenderTarget(IDirect3DSurface8* renderTarget,
                                                           IDirect3DSurface8* newZStencil) {
    return real_ != nullptr ? real_->SetRenderTarget(renderTarget, newZStencil) : kNoDevice;
}

// On success the caller holds a reference to the surface and must release it. Without a device
// renderTarget is not written, so there is nothing to release.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    return real_ != nullptr ? real_->GetRenderTarget(renderTarget) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE
RecordingDevice::GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) {
    return real_ != nullptr ? real_->GetDepthStencilSurface(zStencilSurface) : kNoDevice;
}

// Pairing with EndScene is left to the real device. The recorder keeps no scene flag, and
// SetMaterial is recorded alike inside and outside a scene.
HRESULT STDMETHODCALLTYPE RecordingDevice::BeginScene() {
    return real_ != nullptr ? real_->BeginScene() : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::EndScene() {
    return real_ != nullptr ? real_->EndScene() : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags,
                                                 D3DCOLOR color, float z, DWORD stencil) {
    return real_ != nullptr ? real_->Clear(rectCount, rects, flags, color, z, stencil) : kNoDevice;
}

// Transforms live only in the real device: without one nothing set here can be read back, as
// GetTransform answers kNoDevice too.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state,
                                                        const D3DMATRIX* matrix) {
    return real_ != nullptr ? real_->SetTransform(state, matrix) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state,
                                                        D3DMATRIX* matrix) {
    return real_ != nullptr ? real_->GetTransform(state, matrix) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE state,
                                                             const D3DMATRIX* matrix) {
    return real_ != nullptr ? real_->MultiplyTransform(state, matrix) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    return real_ != nullptr ? real_->SetViewport(viewport) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetViewport(D3DVIEWPORT8* viewport) {
    return real_ != nullptr ? real_->GetViewport(viewport) : kNoDevice;
}

// Asks the real device, not lastMaterial_. Without a device this fails even after SetMaterial
// answered D3D_OK; the host reads the recorded material through LastMaterial instead.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetMaterial(D3DMATERIAL8* material) {
    return real_ != nullptr ? real_->GetMaterial(material) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    return real_ != nullptr ? real_->SetLight(index, light) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetLight(DWORD index, D3DLIGHT8* light) {
    return real_ != nullptr ? real_->GetLight(index, light) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    return real_ != nullptr ? real_->LightEnable(index, enable) : kNoDevice;
}

// Without a device enable keeps its old value, which must not be taken for the state of the light.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetLightEnable(DWORD index, BOOL* enable) {
    return real_ != nullptr ? real_->GetLightEnable(index, enable) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetClipPlane(DWORD index, const float* plane) {
    return real_ != nullptr ? real_->SetClipPlane(index, plane) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetClipPlane(DWORD index, float* plane) {
    return real_ != nullptr ? real_->GetClipPlane(index, plane) : kNoDevice;
}

// value is a raw DWORD. States that hold a float carry its bits, 1.0f as 0x3F800000, and these
// must go on without conversion.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    return real_ != nullptr ? real_->SetRenderState(state, value) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    return real_ != nullptr ? real_->GetRenderState(state, value) : kNoDevice;
}

// Until EndStateBlock the real device stores state calls in the block instead of applying them.
// The recorder makes no such difference: a SetMaterial made in between is counted, journaled and
// kept as the last material at once.
HRESULT STDMETHODCALLTYPE RecordingDevice::BeginStateBlock() {
    return real_ != nullptr ? real_->BeginStateBlock() : kNoDevice;
}

// token comes from the real device and means something only to that device; the recorder keeps no
// list of blocks.
HRESULT STDMETHODCALLTYPE RecordingDevice::EndStateBlock(DWORD* token) {
    return real_ != nullptr ? real_->EndStateBlock(token) : kNoDevice;
}

// A block that holds a material sets it inside the real device, without a SetMaterial call here.
// With material A in the block and B set last, LastMaterial still answers B after this call, while
// GetMaterial answers A.
HRESULT STDMETHODCALLTYPE RecordingDevice::ApplyStateBlock(DWORD token) {
    return real_ != nullptr ? real_->ApplyStateBlock(token) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CaptureStateBlock(DWORD token) {
    return real_ != nullptr ? real_->CaptureStateBlock(token) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::DeleteStateBlock(DWORD token) {
    return real_ != nullptr ? real_->DeleteStateBlock(token) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) {
    return real_ != nullptr ? real_->CreateStateBlock(type, token) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetClipStatus(const D3DCLIPSTATUS8* clipStatus) {
    return real_ != nullptr ? real_->SetClipStatus(clipStatus) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetClipStatus(D3DCLIPSTATUS8* clipStatus) {
    return real_ != nullptr ? real_->GetClipStatus(clipStatus) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetTexture(DWORD stage,
                                                      IDirect3DBaseTexture8** texture) {
    return real_ != nullptr ? real_->GetTexture(stage, texture) : kNoDevice;
}

// A null texture, which empties the stage, goes on like any other.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    return real_ != nullptr ? real_->SetTexture(stage, texture) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetTextureStageState(DWORD stage,
                                                                D3DTEXTURESTAGESTATETYPE type,
                                                                DWORD* value) {
    return real_ != nullptr ? real_->GetTextureStageState(stage, type, value) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetTextureStageState(DWORD stage,
                                                                D3DTEXTURESTAGESTATETYPE type,
                                                                DWORD value) {
    return real_ != nullptr ? real_->SetTextureStageState(stage, type, value) : kNoDevice;
}

// Without a device this fails whatever the stages hold, so a caller that tries one setup after
// another finds none that works.
HRESULT STDMETHODCALLTYPE RecordingDevice::ValidateDevice(DWORD* numPasses) {
    return real_ != nullptr ? real_->ValidateDevice(numPasses) : kNoDevice;
}

// The real device's answer goes through exactly, including a success code other than D3D_OK such
// as S_FALSE.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetInfo(DWORD devInfoID, void* devInfoStruct,
                                                   DWORD devInfoStructSize) {
    return real_ != nullptr ? real_->GetInfo(devInfoID, devInfoStruct, devInfoStructSize)
                            : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetPaletteEntries(UINT paletteIdx,
                                                             const PALETTEENTRY* entries) {
    return real_ != nullptr ? real_->SetPaletteEntries(paletteIdx, entries) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetPaletteEntries(UINT paletteNumber,
                                                             PALETTEENTRY* entries) {
    return real_ != nullptr ? real_->GetPaletteEntries(paletteNumber, entries) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetCurrentTexturePalette(UINT paletteNumber) {
    return real_ != nullptr ? real_->SetCurrentTexturePalette(paletteNumber) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetCurrentTexturePalette(UINT* paletteNumber) {
    return real_ != nullptr ? real_->GetCurrentTexturePalette(paletteNumber) : kNoDevice;
}

// Draw calls are not journaled: the record tells which materials were set, not what was drawn with
// them.
HRESULT STDMETHODCALLTYPE RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE primitiveType,
                                                         UINT startVertex, UINT primitiveCount) {
    return real_ != nullptr ? real_->DrawPrimitive(primitiveType, startVertex, primitiveCount)
                            : kNoDevice;
}

// Four UINTs stand in a row, and the compiler cannot catch two that are swapped: lowest index,
// vertices spanned, first index, primitives.
HRESULT STDMETHODCALLTYPE RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType,
                                                                UINT minIndex, UINT numVertices,
                                                                UINT startIndex, UINT primCount) {
    return real_ != nullptr ? real_->DrawIndexedPrimitive(primitiveType, minIndex, numVertices,
                                                          startIndex, primCount)
                            : kNoDevice;
}

// data is the caller's memory and goes on by pointer; the recorder neither reads nor copies it.
HRESULT STDMETHODCALLTYPE RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType,
                                                           UINT primitiveCount, const void* data,
                                                           UINT stride) {
    return real_ != nullptr ? real_->DrawPrimitiveUP(primitiveType, primitiveCount, data, stride)
                            : kNoDevice;
}

// The indices come by pointer, so their format must come along, which an index buffer would
// otherwise tell. Here vertexCount stands directly before primitiveCount, unlike in
// DrawIndexedPrimitive, where startIndex lies between.
HRESULT STDMETHODCALLTYPE RecordingDevice::DrawIndexedPrimitiveUP(
    D3DPRIMITIVETYPE primitiveType, UINT minVertexIdx, UINT vertexCount, UINT primitiveCount,
    const void* indexData, D3DFORMAT indexFormat, const void* data, UINT stride) {
    return real_ != nullptr
               ? real_->DrawIndexedPrimitiveUP(primitiveType, minVertexIdx, vertexCount,
                                               primitiveCount, indexData, indexFormat, data, stride)
               : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::ProcessVertices(UINT srcStartIndex, UINT destIndex,
                                                           UINT vertexCount,
                                                           IDirect3DVertexBuffer8* destBuffer,
                                                           DWORD flags) {
    return real_ != nullptr
               ? real_->ProcessVertices(srcStartIndex, destIndex, vertexCount, destBuffer, flags)
               : kNoDevice;
}

// shader receives a handle of the real device. Without one it is not written, so a caller must not
// go on to use it after a failure.
HRESULT STDMETHODCALLTYPE RecordingDevice::CreateVertexShader(const DWORD* declaration,
                                                              const DWORD* byteCode, DWORD* shader,
                                                              DWORD usage) {
    return real_ != nullptr ? real_->CreateVertexShader(declaration, byteCode, shader, usage)
                            : kNoDevice;
}

// In Direct3D 8 handle is either a shader's handle or a vertex format code. Both are DWORDs and go
// on without being told apart.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetVertexShader(DWORD handle) {
    return real_ != nullptr ? real_->SetVertexShader(handle) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetVertexShader(DWORD* handle) {
    return real_ != nullptr ? real_->GetVertexShader(handle) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::DeleteVertexShader(DWORD handle) {
    return real_ != nullptr ? real_->DeleteVertexShader(handle) : kNoDevice;
}

// count is in registers of four floats, so a count of 2 has the real device read 32 bytes at data.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetVertexShaderConstant(DWORD regIdx, const void* data,
                                                                   DWORD count) {
    return real_ != nullptr ? real_->SetVertexShaderConstant(regIdx, data, count) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetVertexShaderConstant(DWORD reg, void* constantData,
                                                                   DWORD constantCount) {
    return real_ != nullptr ? real_->GetVertexShaderConstant(reg, constantData, constantCount)
                            : kNoDevice;
}

// sizeOfData is read and written by the real device. It goes on as the caller's own pointer, so
// that the size written back reaches the caller.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetVertexShaderDeclaration(DWORD handle, void* data,
                                                                      DWORD* sizeOfData) {
    return real_ != nullptr ? real_->GetVertexShaderDeclaration(handle, data, sizeOfData)
                            : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetVertexShaderFunction(DWORD handle, void* data,
                                                                   DWORD* sizeOfData) {
    return real_ != nullptr ? real_->GetVertexShaderFunction(handle, data, sizeOfData) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetStreamSource(UINT streamNumber,
                                                           IDirect3DVertexBuffer8* streamData,
                                                           UINT stride) {
    return real_ != nullptr ? real_->SetStreamSource(streamNumber, streamData, stride) : kNoDevice;
}

// Two outputs, and without a device neither is written: stride is no more usable than streamData
// then.
HRESULT STDMETHODCALLTYPE RecordingDevice::GetStreamSource(UINT streamNumber,
                                                           IDirect3DVertexBuffer8** streamData,
                                                           UINT* stride) {
    return real_ != nullptr ? real_->GetStreamSource(streamNumber, streamData, stride) : kNoDevice;
}

// In Direct3D 8 the base vertex index is set with the buffer and stays as state, which is why
// DrawIndexedPrimitive takes none.
HRESULT STDMETHODCALLTYPE RecordingDevice::SetIndices(IDirect3DIndexBuffer8* indexData,
                                                      UINT baseVertexIndex) {
    return real_ != nullptr ? real_->SetIndices(indexData, baseVertexIndex) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetIndices(IDirect3DIndexBuffer8** indexData,
                                                      UINT* baseVertexIndex) {
    return real_ != nullptr ? real_->GetIndices(indexData, baseVertexIndex) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::CreatePixelShader(const DWORD* byteCode, DWORD* shader) {
    return real_ != nullptr ? real_->CreatePixelShader(byteCode, shader) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetPixelShader(DWORD handle) {
    return real_ != nullptr ? real_->SetPixelShader(handle) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetPixelShader(DWORD* handle) {
    return real_ != nullptr ? real_->GetPixelShader(handle) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::DeletePixelShader(DWORD handle) {
    return real_ != nullptr ? real_->DeletePixelShader(handle) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::SetPixelShaderConstant(DWORD regIdx, const void* data,
                                                                  DWORD count) {
    return real_ != nullptr ? real_->SetPixelShaderConstant(regIdx, data, count) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetPixelShaderConstant(DWORD reg, void* constantData,
                                                                  DWORD constantCount) {
    return real_ != nullptr ? real_->GetPixelShaderConstant(reg, constantData, constantCount)
                            : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::GetPixelShaderFunction(DWORD handle, void* data,
                                                                  DWORD* sizeOfData) {
    return real_ != nullptr ? real_->GetPixelShaderFunction(handle, data, sizeOfData) : kNoDevice;
}

// A null segmentCount or patchInfo goes on as null; refusing it is left to the real device.
HRESULT STDMETHODCALLTYPE RecordingDevice::DrawRectPatch(UINT handle, const float* segmentCount,
                                                         const D3DRECTPATCH_INFO* patchInfo) {
    return real_ != nullptr ? real_->DrawRectPatch(handle, segmentCount, patchInfo) : kNoDevice;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::DrawTriPatch(UINT handle, const float* segmentCount,
                                                        const D3DTRIPATCH_INFO* patchInfo) {
    return real_ != nullptr ? real_->DrawTriPatch(handle, segmentCount, patchInfo) : kNoDevice;
}

// handle names a patch that the real device keeps from an earlier DrawRectPatch or DrawTriPatch;
// the recorder has nothing of its own to drop.
HRESULT STDMETHODCALLTYPE RecordingDevice::DeletePatch(UINT handle) {
    return real_ != nullptr ? real_->DeletePatch(handle) : kNoDevice;
}

}  // namespace hostlib
