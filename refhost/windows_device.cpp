/*
 * Sets up a windowed Direct3D 8 device on a hidden window and reads its back buffer out as 32-bit
 * pixels. CreateWindowsDevice obtains the Direct3D object, the window and the device in that
 * order, and a failing step gives back what was obtained before it. Only a complete set becomes a
 * WindowsDevice, whose destructor then releases it. The display format accepted at creation is
 * kept, because ReadBackBuffer needs it for its copy and for the alpha byte.
 */
#include "refhost/windows_device.h"

#include <cstdio>

namespace refhost {

namespace {

const char kWindowClassName[] = "refhost Direct3D window";

std::string Failure(const char* step, HRESULT result) {
    char text[128];
    // The cast fits %lX and gives the usual notation: -2147467259 prints as 0x80004005.
    std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lX)", step,
                  static_cast<unsigned long>(result));
    return text;
}

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// Both formats take 4 bytes a pixel with the colours in the same place, which lets ReadBackBuffer
// read a row as 32-bit numbers.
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
    // The result is ignored because a second call fails on the existing class, which CreateWindowA
    // then uses. If the class is really missing, the window comes back null.
    RegisterClassA(&windowClass);
    return CreateWindowA(kWindowClassName, "refhost", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                         nullptr, nullptr, instance, nullptr);
}

}  // namespace

WindowsDevice::WindowsDevice(HWND window, IDirect3D8* direct3d, IDirect3DDevice8* device,
                             D3DFORMAT format, int width, int height)
    : window_(window),
      direct3d_(direct3d),
      device_(device),
      format_(format),
      width_(width),
      height_(height) {}

// Windows lets only the thread that created a window destroy it, so this has to run on the thread
// that called CreateWindowsDevice.
WindowsDevice::~WindowsDevice() {
    device_->Release();
    direct3d_->Release();
    DestroyWindow(window_);
}

bool WindowsDevice::ReadBackBuffer(std::vector<std::uint32_t>* pixels, std::string* error) const {
    // A back buffer is not lockable unless asked for at creation; copying it
    // into a system-memory surface of the same format works on every device.
    IDirect3DSurface8* backBuffer = nullptr;
    // GetBackBuffer adds a reference, which every path below must release.
    HRESULT result = device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result)) {
        SetError(error, Failure("GetBackBuffer", result));
        return false;
    }
    IDirect3DSurface8* copy = nullptr;
    result = device_->CreateImageSurface(width_, height_, format_, &copy);
    if (FAILED(result)) {
        backBuffer->Release();
        SetError(error, Failure("CreateImageSurface", result));
        return false;
    }
    // CopyRects converts no formats, so the copy was made in format_; null rectangles mean the
    // whole surface.
    result = device_->CopyRects(backBuffer, nullptr, 0, copy, nullptr);
    backBuffer->Release();
    if (FAILED(result)) {
        copy->Release();
        SetError(error, Failure("CopyRects", result));
        return false;
    }
    D3DLOCKED_RECT locked;
    result = copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(result)) {
        copy->Release();
        SetError(error, Failure("LockRect", result));
        return false;
    }
    // The top byte of X8R8G8B8 is undefined and is forced to opaque: 0x00123456 becomes
    // 0xFF123456. For A8R8G8B8 the mask is 0 and the alpha stays.
    const std::uint32_t opaque = format_ == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    std::vector<std::uint32_t> read(static_cast<std::size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        // Pitch is in bytes and can exceed the pixels' own size: a row 100 wide has 400 bytes of
        // pixels but may be 512 apart from the next. So the step is made on a byte pointer.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < width_; ++x) {
            read[static_cast<std::size_t>(y) * width_ + x] = row[x] | opaque;
        }
    }
    copy->UnlockRect();
    copy->Release();
    pixels->swap(read);
    return true;
}

std::unique_ptr<WindowsDevice> CreateWindowsDevice(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        SetError(error, "device size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is not positive");
        return nullptr;
    }
    IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (direct3d == nullptr) {
        SetError(error,
                 "Direct3DCreate8 answered null (no Direct3D 8 runtime; under Wine, no X display "
                 "with OpenGL)");
        return nullptr;
    }
    D3DDISPLAYMODE mode;
    HRESULT result = direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (FAILED(result)) {
        direct3d->Release();
        SetError(error, Failure("GetAdapterDisplayMode", result));
        return nullptr;
    }
    // A windowed back buffer takes the display's format; ReadBackBuffer reads 32-bit ones.
    if (!IsThirtyTwoBit(mode.Format)) {
        direct3d->Release();
        SetError(error, "the display's format " + std::to_string(mode.Format) +
                            " is not a 32-bit one (X8R8G8B8 or A8R8G8B8)");
        return nullptr;
    }
    HWND window = CreateHiddenWindow(width, height);
    if (window == nullptr) {
        direct3d->Release();
        SetError(error,
                 "CreateWindow failed (Windows error " + std::to_string(GetLastError()) + ")");
        return nullptr;
    }

    // Zeroing matters for the fields not set below: a windowed device requires the full-screen
    // refresh rate and presentation interval to be 0.
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    // After a Present the back buffer's contents are undefined with this swap effect, so a frame
    // has to be read back before it is presented.
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    // Without FPU_PRESERVE the runtime would switch the x87 unit of the calling
    // thread to single precision, changing the host's and the module's arithmetic.
    const DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
    IDirect3DDevice8* device = nullptr;
    result = direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour,
                                    &parameters, &device);
    if (FAILED(result)) {
        DestroyWindow(window);
        direct3d->Release();
        SetError(error, Failure("IDirect3D8::CreateDevice", result));
        return nullptr;
    }
    // The constructor is private and open to this friend only, so std::make_unique could not call
    // it.
    return std::unique_ptr<WindowsDevice>(
        new WindowsDevice(window, direct3d, device, mode.Format, width, height));
}

}  // namespace refhost
