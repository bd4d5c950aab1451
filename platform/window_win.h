// A window is one class on this base: it stores `this` in GWLP_USERDATA at
// WM_NCCREATE, clears it at WM_NCDESTROY and hands every message to
// HandleMessage.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>

class WindowBase {
public:
    WindowBase() = default;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;
    virtual ~WindowBase() = default;

    HWND Hwnd() const { return hwnd_; }

    // Registers the class once per process (registering it again is harmless)
    // and creates the window; `width` and `height` are the outer size at 96
    // DPI, scaled to the DPI of the monitor at (x, y) (the system DPI for
    // CW_USEDEFAULT). `physicalSize`: width and height are pixels as they
    // stand (the overlay, sized to the screen).
    bool CreateTopLevel(const wchar_t* className, std::string_view caption, DWORD style, DWORD exStyle, int x,
                        int y, int width, int height, HWND owner, HMENU menu = nullptr,
                        bool physicalSize = false);

    // The keyboard moves between the window's controls as in a dialog: Tab
    // and Shift+Tab go to the next and previous control; Enter arrives as
    // WM_COMMAND IDOK and Esc as IDCANCEL. The window's focus goes to its
    // control that had it last, or to the first one.
    void UseDialogKeys();

protected:
    // WM_DPICHANGED has already moved the window to the suggested rectangle
    // and rescaled every ControlSet in it when HandleMessage sees it; a
    // window handles it only for what it sized itself.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // False for a window that keeps its place and size in physical pixels
    // whatever the monitor's scale (the overlay over every monitor).
    virtual bool FollowsMonitorScale() const { return true; }
    // Called after WM_NCDESTROY, when the window handle is gone.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    HWND hwnd_ = nullptr;
    bool dialogKeys_ = false;
    HWND lastFocus_ = nullptr;
};

// A top-level window that owns itself once it exists: OpenOwnedWindow
// creates it and hands the object over, and it deletes itself when it is
// destroyed (the settings windows, the usage text).
class OwnedWindow : public WindowBase {
public:
    // The OwnedWindow of this thread with the class `className`, or nullptr.
    static OwnedWindow* FindOpen(const wchar_t* className);

protected:
    void OnFinalMessage() override;

private:
    friend class OwnedWindowOpener;
    bool ownedByWindow_ = false;
};

// What an OwnedWindow is opened as: its class, its caption and its outer
// size at 96 DPI. It has a caption and a system menu and no sizing frame.
struct OwnedWindowSpec {
    const wchar_t* className;
    std::string_view caption;
    int width;
    int height;
};

// Creates `window` centred over `owner` (which owns it), shows it and hands
// the object over to it. Nullptr, the object deleted, when no window could
// be made.
OwnedWindow* OpenOwnedWindow(std::unique_ptr<OwnedWindow> window, const OwnedWindowSpec& spec, HWND owner);

// A window that exists once at a time: when one of `spec`'s class is open it
// is restored and brought to the front as it is; otherwise `make` makes one,
// opened as OpenOwnedWindow opens it.
OwnedWindow* OpenOnce(const OwnedWindowSpec& spec, HWND owner,
                      const std::function<std::unique_ptr<OwnedWindow>()>& make);

// For message loops: hands `msg` to the dialog keys of its top-level window
// when that window uses them (WindowBase::UseDialogKeys). True when the
// message was handled there and must not be dispatched.
bool HandleDialogKeys(MSG& msg);

// Runs a modal loop for `dialog` with its owner disabled, until the dialog
// window is destroyed. The owner is enabled again before it regains focus.
void RunModalLoop(HWND owner, HWND dialog);

// Processes pending window messages of this thread without blocking.
void PumpPendingMessages();

// Top-left corner that centres a window of the given outer size (at 96 DPI,
// scaled as CreateTopLevel scales it) over `owner` (over the work area
// without one), moved back inside the work area of the owner's monitor when
// it would stick out.
POINT CenteredPosition(HWND owner, int width, int height);

// The top-level window of this thread with the given class, or nullptr: a
// window that exists once at a time is found again by this, not kept in a
// global.
HWND FindThreadWindow(const wchar_t* className);
