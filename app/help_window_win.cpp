/*
 * Shows the usage text in a modal window owned by the caller. ShowModal opens the window with its
 * class, caption and outer size, then runs a modal loop on it. On WM_CREATE the window builds its
 * text box from the control table, in the UI font. WM_SIZE keeps the box filling the client area,
 * and WM_CTLCOLORSTATIC paints it in the system's window colours.
 */
#include "app/help_window_win.h"

#include <memory>

#include "app/help_text.h"

namespace {

constexpr wchar_t kHelpWindowClass[] = L"TesselHelpWindow";

}  // namespace

void HelpWindow::ShowModal(HWND owner) {
    const OwnedWindowSpec spec{kHelpWindowClass, kHelpWindowCaption, kHelpWindowWidth, kHelpWindowHeight};
    // If no window is returned, no modal loop runs.
    if (OwnedWindow* window = OpenOwnedWindow(std::unique_ptr<OwnedWindow>(new HelpWindow()), spec, owner)) {
        RunModalLoop(owner, window->Hwnd());
    }
}

LRESULT HelpWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            font_.Reset(CreateUiFont());
            controls_.Build(Hwnd(), {HelpWindowControls()}, font_.Get());
            return 0;
        case WM_SIZE:
            // The text fills the window whatever the frame takes.
            MoveWindow(TextBox(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
            return 0;
        case WM_CTLCOLORSTATIC:
            // Read-only, yet it is a text to read: keep the paper white.
            if (reinterpret_cast<HWND>(lp) == TextBox()) {
                HDC dc = reinterpret_cast<HDC>(wp);
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                // The brush comes from GetSysColorBrush, so the system owns it and it is never
                // deleted here.
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            return WindowBase::HandleMessage(msg, wp, lp);
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
    }
}
