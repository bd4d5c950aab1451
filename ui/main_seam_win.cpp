/*
 * Keeps one MainWindowSeam for the main window while it exists and answers every page's lookups
 * through it. Control lookups go through the seam's ControlSet, so with nothing attached
 * MainControl returns null, MainDpi falls back to kDesignDpi and SetMainTimer does nothing.
 * AttachMainWindow replaces any earlier seam; DetachMainWindow clears it only for the same handle.
 */
#include "ui/main_seam_win.h"

#include <commctrl.h>

#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/text_win.h"
#include "ui/page_names.h"

namespace {

// The main window while it exists; private to this seam.
MainWindowSeam attached;

}  // namespace

void AttachMainWindow(MainWindowSeam seam) { attached = std::move(seam); }

void DetachMainWindow(HWND hwnd) {
    // The handle check keeps a window attached later from being cleared when an older one is
    // destroyed.
    if (attached.hwnd == hwnd) attached = MainWindowSeam{};
}

HWND MainControl(std::string_view name) {
    return attached.controls ? attached.controls->Find(name) : nullptr;
}

std::string MainControlText(std::string_view name) { return GetWindowTextUtf8(MainControl(name)); }

void SetMainControlText(std::string_view name, std::string_view text) {
    SetWindowTextUtf8(MainControl(name), text);
}

HWND MainHwnd() { return attached.hwnd; }

MainPage ShownMainPage() {
    // Any selection other than the Picture tab's index counts as Colour.
    return SendMessageW(MainControl(kMainTab), TCM_GETCURSEL, 0, 0) == static_cast<LRESULT>(MainPage::Picture)
               ? MainPage::Picture
               : MainPage::Colour;
}

void ShowMainPage(MainPage page) {
    // Returning early when the page already shows keeps the change handlers from running twice.
    if (ShownMainPage() == page) return;
    HWND tab = MainControl(kMainTab);
    if (tab == nullptr) return;
    // Setting the selection with TCM_SETCURSEL sends no TCN_SELCHANGE, so a notification is built
    // and sent to the main window by hand, and its page-change handlers run as they do on a click.
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    NMHDR header{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(MainHwnd(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

int MainDpi() { return attached.controls ? attached.controls->Dpi() : kDesignDpi; }

void SetMainTimer(std::string_view timerName, UINT milliseconds) {
    if (attached.setTimer) attached.setTimer(timerName, milliseconds);
}
