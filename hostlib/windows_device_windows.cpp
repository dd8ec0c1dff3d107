/*
 * Opens a Direct3D 8 device on a window that is never shown and copies its back buffer into plain
 * memory. Open closes whatever was held, then acquires the Direct3D object, the window and the
 * device in turn; each failure reports its step and calls Close once there is something to
 * release. Close therefore has to cope with a partly opened object, and the destructor relies on
 * it as well. The format and size stored by a successful Open are what ReadBackBuffer uses to
 * create its copy and walk the rows.
 */
#include "hostlib/windows_device.h"

namespace hostlib {

namespace {

const char kWindowClassName[] = "Host library Direct3D window";

void Fail(TextLine* error, const char* step, HRESULT result) {
    if (error != nullptr) {
        *error = TextLine();
        error->Add(step).Add(" failed (HRESULT 0x");
        error->AddHex(static_cast<std::uint32_t>(result), 8).Add(")");
    }
}

void Fail(TextLine* error, const TextLine& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// Both formats pack a pixel into one 32-bit word with red, green and blue in the same bits, so
// ReadBackBuffer can treat them alike apart from alpha.
bool IsThirtyTwoBit(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

// The window only anchors the device; it is never shown, so it needs no
// behaviour of its own. Registering twice is harmless.
HWND CreateHiddenWindow(int width, int height) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClassName;
    // The result is ignored: once the class exists a further registration fails, and
    // CreateWindowExA finds the earlier one by name.
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, kWindowClassName, "Host library", WS_OVERLAPPEDWINDOW, 0, 0, width,
                           height, nullptr, nullptr, instance, nullptr);
}

}  // namespace

WindowsDevice::WindowsDevice()
    : window_(nullptr),
      direct3d_(nullptr),
      device_(nullptr),
      format_(D3DFMT_UNKNOWN),
      width_(0),
      height_(0) {}

WindowsDevice::~WindowsDevice() { Close(); }

bool WindowsDevice::Open(int width, int height, TextLine* error) {
    // Closing first means that every return of false leaves the object empty, even one caused by a
    // bad size.
    Close();
    if (width <= 0 || height <= 0) {
        Fail(error, TextLine()
                        .Add("device size ")
                        .AddInt(width)
                        .Add(" x ")
                        .AddInt(height)
                        .Add(" is not positive"));
        return false;
    }
    direct3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    if (direct3d_ == nullptr) {
        Fail(error, TextLine().Add("Direct3DCreate8 answered null (no Direct3D 8 runtime; under "
                                   "Wine, no X display with OpenGL)"));
        return false;
    }
    D3DDISPLAYMODE mode;
    HRESULT result = direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (FAILED(result)) {
        Fail(error, "GetAdapterDisplayMode", result);
        Close();
        return false;
    }
    // A windowed back buffer takes the display's format; ReadBackBuffer reads 32-bit ones.
    if (!IsThirtyTwoBit(mode.Format)) {
        Fail(error, TextLine()
                        .Add("the display's format ")
                        .AddUnsigned(static_cast<std::uint32_t>(mode.Format))
                        .Add(" is not a 32-bit one (X8R8G8B8 or A8R8G8B8)"));
        Close();
        return false;
    }
    window_ = CreateHiddenWindow(width, height);
    if (window_ == nullptr) {
        Fail(error, TextLine()
                        .Add("CreateWindow failed (Windows error ")
                        .AddUnsigned(GetLastError())
                        .Add(")"));
        Close();
        return false;
    }

    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    // Discard leaves the back buffer's contents undefined after Present, so a frame has to be read
    // back before it is presented.
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window_;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    // Without FPU_PRESERVE the runtime would switch the x87 unit of the calling
    // thread to single precision, changing the host's and the module's arithmetic.
    const DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
    result = direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, behaviour,
                                     &parameters, &device_);
    if (FAILED(result)) {
        // Makes sure Close does not release a device that was never created.
        device_ = nullptr;
        Fail(error, "IDirect3D8::CreateDevice", result);
        Close();
        return false;
    }
    // Set only once the device exists, so the size stays 0 after a failed Open.
    format_ = mode.Format;
    width_ = width;
    height_ = height;
    return true;
}

void WindowsDevice::Close() {
    // Each pointer is tested and then cleared, so Close can be called repeatedly or after an Open
    // that stopped midway. The device goes before the Direct3D object that made it and the window
    // it draws to.
    if (device_ != nullptr) {
        device_->Release();
        device_ = nullptr;
    }
    if (direct3d_ != nullptr) {
        direct3d_->Release();
        direct3d_ = nullptr;
    }
    if (window_ != nullptr) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
    format_ = D3DFMT_UNKNOWN;
    width_ = 0;
    height_ = 0;
}

bool WindowsDevice::ReadBackBuffer(std::uint32_t* pixels, TextLine* error) const {
    if (device_ == nullptr) {
        Fail(error, TextLine().Add("ReadBackBuffer without an open device"));
        return false;
    }
    // A back buffer is not lockable unless asked for at creation; copying it
    // into a system-memory surface of the same format works on every device.
    IDirect3DSurface8* backBuffer = nullptr;
    // GetBackBuffer adds a reference, which each path below must release; one left over would
    // outlive the device's own release in Close.
    HRESULT result = device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result)) {
        Fail(error, "GetBackBuffer", result);
        return false;
    }
    IDirect3DSurface8* copy = nullptr;
    result = device_->CreateImageSurface(static_cast<UINT>(width_), static_cast<UINT>(height_),
                                         format_, &copy);
    if (FAILED(result)) {
        backBuffer->Release();
        Fail(error, "CreateImageSurface", result);
        return false;
    }
    // Null rectangles copy the whole surface. CopyRects does not convert formats, which is why the
    // copy was created with format_.
    result = device_->CopyRects(backBuffer, nullptr, 0, copy, nullptr);
    // Released before the result is tested, since neither outcome needs the back buffer any more.
    backBuffer->Release();
    if (FAILED(result)) {
        copy->Release();
        Fail(error, "CopyRects", result);
        return false;
    }
    D3DLOCKED_RECT locked;
    result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) {
        copy->Release();
        Fail(error, "LockRect", result);
        return false;
    }
    // The top byte of an X8R8G8B8 pixel is undefined, so it is forced on: 0x00123456 becomes
    // 0xFF123456. With A8R8G8B8 the mask is 0 and the stored alpha passes through.
    const std::uint32_t opaque = format_ == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    for (int y = 0; y < height_; ++y) {
        // Pitch is in bytes and may exceed width_ * 4, so rows are stepped through a byte pointer.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch);
        // The output has no padding: at width 640, row 2 starts at pixel 1280.
        std::uint32_t* out =
            pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x) {
            out[x] = row[x] | opaque;
        }
    }
    copy->UnlockRect();
    copy->Release();
    return true;
}

}  // namespace hostlib
