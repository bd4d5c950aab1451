// BindModeDialog: one click on a mode name writes it into the matching mode
// box of the main window and closes the dialog.
#pragma once

#include <windows.h>

#include "platform/controls_win.h"
#include "platform/scoped_win.h"
#include "platform/window_win.h"

inline constexpr wchar_t kBindModeDialogClass[] = L"TesselBindModeDialog";

class BindModeDialog : public WindowBase {
public:
    // Creates the dialog centred over `owner` and shows it.
    bool Create(HWND owner);
    HWND Control(std::string_view name) const { return controls_.Find(name); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnModeChosen(HWND button);

    ScopedFont font_;
    ControlSet controls_;
};

// Opens a new BindModeDialog, modal over `owner`, and returns when it has
// been closed, with or without a choice.
void ShowBindModeDialog(HWND owner);
