/*
 * Runs the dialog for choosing a binding mode. Create centres the dialog over its owner and shows
 * it, WM_CREATE builds its controls from the layout table, and a click on a button looks up the
 * main window box that button fills, writes its caption there and destroys the dialog.
 * ShowBindModeDialog runs a modal loop until the window is gone.
 */
#include "binding/bind_mode_dialog_win.h"

#include "binding/bind_mode_layout.h"
#include "platform/text_win.h"
#include "ui/main_seam_win.h"

bool BindModeDialog::Create(HWND owner) {
    font_.Reset(CreateUiFont());
    RECT ownerRect{};
    GetWindowRect(owner ? owner : GetDesktopWindow(), &ownerRect);
    // Centred by outer size: an owner 800 wide with its left edge at 100 gives x = 100 + (800 -
    // 407) / 2 = 296.
    int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - kBindModeWidth) / 2;
    int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - kBindModeHeight) / 2;
    // No WS_CLIPCHILDREN: group boxes draw only their frame, the dialog
    // paints the background behind them.
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (!CreateTopLevel(kBindModeDialogClass, kBindModeCaption, style, WS_EX_DLGMODALFRAME, x, y,
                        kBindModeWidth, kBindModeHeight, owner)) {
        return false;
    }
    ShowWindow(Hwnd(), SW_SHOW);
    UpdateWindow(Hwnd());
    return true;
}

LRESULT BindModeDialog::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            controls_.Build(Hwnd(), {BindModeControls()}, font_.Get());
            return 0;
        case WM_COMMAND:
            if (LOWORD(wp) == IDCANCEL) {
                // Escape closes without a choice.
                DestroyWindow(Hwnd());
            } else if (HIWORD(wp) == BN_CLICKED && lp != 0) {
                OnModeChosen(reinterpret_cast<HWND>(lp));
            }
            return 0;
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
    }
}

void BindModeDialog::OnModeChosen(HWND button) {
    const ControlSet::Entry* entry = controls_.FindByHwnd(button);
    if (entry == nullptr) {
        return;
    }
    std::string_view box = ModeTargetBox(entry->name);
    if (box.empty()) {
        return;
    }
    // The button's own caption is the mode string written into the box.
    SetMainControlText(box, GetWindowTextUtf8(button));
    DestroyWindow(Hwnd());
}

void ShowBindModeDialog(HWND owner) {
    BindModeDialog dialog;
    if (!dialog.Create(owner)) {
        return;
    }
    RunModalLoop(owner, dialog.Hwnd());
}
