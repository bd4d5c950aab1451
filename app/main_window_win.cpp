/*
 * Builds and runs the main window: its controls from MainWindowTables, a menu bar of five popups,
 * and named timers. Every Windows notification becomes a UiEvent on a control or caption name.
 * Handlers sit in per-subsystem EventTables collected in events_, and Dispatch calls each binding
 * whose name and event match. Menu ids are a fixed base plus the item's position. Timer ids are
 * the position of a Timer binding across events_. WM_CREATE attaches the window to the seam before
 * the controls are built, and WM_NCDESTROY detaches it.
 */
#include "app/main_window_win.h"

#include <commctrl.h>

#include "app/analysis_menu_win.h"
#include "app/app.h"
#include "app/code_menu_win.h"
#include "app/main_layout.h"
#include "app/library_menu_win.h"
#include "app/menu_win.h"
#include "app/text_menu_win.h"
#include "binding/binding_layout.h"
#include "binding/binding_win.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "imagesearch/image_layout.h"
#include "imagesearch/image_page_win.h"
#include "library/library_win.h"
#include "textdict/text_dict_win.h"
#include "platform/picture_box_win.h"
#include "platform/text_win.h"

MainWindow* mainWindow = nullptr;

namespace {

constexpr wchar_t kMainWindowClass[] = L"TesselMainWindow";
constexpr char kMenuCaption[] = "菜单";
// Each popup gets a block of 100 ids starting at its base. A popup must keep fewer than 100 items,
// or its ids would reach the next block and one click would dispatch in two menus.
constexpr int kFirstMenuId = 100;
constexpr int kFirstAnalysisMenuId = 200;
constexpr int kFirstLibraryMenuId = 300;
constexpr int kFirstCodeMenuId = 400;
constexpr int kFirstTextMenuId = 500;
// Timer ids start at 1 and follow the order of the Timer bindings across events_. SetTimerInterval
// and OnTimer count the same way, so the tables must not change while a timer runs.
constexpr int kFirstTimerId = 1;

}  // namespace

MainWindow::MainWindow(bool quitOnClose) : quitOnClose_(quitOnClose) {
    // This order is the order in which Dispatch calls matching handlers and in which timer ids are
    // counted.
    events_ = {BindingEvents(),  ColourEvents(),      ImageSearchEvents(), MenuEvents(),
               AnalysisEvents(), LibraryMenuEvents(), CodeMenuEvents(),    TextMenuEvents()};
}

MainWindow::~MainWindow() {
    // A window still open when the object goes is destroyed, so no window outlives the object that
    // handles its messages.
    if (Hwnd()) {
        DestroyWindow(Hwnd());
    }
}

bool MainWindow::Create() {
    // The font is made before the window, because WM_CREATE is sent during CreateTopLevel and
    // builds the controls with it.
    font_.Reset(CreateUiFont());
    // There is no thick frame and no maximise box, so the window keeps its fixed size.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!CreateTopLevel(kMainWindowClass, ComposeTitle(), style, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                        kMainWindowWidth, kMainWindowHeight, nullptr, BuildMenu())) {
        return false;
    }
    ShowWindow(Hwnd(), SW_SHOW);
    UpdateWindow(Hwnd());
    return true;
}

// Builds the bar left to right: 菜单, analysis, library, code and text. Each item's id is its
// popup's base plus its index; for example, 粘贴代码, the third library item, gets 300 + 2 = 302.
HMENU MainWindow::BuildMenu() {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    int id = kFirstMenuId;
    for (std::string_view item : MenuItems()) {
        AppendMenuW(popup, MF_STRING, id++, ToWide(item).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), ToWide(kMenuCaption).c_str());
    HMENU analysis = CreatePopupMenu();
    id = kFirstAnalysisMenuId;
    for (std::string_view item : AnalysisMenuItems()) {
        AppendMenuW(analysis, MF_STRING, id++, ToWide(item).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(analysis), ToWide(kAnalysisMenuCaption).c_str());
    HMENU library = CreatePopupMenu();
    id = kFirstLibraryMenuId;
    for (std::string_view item : LibraryMenuItems()) {
        AppendMenuW(library, MF_STRING, id++, ToWide(item).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(library), ToWide(kLibraryMenuCaption).c_str());
    HMENU code = CreatePopupMenu();
    id = kFirstCodeMenuId;
    for (std::string_view item : CodeMenuItems()) {
        AppendMenuW(code, MF_STRING, id++, ToWide(item).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(code), ToWide(kCodeMenuCaption).c_str());
    HMENU text = CreatePopupMenu();
    id = kFirstTextMenuId;
    for (std::string_view item : TextMenuItems()) {
        AppendMenuW(text, MF_STRING, id++, ToWide(item).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(text), ToWide(kTextMenuCaption).c_str());
    return bar;
}

// Walks only the Timer bindings in events_ order, counting ids from 1. The first binding named
// timerName decides the id, and an unknown name does nothing. For example, with Timer bindings A
// and B in one table and C in a later one, C gets id 3.
void MainWindow::SetTimerInterval(std::string_view timerName, UINT milliseconds) {
    UINT_PTR id = kFirstTimerId;
    for (EventTable table : events_) {
        for (const EventBinding& binding : table) {
            if (binding.event != UiEvent::Timer) {
                continue;
            }
            if (binding.control == timerName) {
                if (milliseconds == 0) {
                    KillTimer(Hwnd(), id);
                } else {
                    // SetTimer with an id already running on this window replaces its interval, so
                    // a repeated call only reschedules.
                    SetTimer(Hwnd(), id, milliseconds, nullptr);
                }
                return;
            }
            // Only Timer bindings move the count, so bindings for other events never shift timer
            // ids.
            ++id;
        }
    }
}

// Turns a WM_TIMER id back into its binding by repeating SetTimerInterval's count, then runs only
// that handler, with the main window as source.
void MainWindow::OnTimer(UINT_PTR id) {
    UINT_PTR current = kFirstTimerId;
    for (EventTable table : events_) {
        for (const EventBinding& binding : table) {
            if (binding.event != UiEvent::Timer) {
                continue;
            }
            if (current++ == id) {
                binding.handler(Hwnd());
                return;
            }
        }
    }
}

// Every matching binding in every table runs, not just the first, so several subsystems can answer
// the same event. Names must match exactly.
void MainWindow::Dispatch(std::string_view control, UiEvent event, HWND source) {
    for (EventTable table : events_) {
        for (const EventBinding& binding : table) {
            if (binding.event == event && binding.control == control) {
                binding.handler(source);
            }
        }
    }
}

void MainWindow::OnCreate() {
    // The controls must exist before the dialect boxes are filled and before the Created handlers
    // below look them up by name.
    controls_.Build(Hwnd(), MainWindowTables(), font_.Get());
    // Tab and Shift+Tab move between the controls; Enter and Esc mean
    // nothing here (the window has no IDOK or IDCANCEL command).
    UseDialogKeys();
    // Both dialect boxes list the three dialects; the first is selected.
    for (const char* box : {kDialectBox, kPictureDialectBox}) {
        HWND combo = Control(box);
        for (const char* dialect : {"易语言", "按键", "乐玩"}) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(dialect).c_str()));
        }
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the initial choice is announced by the explicit
        // Selected dispatches at the end.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    SetWindowTextUtf8(Hwnd(), ComposeTitle());
    // "MainWindow" is a name that no control uses. Handlers bound to it get Created first, then
    // each dialect box gets Selected as if its first entry had been picked.
    Dispatch("MainWindow", UiEvent::Created, Hwnd());
    Dispatch(kDialectBox, UiEvent::Selected, Control(kDialectBox));
    Dispatch(kPictureDialectBox, UiEvent::Selected, Control(kPictureDialectBox));
}

void MainWindow::OnCommand(int id, int code, HWND source) {
    // Menu commands carry no control handle. The id is tried against each popup's range in turn,
    // and while every popup has fewer than 100 items it falls in at most one.
    if (source == nullptr) {
        // Menu items and accelerators.
        int index = id - kFirstMenuId;
        auto items = MenuItems();
        if (index >= 0 && index < static_cast<int>(items.size())) {
            Dispatch(items[index], UiEvent::Click, Hwnd());
        }
        int analysisIndex = id - kFirstAnalysisMenuId;
        auto analysisItems = AnalysisMenuItems();
        if (analysisIndex >= 0 && analysisIndex < static_cast<int>(analysisItems.size())) {
            Dispatch(analysisItems[analysisIndex], UiEvent::Click, Hwnd());
        }
        int libraryIndex = id - kFirstLibraryMenuId;
        auto libraryItems = LibraryMenuItems();
        if (libraryIndex >= 0 && libraryIndex < static_cast<int>(libraryItems.size())) {
            Dispatch(libraryItems[libraryIndex], UiEvent::Click, Hwnd());
        }
        int codeIndex = id - kFirstCodeMenuId;
        auto codeItems = CodeMenuItems();
        if (codeIndex >= 0 && codeIndex < static_cast<int>(codeItems.size())) {
            Dispatch(codeItems[codeIndex], UiEvent::Click, Hwnd());
        }
        int textIndex = id - kFirstTextMenuId;
        auto textItems = TextMenuItems();
        if (textIndex >= 0 && textIndex < static_cast<int>(textItems.size())) {
            Dispatch(textItems[textIndex], UiEvent::Click, Hwnd());
        }
        return;
    }
    // Control notifications are matched by id through the ControlSet, and an id it does not list
    // is ignored.
    const ControlSet::Entry* entry = controls_.FindById(id);
    if (entry == nullptr) {
        return;
    }
    // Notification codes overlap between control classes, so the kind of
    // the control decides what a code means.
    switch (entry->kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
            if (code == BN_CLICKED) {
                Dispatch(entry->name, UiEvent::Click, source);
            }
            break;
        case ControlKind::Label:
            if (code == STN_DBLCLK) {
                Dispatch(entry->name, UiEvent::DoubleClick, source);
            }
            break;
        case ControlKind::Edit:
        case ControlKind::MultiEdit:
            if (code == EN_CHANGE) {
                Dispatch(entry->name, UiEvent::Changed, source);
            }
            break;
        case ControlKind::ComboBox:
            if (code == CBN_SELCHANGE) {
                Dispatch(entry->name, UiEvent::Selected, source);
            }
            break;
        case ControlKind::PictureBox:
            // Picture boxes report mouse presses through WM_COMMAND codes of their own, which
            // become MouseDown and MouseUp.
            if (code == kPictureMouseDown) {
                Dispatch(entry->name, UiEvent::MouseDown, source);
            } else if (code == kPictureMouseUp) {
                Dispatch(entry->name, UiEvent::MouseUp, source);
            }
            break;
        default:
            break;
    }
}

void MainWindow::OnNotify(const NMHDR& header) {
    // WM_NOTIFY is matched by the sender's handle, not its id, and an unknown sender is ignored.
    const ControlSet::Entry* entry = controls_.FindByHwnd(header.hwndFrom);
    if (entry == nullptr) {
        return;
    }
    if (header.code == TCN_SELCHANGE && entry->kind == ControlKind::Tab) {
        // The chosen page is shown before handlers hear of the change, so they already see it
        // visible.
        controls_.ShowSelectedPage(entry->name);
        Dispatch(entry->name, UiEvent::PageChanged, header.hwndFrom);
    } else if (header.code == NM_RCLICK && entry->kind == ControlKind::Grid) {
        Dispatch(entry->name, UiEvent::ContextMenu, header.hwndFrom);
    } else if (header.code == LVN_ITEMCHANGED && entry->kind == ControlKind::Grid) {
        // LVN_ITEMCHANGED carries an NMLISTVIEW that starts with this NMHDR, so the same address
        // holds the whole structure.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a row gaining focus counts. The row losing focus and selection changes also raise
        // LVN_ITEMCHANGED, and without this test one move would dispatch CursorMoved more than
        // once.
        if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_FOCUSED) &&
            !(change.uOldState & LVIS_FOCUSED)) {
            Dispatch(entry->name, UiEvent::CursorMoved, header.hwndFrom);
        }
    }
}

LRESULT MainWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            // The global and the seam are set before OnCreate, so handlers run from Created can
            // already reach controls and timers through them.
            mainWindow = this;
            // The seam gets a callback into SetTimerInterval, so subsystems can start and stop
            // timers by name without using MainWindow's type.
            AttachMainWindow({Hwnd(), &controls_, [this](std::string_view timerName, UINT milliseconds) {
                                  SetTimerInterval(timerName, milliseconds);
                              }});
            OnCreate();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
            return 0;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lp));
            return 0;
        case WM_TIMER:
            // wParam is the id that SetTimerInterval passed to SetTimer.
            OnTimer(wp);
            return 0;
        case WM_DPICHANGED:
            Dispatch("MainWindow", UiEvent::DpiChanged, Hwnd());
            return 0;
        case WM_CONTEXTMENU:
            // Controls on the tab pages pass it up through their page. A grid
            // reports a right-click as NM_RCLICK (not every list view follows
            // it with this message), so from a grid only the keyboard's counts.
            if (const ControlSet::Entry* entry = controls_.FindByHwnd(reinterpret_cast<HWND>(wp))) {
                // An lParam of -1 marks a request from the keyboard, the only kind accepted from a
                // grid. The event goes out under the control's own name, even when a page passed
                // the message up.
                if (entry->kind != ControlKind::Grid || lp == -1) {
                    Dispatch(entry->name, UiEvent::ContextMenu, entry->hwnd);
                }
            }
            return 0;
        case WM_CLOSE:
            // The window 字库 asks first about a dictionary not yet saved; the
            // author may keep both open.
            if (HWND text = FindTextDictWindow()) {
                SendMessageW(text, WM_CLOSE, 0, 0);
                // If the dictionary window still exists after its own close, the author cancelled,
                // and this close is cancelled too.
                if (IsWindow(text)) return 0;
            }
            // The rows in the table are kept in the library, or the author
            // decides what becomes of them; then the window goes.
            if (!KeepRowsBeforeClose(Hwnd())) return 0;
            // This is set before DestroyWindow, because the WM_DESTROY it sends would otherwise
            // keep the rows a second time.
            rowsKept_ = true;
            DestroyWindow(Hwnd());
            return 0;
        case WM_DESTROY:
            // Gone without a close (the program's own end): kept all the same.
            if (!rowsKept_) KeepRowsAtClose();
            if (quitOnClose_) {
                PostQuitMessage(0);
            }
            return 0;
        case WM_NCDESTROY:
            // The detach happens at the last message the window gets, so WM_DESTROY handling can
            // still reach the window through the seam. The base class then handles the message as
            // usual.
            DetachMainWindow(Hwnd());
            return WindowBase::HandleMessage(msg, wp, lp);
        default:
            return WindowBase::HandleMessage(msg, wp, lp);
    }
}

void MainWindow::OnFinalMessage() {
    // The global is cleared only while it still points here, so a newer main window that already
    // set it keeps it.
    if (mainWindow == this) {
        mainWindow = nullptr;
    }
}
