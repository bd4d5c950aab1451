// RAII wrappers for the handles the program holds.
#pragma once

#include <windows.h>

#include <utility>

// Owns one handle and frees it with Closer on destruction or Reset. Copying is forbidden, so two
// owners never close the same handle. Both null and INVALID_HANDLE_VALUE count as empty, because
// CreateFileW reports failure with the latter and most other calls with null.
template <typename T, typename Closer>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The moved-from wrapper is left empty, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, T{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            // A move into itself is ignored; otherwise the handle held so far is closed before the
            // other's is taken.
            Reset(std::exchange(other.handle_, T{}));
        }
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    T Get() const { return handle_; }
    explicit operator bool() const {
        return handle_ != T{} && handle_ != reinterpret_cast<T>(INVALID_HANDLE_VALUE);
    }
    // Gives up ownership without closing; the caller must then close the returned handle itself.
    T Release() { return std::exchange(handle_, T{}); }
    void Reset(T handle = T{}) {
        // Only a valid handle is closed; an empty or invalid one is simply overwritten.
        if (*this) {
            Closer{}(handle_);
        }
        handle_ = handle;
    }

private:
    T handle_{};
};

struct KernelCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
struct GdiCloser {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DcCloser {
    void operator()(HDC h) const { DeleteDC(h); }
};
struct WindowCloser {
    void operator()(HWND h) const { DestroyWindow(h); }
};
struct ModuleCloser {
    void operator()(HMODULE h) const { FreeLibrary(h); }
};
struct CursorCloser {
    void operator()(HCURSOR h) const { DestroyCursor(h); }
};

using ScopedHandle = UniqueHandle<HANDLE, KernelCloser>;
using ScopedGdiObj = UniqueHandle<HGDIOBJ, GdiCloser>;
using ScopedBitmap = UniqueHandle<HBITMAP, GdiCloser>;
using ScopedFont = UniqueHandle<HFONT, GdiCloser>;
using ScopedPen = UniqueHandle<HPEN, GdiCloser>;
using ScopedBrush = UniqueHandle<HBRUSH, GdiCloser>;
using ScopedMemDC = UniqueHandle<HDC, DcCloser>;
using ScopedWindow = UniqueHandle<HWND, WindowCloser>;
using ScopedModule = UniqueHandle<HMODULE, ModuleCloser>;
using ScopedCursor = UniqueHandle<HCURSOR, CursorCloser>;

// GetDC / GetWindowDC paired with ReleaseDC.
class ScopedGetDC {
public:
    // The window is kept because ReleaseDC must receive the same window the DC was obtained for. A
    // null window gives the screen's DC.
    explicit ScopedGetDC(HWND hwnd, bool wholeWindow = false)
        : hwnd_(hwnd), dc_(wholeWindow ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
    ScopedGetDC(const ScopedGetDC&) = delete;
    ScopedGetDC& operator=(const ScopedGetDC&) = delete;
    ~ScopedGetDC() {
        if (dc_) {
            ReleaseDC(hwnd_, dc_);
        }
    }
    operator HDC() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// SelectObject for the lifetime of the scope.
class ScopedSelectObject {
public:
    // The object that was selected before is kept so that it can be put back when the scope ends.
    // The object selected here is then no longer in the DC when its owner deletes it.
    ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
    ~ScopedSelectObject() {
        // Nothing is put back when the selection failed or there was no previous object.
        if (previous_ && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};
