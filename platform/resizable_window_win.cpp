/*
 * Creates resizable tool windows from a layout of design sizes scaled to the DPI, and keeps their
 * minimum size and their controls in step while they are resized. CreateResizableWindow places the
 * window twice: first with a frame estimated by AdjustWindowRectEx, then, once the window exists,
 * with the frame it actually has. HandleResizeMessage is called from the window's message handler.
 * It supplies the minimum track size on WM_GETMINMAXINFO and lets the ControlSet follow the client
 * area on WM_SIZE.
 */
#include "platform/resizable_window_win.h"

#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"

namespace {

ScreenRect ToScreenRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Width and height the frame, caption and menu add to a client area.
SIZE FrameOf(HWND window) {
    // The client rectangle starts at 0,0, so its right and bottom are its width and height. A
    // 816x639 window with an 800x600 client gives a frame of 16x39.
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

}  // namespace

bool CreateResizableWindow(WindowBase& window, const wchar_t* className, std::string_view caption, HWND owner,
                           const ResizableLayout& layout) {
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    const ScreenRect workArea = ToScreenRect(info.rcWork);
    // Without an owner, a zero-size rectangle at the work area's top-left corner is passed to
    // PlaceBesideOwner in the owner's place.
    ScreenRect ownerRect{workArea.left, workArea.top, workArea.left, workArea.top};
    if (owner) {
        RECT r{};
        GetWindowRect(owner, &r);
        ownerRect = ToScreenRect(r);
    }
    const int dpi = DpiOfMonitor(monitor);
    const int clientWidth = ScaleLength(layout.clientWidth, dpi);
    const int clientHeight = ScaleLength(layout.clientHeight, dpi);
    // A first guess of the frame; the real one is measured once the window
    // exists (it depends on the window's own scale).
    RECT guess{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&guess, kResizableWindowStyle, FALSE, 0);
    ScreenRect place =
        PlaceBesideOwner(ownerRect, workArea, guess.right - guess.left, guess.bottom - guess.top);
    if (!window.CreateTopLevel(className, caption, kResizableWindowStyle, 0, place.left, place.top,
                               place.Width(), place.Height(), owner, nullptr, true)) {
        return false;
    }
    const SIZE frame = FrameOf(window.Hwnd());
    // Placement is repeated with the measured frame so that the client area comes out at the
    // scaled design size, as far as the work area allows.
    place = PlaceBesideOwner(ownerRect, workArea, clientWidth + frame.cx, clientHeight + frame.cy);
    SetWindowPos(window.Hwnd(), nullptr, place.left, place.top, place.Width(), place.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool HandleResizeMessage(HWND window, ControlSet& controls, const ResizableLayout& layout, UINT msg,
                         LPARAM lp) {
    if (msg == WM_GETMINMAXINFO) {
        const int dpi = DpiOfWindow(window);
        // The frame is measured anew on each call, so the minimum follows the window's current DPI
        // and the minimum client size is kept exactly.
        const SIZE frame = FrameOf(window);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lp);
        limits->ptMinTrackSize.x = ScaleLength(layout.minClientWidth, dpi) + frame.cx;
        limits->ptMinTrackSize.y = ScaleLength(layout.minClientHeight, dpi) + frame.cy;
        return true;
    }
    if (msg == WM_SIZE) {
        // A minimised window has no client area to follow.
        if (!IsIconic(window)) {
            controls.FollowClientSize();
        }
        return true;
    }
    // Any other message is left for the caller to handle.
    return false;
}
