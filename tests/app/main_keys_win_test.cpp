// The keyboard in MainWindow: Tab and Shift+Tab move between its controls,
// into the page that shows, as in any Windows dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "binding/binding_layout.h"
#include "tests/support/gui_win.h"

TEST(MainWindowKeys, TabAndShiftTabMoveBetweenTheControls) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    HWND main = session.Main();
    SetForegroundWindow(main);
    // SendKeyPress reaches the focused control only while main is the foreground window, so the
    // test waits for that first.
    PumpUntil([main] { return GetForegroundWindow() == main; }, 2000);
    PumpFor(50);

    HWND handleBox = session.Control(kHandleBox);
    SetFocus(handleBox);
    std::vector<HWND> visited{handleBox};
    bool reachedPage = false;
    // Stops when Tab has come back to handleBox, or after 60 presses so a focus that never cycles
    // cannot loop forever; i > 0 keeps the starting focus from ending the loop at once.
    for (int i = 0; i < 60 && !(i > 0 && GetFocus() == handleBox); ++i) {
        SendKeyPress(VK_TAB);
        HWND focus = GetFocus();
        ASSERT_TRUE(focus != nullptr && IsChild(main, focus)) << "press " << i;
        ASSERT_TRUE(IsWindowVisible(focus)) << "press " << i;
        // A focused control whose parent is not main sits inside a page.
        reachedPage = reachedPage || GetParent(focus) != main;
        visited.push_back(focus);
    }
    EXPECT_GT(visited.size(), 5u) << "the focus moves on";
    EXPECT_EQ(GetFocus(), handleBox) << "Tab comes round to where it started";
    EXPECT_TRUE(reachedPage) << "the controls of the page shown are reached";

    // Shift+Tab walks back the same way.
    visited.pop_back();
    // visited now ends with the control before handleBox, so each Shift+Tab should land on its
    // last entry.
    for (size_t i = 0; i < 3 && !visited.empty(); ++i) {
        SendKeyPress(VK_TAB, true);
        EXPECT_EQ(GetFocus(), visited.back()) << "back " << i;
        visited.pop_back();
    }
}
