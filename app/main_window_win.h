// MainWindow: the top row, the tab control with its two pages, the menu and
// the timers. Handlers of the subsystems find its controls by name through
// the seam under them (ui/main_seam_win.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_win.h"
#include "platform/scoped_win.h"
#include "platform/window_win.h"
#include "ui/events_win.h"
#include "ui/main_seam_win.h"

class MainWindow : public WindowBase {
public:
    // quitOnClose: closing the window ends the message loop (the program);
    // tests open and close it several times in one process.
    explicit MainWindow(bool quitOnClose);
    ~MainWindow() override;

    bool Create();

    HWND Control(std::string_view name) const { return controls_.Find(name); }
    const ControlSet& Controls() const { return controls_; }
    HFONT Font() const { return font_.Get(); }

    // Timers are named; an interval of 0 stops the timer.
    void SetTimerInterval(std::string_view timerName, UINT milliseconds);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnFinalMessage() override;

private:
    void OnCreate();
    void OnCommand(int id, int code, HWND source);
    void OnNotify(const NMHDR& header);
    void OnTimer(UINT_PTR id);
    void Dispatch(std::string_view control, UiEvent event, HWND source);
    HMENU BuildMenu();

    bool quitOnClose_;
    bool rowsKept_ = false;  // the close has dealt with the table's rows
    ScopedFont font_;
    ControlSet controls_;
    std::vector<EventTable> events_;
};

// The one main window while it exists (owned by the start-up sequence). The
// pages reach it through ui/main_seam_win.h, which it sets up when created.
extern MainWindow* mainWindow;
