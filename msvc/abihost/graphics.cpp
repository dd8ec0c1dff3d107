// The real Direct3D 8 device behind the MSVC-ABI host library's graphics
// channel.

#include <windows.h>

#include "msvc/abihost/abi_host.h"

namespace abihost {

namespace {

const char kWindowClassName[] = "abihost Direct3D window";

// Appends to whatever error already holds, and a null error drops the report. The cast keeps the
// sign bit as a plain digit, so E_FAIL after "CreateWindowEx" reads "CreateWindowEx failed
// (HRESULT 0x80004005)".
void Fail(TextLine* error, const char* step, HRESULT result) {
    if (error != nullptr) {
        error->Add(step)
            .Add(" failed (HRESULT 0x")
            .AddHex(static_cast<std::uint32_t>(result), 8)
            .Add(")");
    }
}

}  // namespace

WindowsDevice::WindowsDevice() : window_(nullptr), direct3d_(nullptr), device_(nullptr) {}

WindowsDevice::~WindowsDevice() { Close(); }

// Closes what an earlier Open left, then acquires the interface, the window and the device in that
// order. Each later failure goes through Close, so a false answer leaves all three members null.
bool WindowsDevice::Open(TextLine* error) {
    Close();
    direct3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    if (direct3d_ == nullptr) {
        // Direct3DCreate8 answers only a pointer, so there is no code to pass and the text shows
        // eight zeros.
        Fail(error, "Direct3DCreate8 (no Direct3D 8 runtime; under Wine, no X display)", 0);
        return false;
    }
    D3DDISPLAYMODE mode;
    HRESULT result = direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (FAILED(result)) {
        Fail(error, "GetAdapterDisplayMode", result);
        Close();
        return false;
    }
    // The window only anchors the device; it is never shown. Registering the
    // class twice is harmless.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kWindowClassName, "abihost", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        Fail(error, "CreateWindowEx", HRESULT_FROM_WIN32(GetLastError()));
        Close();
        return false;
    }
    window_ = window;

    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    // A windowed Direct3D 8 device needs a back buffer in the desktop's current format, hence the
    // display mode query above.
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    // Without FPU_PRESERVE the runtime would switch the x87 unit of the
    // calling thread to single precision, changing the module's arithmetic.
    const DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
    result = direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour,
                                     &parameters, &device_);
    if (FAILED(result)) {
        // Close releases any device_ that is not null, so a failed creation must leave none
        // behind.
        device_ = nullptr;
        Fail(error, "IDirect3D8::CreateDevice", result);
        Close();
        return false;
    }
    return true;
}

// The device goes before the interface that made it and the window it draws to. Nulling each
// member makes a repeated Close, as from the destructor, do nothing. DestroyWindow works only on
// the thread that created the window.
void WindowsDevice::Close() {
    if (device_ != nullptr) {
        device_->Release();
        device_ = nullptr;
    }
    if (direct3d_ != nullptr) {
        direct3d_->Release();
        direct3d_ = nullptr;
    }
    if (window_ != nullptr) {
        DestroyWindow(static_cast<HWND>(window_));
        window_ = nullptr;
    }
}

}  // namespace abihost
