/*
 * Finds the DPI of a window, monitor or point by looking up the newer user32 and shcore functions
 * at run time. Whenever a function is missing or reports 0 or failure, it falls back to the system
 * DPI, which is read from the screen's device context.
 */
#include "platform/dpi_win.h"

#include "platform/dpi_scale.h"
#include "platform/scoped_win.h"

namespace {

// MDT_EFFECTIVE_DPI of GetDpiForMonitor.
constexpr int kEffectiveDpi = 0;

template <typename Function>
Function UserFunction(const char* name) {
    // user32 is loaded in every GUI process; no reference is taken.
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

}  // namespace

int SystemDpi() {
    using GetDpiForSystemFunction = UINT(WINAPI*)();
    if (auto forSystem = UserFunction<GetDpiForSystemFunction>("GetDpiForSystem")) {
        return static_cast<int>(forSystem());
    }
    // Without GetDpiForSystem, the screen DC's LOGPIXELSX is the system DPI; 96 is used when no DC
    // or no positive value comes back.
    ScopedGetDC screen(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

int DpiOfWindow(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    if (auto forWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow")) {
        if (const UINT dpi = forWindow(window); dpi > 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

int DpiOfMonitor(HMONITOR monitor) {
    // shcore.dll exists from Windows 8.1 on.
    ScopedModule shcore(LoadLibraryW(L"shcore.dll"));
    if (shcore && monitor) {
        using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        auto forMonitor = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void*>(GetProcAddress(shcore.Get(), "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        // Only the horizontal DPI is used; a success that leaves x at 0 still falls back to the
        // system DPI.
        if (forMonitor && SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0) {
            return static_cast<int>(x);
        }
    }
    return SystemDpi();
}

// A point outside every monitor takes the DPI of the nearest monitor.
int DpiAtPoint(POINT at) { return DpiOfMonitor(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST)); }

int ScaleForWindow(HWND window, int value) { return ScaleLength(value, DpiOfWindow(window)); }
