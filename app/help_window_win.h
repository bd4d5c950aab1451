// HelpWindow "使用说明": the usage text, read-only, shown modally.
#pragma once

#include <windows.h>

#include "app/help_text.h"
#include "platform/controls_win.h"
#include "platform/scoped_win.h"
#include "platform/window_win.h"

class HelpWindow : public OwnedWindow {
public:
    // Shows the window with `owner` disabled and returns when it is closed.
    static void ShowModal(HWND owner);

    HWND TextBox() const { return controls_.Find(kHelpTextBox); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    HelpWindow() = default;

    ScopedFont font_;
    ControlSet controls_;
};
