/*
 * Drives the running app's menu through real window messages and input. One test reads the popup's
 * item strings, another opens both settings dialogs and checks they are visible, owned by the main
 * window, leave it enabled and go when it is destroyed. The help command runs modally on the UI
 * thread, so the help test posts it and lets a second thread find the help window by class, record
 * its caption, size, text box and the main window's state, try real input on the main window and
 * then close it. Meanwhile the UI thread keeps pumping messages until that thread reports it is
 * done.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/help_text.h"
#include "colour/colour_layout.h"
#include "platform/text_win.h"
#include "settings/code_settings_win.h"
#include "settings/plugin_settings_win.h"
#include "tests/support/gui_win.h"

namespace {

// Carries the wanted class name into the enumeration callback and the match back out; found stays
// null when nothing matches.
struct ThreadWindowSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchClass(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<ThreadWindowSearch*>(lp);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    // Only a visible window of the class counts; returning FALSE stops EnumThreadWindows at the
    // first match.
    if (wcscmp(name, search->className) == 0 && IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Searches only the top-level windows of the given thread, which lets the observer thread find a
// window the UI thread created.
HWND FindWindowOfThread(DWORD thread, const wchar_t* className) {
    ThreadWindowSearch search{className, nullptr};
    EnumThreadWindows(thread, MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A real click at a screen point, then a real key press: what a user does.
void ClickAndType(POINT at, WORD key) {
    SetCursorPos(at.x, at.y);
    INPUT inputs[4] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    inputs[2].type = INPUT_KEYBOARD;
    inputs[2].ki.wVk = key;
    inputs[3].type = INPUT_KEYBOARD;
    inputs[3].ki.wVk = key;
    inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
    // The pause after the click gives the target time to take focus before the key arrives; the
    // last pause lets the key be handled before the caller reads the text.
    SendInput(1, &inputs[0], sizeof(INPUT));
    SendInput(1, &inputs[1], sizeof(INPUT));
    Sleep(150);
    SendInput(1, &inputs[2], sizeof(INPUT));
    SendInput(1, &inputs[3], sizeof(INPUT));
    Sleep(150);
}

}  // namespace

TEST(Menu, ListsItsThreeItemsInOrder) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    HMENU bar = GetMenu(session.Main());
    ASSERT_NE(bar, nullptr);
    HMENU popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> items;
    // Each item is read by position into a 64-character buffer and converted to UTF-8 for
    // comparison.
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(popup, i, text, 64, MF_BYPOSITION);
        items.push_back(ToUtf8(text));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"大漠配置", "代码设置", "使用说明"}));
}

TEST(Menu, SettingsWindowsOpenBesideAUsableMainWindow) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "大漠配置"));
    // The second dialog opens while the first is still up, which shows the first does not block
    // the menu.
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "代码设置"));
    PumpFor(50);
    PluginSettingsDialog* plugin = PluginSettingsDialog::Find();
    CodeSettingsDialog* code = CodeSettingsDialog::Find();
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(code, nullptr);
    for (HWND window : {plugin->Hwnd(), code->Hwnd()}) {
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetWindow(window, GW_OWNER), session.Main());
    }
    // The settings windows are modeless, so their owner stays enabled.
    EXPECT_TRUE(IsWindowEnabled(session.Main()));
    // Both stay open beside each other; closing the main window takes them along.
    DestroyWindow(session.Main());
    PumpFor(50);
    EXPECT_EQ(PluginSettingsDialog::Find(), nullptr);
    EXPECT_EQ(CodeSettingsDialog::Find(), nullptr);
}

TEST(HelpWindow, ShowsTheUsageTextAndBlocksTheMainWindowUntilClosed) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    HWND main = session.Main();
    HWND rangeBox = session.Control(kRangeLeftEdit);
    ASSERT_NE(rangeBox, nullptr);
    // The box's text before any input; both input attempts below are compared with it.
    const std::string rangeText = TextOf(rangeBox);
    // The command id posted below; 0 means no item with that text was found.
    UINT item = MenuItemId(main, "使用说明");
    ASSERT_NE(item, 0u);

    // The window is modal: the menu handler returns only when it is closed,
    // so a second thread looks at it meanwhile and then closes it.
    struct Seen {
        HWND help = nullptr;
        std::string caption;
        SIZE size{};
        std::string text;
        bool readOnly = false;
        RECT client{};
        RECT box{};
        bool mainEnabled = true;
        std::string rangeAfterInput;
    } seen;
    // Written by the observer and polled by the pumping UI thread, hence atomic; seen is read on
    // this thread only after join.
    std::atomic<bool> done{false};
    DWORD uiThread = GetCurrentThreadId();
    // Polls up to 400 times, 25 ms apart, for the help window on the UI thread, then inspects it
    // while the modal loop runs.
    std::thread observer([&] {
        for (int i = 0; i < 400 && !seen.help; ++i) {
            Sleep(25);
            seen.help = FindWindowOfThread(uiThread, L"TesselHelpWindow");
        }
        if (seen.help) {
            // Gives the window a moment to finish showing before it is measured.
            Sleep(100);
            seen.caption = GetWindowTextUtf8(seen.help);
            RECT outer;
            GetWindowRect(seen.help, &outer);
            seen.size = SIZE{outer.right - outer.left, outer.bottom - outer.top};
            HWND box = FindWindowExW(seen.help, nullptr, L"Edit", nullptr);
            seen.text = GetWindowTextUtf8(box);
            seen.readOnly = (GetWindowLongW(box, GWL_STYLE) & ES_READONLY) != 0;
            GetClientRect(seen.help, &seen.client);
            GetWindowRect(box, &seen.box);
            // Maps the box's screen rectangle into the help window's client coordinates so it can
            // be compared with client.
            MapWindowPoints(nullptr, seen.help, reinterpret_cast<POINT*>(&seen.box), 2);
            seen.mainEnabled = IsWindowEnabled(main);

            // Move the help window off the main window and try a real click
            // and key press on one of the main window's boxes.
            RECT mainRect;
            GetWindowRect(main, &mainRect);
            // Moves the help window aside so the click lands on the main window's box rather than
            // on the help window covering it.
            SetWindowPos(seen.help, nullptr, mainRect.right + 20, mainRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            Sleep(100);
            ClickAndType(CentreOf(rangeBox), '7');
            // A disabled main window drops the click and key, so the text should be unchanged.
            seen.rangeAfterInput = GetWindowTextUtf8(rangeBox);
            // Closing ends the modal loop and lets the menu handler return on the UI thread.
            PostMessageW(seen.help, WM_CLOSE, 0, 0);
        }
        done = true;
    });
    // Posted rather than sent, so this thread goes on to PumpUntil and dispatches messages while
    // the modal window runs.
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(item, 0), 0);
    bool finished = PumpUntil([&] { return done.load(); }, 20000);
    observer.join();
    // Joined before any ASSERT can return early, since a std::thread destroyed while still
    // joinable ends the program.
    ASSERT_TRUE(finished);
    ASSERT_NE(seen.help, nullptr) << "HelpWindow did not appear";

    EXPECT_EQ(seen.caption, "使用说明");
    EXPECT_EQ(seen.size.cx, 350);
    EXPECT_EQ(seen.size.cy, 293);
    EXPECT_EQ(seen.text, kHelpText);
    EXPECT_TRUE(seen.readOnly);
    // The text box fills the window.
    EXPECT_EQ(seen.box.left, 0);
    EXPECT_EQ(seen.box.top, 0);
    EXPECT_EQ(seen.box.right, seen.client.right);
    EXPECT_EQ(seen.box.bottom, seen.client.bottom);

    // Recorded while the help window was still open.
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_EQ(seen.rangeAfterInput, rangeText) << "the main window took input";

    // Closed: the window is gone and the main window takes input again.
    PumpFor(100);
    EXPECT_FALSE(IsWindow(seen.help));
    EXPECT_TRUE(IsWindowEnabled(main));
    std::atomic<bool> typed{false};
    // The input comes from another thread while this one pumps, because the box handles it only
    // when the UI thread dispatches messages.
    std::thread user([&] {
        ClickAndType(CentreOf(rangeBox), '7');
        typed = true;
    });
    PumpUntil([&] { return typed.load(); }, 5000);
    user.join();
    PumpFor(100);
    EXPECT_NE(TextOf(rangeBox), rangeText) << "the check above proves nothing if input never arrives";
}
