/*
 * Checks the program from two sides. One test starts tessel.exe as a separate process in an empty
 * work folder and checks the settings file it writes, its window title, its exit code and that
 * closing leaves the file untouched. The other test drives a running session of the app and checks
 * the main window's outer size, its named controls, their ids, the first menu caption and the
 * switch between tab pages.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/main_layout.h"
#include "binding/binding_layout.h"
#include "colour/colour_layout.h"
#include "imagesearch/image_layout.h"
#include "platform/text_win.h"
#include "tests/support/gui_win.h"
#include "ui/page_names.h"

namespace fs = std::filesystem;

TEST(StartupProcess, WritesDefaultSettingsShowsTitleAndExitsWithZero) {
    TempFolder work;
    // The settings file is expected in this folder, so each run starts without one and the default
    // written by the program is what gets read below.
    PROCESS_INFORMATION process = StartSiblingProgram(L"tessel.exe", work.Path());
    ASSERT_NE(process.hProcess, nullptr) << "tessel.exe could not be started";

    HWND main = WaitForProcessWindow(process.dwProcessId, L"TesselMainWindow");
    ASSERT_NE(main, nullptr) << "MainWindow did not appear";

    // The settings file exists by the time the window shows.
    fs::path settingsFile = work.FsPath() / L"tessel.json";
    // Checked only once the window is found, so a program that writes its defaults after showing
    // the window fails here.
    ASSERT_TRUE(fs::exists(settingsFile));
    std::string content = ReadFileText(work.Path() + "tessel.json");
    // rfind with position 0 returns 0 only when the text starts with the prefix, so this pins the
    // start of the JSON and not just the key's presence somewhere in it.
    EXPECT_EQ(content.rfind("{\"易语言\":{", 0), 0u) << content;
    // Kept to compare with the file's time after the program has exited.
    auto writtenAt = fs::last_write_time(settingsFile);

    std::string title = GetWindowTextUtf8(main);
    // Only the start of the title is fixed; whatever follows the prefix is not checked.
    EXPECT_EQ(title.rfind("Tessel 3.0 作者：Ovand 大漠：", 0), 0u) << title;

    // Posted rather than sent, so this thread does not block on the other process's window; the 20
    // second wait below limits how long shutdown may take.
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    // Starts at 99 so that a failed GetExitCodeProcess cannot read as a clean exit.
    DWORD exitCode = 99;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    // Closing writes nothing.
    EXPECT_EQ(fs::last_write_time(settingsFile), writtenAt);
    // PROCESS_INFORMATION carries both a thread and a process handle, and the caller must close
    // each of them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

TEST(MainWindowFrame, HasItsControlsAndSwitchesPages) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    HWND main = session.Main();
    RECT outer;
    GetWindowRect(main, &outer);
    // GetWindowRect measures the outer frame, borders and caption included.
    EXPECT_EQ(outer.right - outer.left, 501);
    EXPECT_EQ(outer.bottom - outer.top, 350);

    for (const char* name : {kPickerBox, kHandleBox, kBindButton, kRangeLeftEdit, kRangeTopEdit,
                             kRangeRightEdit, kRangeBottomEdit, kCopyRangeButton, kMainTab, kPointGrid}) {
        EXPECT_NE(session.Control(name), nullptr) << name;
    }
    EXPECT_EQ(TextOf(session.Control(kBindButton)), "绑定");
    // Another process (the tour) finds controls by the ids the tables give.
    for (ControlTable table : MainWindowTables()) {
        // Each control is looked up by its row's name and its actual id must equal the one
        // ControlIdOf finds for that name across all the tables.
        for (const ControlRow& spec : table) {
            EXPECT_EQ(GetDlgCtrlID(session.Control(std::string(spec.name).c_str())),
                      ControlIdOf(MainWindowTables(), spec.name))
                << spec.name;
        }
    }

    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, nullptr);
    wchar_t caption[32] = {};
    // Position 0 is the first top-level menu item.
    GetMenuStringW(menu, 0, caption, 32, MF_BYPOSITION);
    EXPECT_EQ(ToUtf8(caption), "菜单");

    HWND tab = session.Control(kMainTab);
    HWND grid = session.Control(kPointGrid);
    HWND pictureName = session.Control(kPictureDialectBox);
    // The grid belongs to the first page and the picture name box to the second, so before any
    // switch only the grid shows.
    EXPECT_TRUE(IsWindowVisible(grid));
    EXPECT_FALSE(IsWindowVisible(pictureName));

    // Switching to the second page the way a click on its tab does.
    SendMessageW(tab, TCM_SETCURSEL, 1, 0);
    // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification a click
    // would send is built here and sent to the main window, which switches the pages.
    NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(main, WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
    EXPECT_FALSE(IsWindowVisible(grid));
    EXPECT_TRUE(IsWindowVisible(pictureName));
}
