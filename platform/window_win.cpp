/*
 * Binds C++ window objects to Win32 windows. CreateTopLevel registers the class once and passes
 * the object to CreateWindowExW; WndProc stores it in GWLP_USERDATA at WM_NCCREATE, routes every
 * later message to HandleMessage, and at WM_NCDESTROY unlinks it and calls OnFinalMessage. Windows
 * that use dialog keys carry a window property, so the message loops here, which see only handles,
 * can give them Tab and dialog navigation. An OwnedWindow is handed to its window once created and
 * deletes itself at the final message; OpenOnce reuses an open window of the same class on this
 * thread.
 */
#include "platform/window_win.h"

#include <algorithm>
#include <cwchar>

#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/text_win.h"
#include "resources/resource_ids.h"

namespace {

// Shared icon handles: the system keeps them for the life of the process.
HICON LoadAppIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TESSEL_ICON_APP), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric),
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

bool WindowBase::CreateTopLevel(const wchar_t* className, std::string_view caption, DWORD style,
                                DWORD exStyle, int x, int y, int width, int height, HWND owner, HMENU menu,
                                bool physicalSize) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A class already registered under this name is reused as it is; only the first window of a
    // class registers it, with WndProc as its procedure.
    if (!GetClassInfoExW(instance, className, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &WindowBase::WndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        // Both sizes from the icon's own images at the system's sizes (which
        // grow with the screen's scale), so neither is a scaled copy.
        wc.hIcon = LoadAppIcon(instance, SM_CXICON, SM_CYICON);
        wc.hIconSm = LoadAppIcon(instance, SM_CXSMICON, SM_CYSMICON);
        RegisterClassExW(&wc);
    }
    if (!physicalSize) {
        // Unless physicalSize is set, sizes are design units, scaled by the DPI of the monitor at
        // the given point, or by the system's when Windows picks the place.
        const int dpi = x == CW_USEDEFAULT ? SystemDpi() : DpiAtPoint(POINT{x, y});
        width = ScaleLength(width, dpi);
        height = ScaleLength(height, dpi);
    }
    // The object travels as the creation parameter, so WndProc can bind it at WM_NCCREATE.
    HWND hwnd = CreateWindowExW(exStyle, className, ToWide(caption).c_str(), style, x, y, width, height,
                                owner, menu, instance, this);
    return hwnd != nullptr;
}

namespace {

// Marks the top-level windows that use dialog keys, for the message loops,
// which see only window handles.
constexpr wchar_t kDialogKeysProp[] = L"TesselDialogKeys";

}  // namespace

void WindowBase::UseDialogKeys() {
    dialogKeys_ = true;
    SetPropW(hwnd_, kDialogKeysProp, reinterpret_cast<HANDLE>(1));
}

bool HandleDialogKeys(MSG& msg) {
    // Only keyboard messages that have a target window are considered; everything else goes on to
    // normal dispatch.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || msg.hwnd == nullptr) {
        return false;
    }
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (!root || !GetPropW(root, kDialogKeysProp)) {
        return false;
    }
    // Tab moves on even from a box that asks for every key (a multi-line
    // result box would otherwise keep the focus for good); Ctrl+Tab is left
    // to the box.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        HWND focus = GetFocus();
        // With the focus outside this root, the search starts from the first item; Shift reverses
        // the direction.
        HWND next = GetNextDlgTabItem(root, focus && IsChild(root, focus) ? focus : nullptr,
                                      GetKeyState(VK_SHIFT) < 0);
        if (next) {
            SetFocus(next);
            // Controls reporting DLGC_HASSETSEL get their whole text selected, as in a dialog.
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
                SendMessageW(next, EM_SETSEL, 0, -1);
            }
        }
        // Tab is consumed even when there is no next item, so it never reaches the focused box.
        return true;
    }
    // Other keys go to the dialog manager of the root; true means it handled the message, which
    // must then not be dispatched.
    return IsDialogMessageW(root, &msg) != FALSE;
}

LRESULT WindowBase::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK WindowBase::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowBase* self = nullptr;
    // WM_NCCREATE carries the creation parameter; messages sent before it find no object and go to
    // DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        self = static_cast<WindowBase*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    // Handled before HandleMessage, so the derived window already sees its new size and rescaled
    // controls; HIWORD(wp) is the new DPI.
    if (msg == WM_DPICHANGED && self->FollowsMonitorScale()) {
        // The suggested rectangle keeps the window's place under the pointer
        // and its size in design units; controls and fonts follow.
        const RECT* suggested = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        RescaleControlSets(hwnd, HIWORD(wp));
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    LRESULT result = self->HandleMessage(msg, wp, lp);
    // Runs after HandleMessage, so a derived window's own handling of activation and focus comes
    // first.
    if (self->dialogKeys_) {
        // As a dialog does: the focus leaves and comes back with the control
        // that had it.
        if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus)) {
                self->lastFocus_ = focus;
            }
        } else if (msg == WM_SETFOCUS) {
            // The remembered control is used only while it is still a visible child; otherwise the
            // first tab stop takes the focus.
            HWND target =
                self->lastFocus_ && IsChild(hwnd, self->lastFocus_) && IsWindowVisible(self->lastFocus_)
                    ? self->lastFocus_
                    : GetNextDlgTabItem(hwnd, nullptr, FALSE);
            if (target) {
                SetFocus(target);
            }
        }
    }
    // The link is cleared before OnFinalMessage, which may delete the object, so no later message
    // reaches it; the result was taken earlier.
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, kDialogKeysProp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->OnFinalMessage();
    }
    return result;
}

void RunModalLoop(HWND owner, HWND dialog) {
    if (owner) {
        EnableWindow(owner, FALSE);
    }
    MSG msg;
    while (IsWindow(dialog)) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // WM_QUIT ends this loop and is posted again so the main loop also ends.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) {
            break;
        }
        // Dialog navigation for the modal window first, then for any other window marked for
        // dialog keys.
        if (!IsDialogMessageW(dialog, &msg) && !HandleDialogKeys(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (owner) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
}

// Drains the queue without waiting; a WM_QUIT found is posted again and stops the draining,
// leaving it for the main loop.
void PumpPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (HandleDialogKeys(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

POINT CenteredPosition(HWND owner, int width, int height) {
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    RECT area = info.rcWork;
    RECT over = area;
    const int dpi = DpiOfMonitor(monitor);
    width = ScaleLength(width, dpi);
    height = ScaleLength(height, dpi);
    if (owner) {
        GetWindowRect(owner, &over);
    }
    // Centred over the owner's outer rectangle, or over the work area when there is no owner; an
    // owner spanning x 100 to 900 with a scaled width of 400 gives x = 300.
    LONG x = over.left + ((over.right - over.left) - width) / 2;
    LONG y = over.top + ((over.bottom - over.top) - height) / 2;
    // Then pushed inside the work area; when the window is larger than the area, its left and top
    // edges win.
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    return POINT{x, y};
}

namespace {

struct ThreadWindowSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchThreadWindow(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<ThreadWindowSearch*>(lp);
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    if (wcscmp(name, search->className) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindThreadWindow(const wchar_t* className) {
    ThreadWindowSearch search{className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchThreadWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Hands the object over to its window once the window exists.
class OwnedWindowOpener {
public:
    static void HandOver(OwnedWindow& window) { window.ownedByWindow_ = true; }
    static bool OwnedByWindow(const OwnedWindow& window) { return window.ownedByWindow_; }
};

// Takes the object from the window's user data, assuming every window of that class is an
// OwnedWindow.
OwnedWindow* OwnedWindow::FindOpen(const wchar_t* className) {
    HWND hwnd = FindThreadWindow(className);
    return hwnd ? static_cast<OwnedWindow*>(
                      reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                : nullptr;
}

void OwnedWindow::OnFinalMessage() {
    // An object never handed over, because creation failed, is still held by its unique_ptr and is
    // not deleted here.
    if (OwnedWindowOpener::OwnedByWindow(*this)) {
        delete this;
    }
}

OwnedWindow* OpenOwnedWindow(std::unique_ptr<OwnedWindow> window, const OwnedWindowSpec& spec, HWND owner) {
    if (!window) {
        return nullptr;
    }
    POINT at = CenteredPosition(owner, spec.width, spec.height);
    // No WS_CLIPCHILDREN: group boxes leave their inside to the window's background.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    // Spec sizes are design units; CreateTopLevel scales them at the computed point, as
    // CenteredPosition did for the centring.
    if (!window->CreateTopLevel(spec.className, spec.caption, style, 0, at.x, at.y, spec.width, spec.height,
                                owner)) {
        return nullptr;
    }
    // From here on the window owns the object.
    OwnedWindowOpener::HandOver(*window);
    OwnedWindow* opened = window.release();
    ShowWindow(opened->Hwnd(), SW_SHOW);
    return opened;
}

OwnedWindow* OpenOnce(const OwnedWindowSpec& spec, HWND owner,
                      const std::function<std::unique_ptr<OwnedWindow>()>& make) {
    // A window of this class already open on this thread is restored and brought forward, and make
    // is not called.
    if (OwnedWindow* open = OwnedWindow::FindOpen(spec.className)) {
        ShowWindow(open->Hwnd(), SW_RESTORE);
        SetForegroundWindow(open->Hwnd());
        return open;
    }
    return OpenOwnedWindow(make(), spec, owner);
}
