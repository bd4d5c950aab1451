/*
 * Drives the running program's two settings windows through Win32 messages and checks the files
 * they write. Each test starts a RunningApp and opens a window by choosing its main-menu item. It
 * then types, clicks or presses keys and reads back window texts, check states, sizes, focus and
 * the settings file in the session's work folder. Saves are observed through the message box each
 * one shows, captured by a MessageBoxWatcher set up before the click or key press. Some tests
 * write a settings file and call LoadSettings before opening a window; others point
 * folders.workFolder at a missing folder to make a save fail, restoring it before checking.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "colour/colour_layout.h"
#include "ui/globals.h"
#include "colour/code_gen.h"
#include "platform/text_win.h"
#include "settings/code_settings_layout.h"
#include "settings/code_settings_win.h"
#include "settings/plugin_settings_layout.h"
#include "settings/plugin_settings_win.h"
#include "settings/settings.h"
#include "tests/support/gui_win.h"

namespace {

void WriteFileText(const std::string& utf8Path, const std::string& text) {
    // The UTF-8 path is converted to wide form so non-ASCII folder names open correctly, and
    // binary mode writes the bytes with no newline translation.
    std::ofstream out(std::filesystem::path(ToWide(utf8Path)), std::ios::binary | std::ios::trunc);
    out << text;
}

// The settings file sits directly in the session's work folder.
std::string SettingsFile(const RunningApp& session) { return session.work.Path() + "tessel.json"; }

// Only the first occurrence is replaced; a text that is not found counts as a test failure and the
// input comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// An indeterminate state counts as unchecked.
bool IsChecked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Clicks the save button and returns the text of the message box it shows.
std::string Save(HWND button) {
    // The watcher exists before the click, so a message box raised while the click is handled is
    // already watched.
    MessageBoxWatcher watcher;
    ClickButton(button);
    return watcher.Text();
}

// The outer window size includes frame and caption, which is what the fixed sizes in the tests
// compare.
SIZE OuterSize(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Every control lies inside the client area, and every caption fits its
// control in the font it is drawn with.
void ExpectControlsFit(HWND window, ControlTable table, const std::function<HWND(std::string_view)>& find) {
    RECT client;
    // Client coordinates start at 0,0, so the left and top checks test for non-negative positions.
    GetClientRect(window, &client);
    for (const ControlRow& spec : table) {
        HWND control = find(spec.name);
        ASSERT_NE(control, nullptr) << spec.name;
        RECT r;
        GetWindowRect(control, &r);
        // Converts both corners of the screen rect into the window's client coordinates in place,
        // since a RECT is laid out as two POINTs.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.left, client.left) << spec.name;
        EXPECT_GE(r.top, client.top) << spec.name;
        EXPECT_LE(r.right, client.right) << spec.name;
        EXPECT_LE(r.bottom, client.bottom) << spec.name;

        // The room a control's own drawing takes besides its text: the check mark plus a gap for
        // check boxes, fixed padding for buttons and group boxes, none for labels.
        int margin = 0;
        switch (spec.kind) {
            case ControlKind::Label:
                margin = 0;
                break;
            case ControlKind::CheckBox:
                margin = GetSystemMetrics(SM_CXMENUCHECK) + 4;
                break;
            case ControlKind::Button:
                margin = 8;
                break;
            case ControlKind::GroupBox:
                margin = 16;
                break;
            // Edits and any other kinds have no caption to fit and skip the text check.
            default:
                continue;
        }
        std::wstring text = ToWide(GetWindowTextUtf8(control));
        HDC dc = GetDC(control);
        // The control's own font is selected so the measured extent matches what is drawn; the
        // previous object is restored before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        EXPECT_LE(extent.cx + margin, r.right - r.left) << spec.name << " is cut off";
        // Only a group box caption's width is compared, never its height.
        if (spec.kind != ControlKind::GroupBox) {
            EXPECT_LE(extent.cy, r.bottom - r.top) << spec.name << " is cut off";
        }
    }
}

// Chooses the menu item, pumps messages briefly so the window can appear, then looks up the open
// window; null when the item cannot be chosen.
CodeSettingsDialog* OpenCodeSettings(const RunningApp& session) {
    if (!ChooseMenuItem(session.Main(), "代码设置")) {
        return nullptr;
    }
    PumpFor(20);
    return CodeSettingsDialog::Find();
}

PluginSettingsDialog* OpenPluginSettings(const RunningApp& session) {
    if (!ChooseMenuItem(session.Main(), "大漠配置")) {
        return nullptr;
    }
    PumpFor(20);
    return PluginSettingsDialog::Find();
}

void Close(HWND window) {
    // SendMessageW waits for the close handling, and the pump afterwards lets the remaining
    // teardown messages run.
    SendMessageW(window, WM_CLOSE, 0, 0);
    PumpFor(20);
}

// A settings file with members the program does not know: an extra section,
// extra keys in two sections, and a section in an order of its own.
const std::string kFileWithExtras =
    "{\"易语言\":{\"是否有返回值\":\"假\",\"返回名称\":\"局_返回\",\"对象名称\":\"dm\",\"返回X\":\"intX\","
    "\"返回Y\":\"intY\",\"注释\":\"保留\"},"
    "\"按键\":{\"是否有返回值\":\"真\",\"返回名称\":\"dm_ret\",\"对象名称\":\"dm\",\"返回X\":\"intX\","
    "\"返回Y\":\"intY\"},"
    "\"乐玩\":{\"返回Y\":\"intY\",\"是否有返回值\":\"真\",\"返回名称\":\"局_返回\",\"对象名称\":\"乐玩\","
    "\"找到点击\":\"真\",\"返回X\":\"intX\",\"备注\":\"x\"},"
    "\"其它\":{\"键\":\"值\",\"数\":[1,2]},"
    "\"大漠\":{\"dm\":\"https://a.example/dm.dll\",\"dmreg\":\"https://a.example/"
    "dmreg.dll\",\"镜像\":\"m\"}}";

}  // namespace

// Needs a fresh session, so the boxes show the default file's values; 510 by 333 is the outer size
// including the frame.
TEST(CodeSettingsWindow, ShowsTheDefaultsAfterAFirstStart) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->Hwnd();

    EXPECT_EQ(TextOf(window), "代码生成设置");
    SIZE size = OuterSize(window);
    EXPECT_EQ(size.cx, 510);
    EXPECT_EQ(size.cy, 333);
    // Non-modal, owned by the main window, which stays usable.
    EXPECT_EQ(GetWindow(window, GW_OWNER), session.Main());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowEnabled(session.Main()));

    struct Box {
        const char* name;
        const char* text;
    };
    // One entry per edit: the three object names, then the three return names, the X boxes and the
    // Y boxes.
    const Box boxes[] = {
        {kYiyuyanObjectEdit, "dm"},      {kAnjianObjectEdit, "dm"},     {kLewanObjectEdit, "乐玩"},
        {kYiyuyanReturnEdit, "局_返回"}, {kAnjianReturnEdit, "dm_ret"}, {kLewanReturnEdit, "局_返回"},
        {kYiyuyanReturnXEdit, "intX"},   {kAnjianReturnXEdit, "intX"},  {kLewanReturnXEdit, "intX"},
        {kYiyuyanReturnYEdit, "intY"},   {kAnjianReturnYEdit, "intY"},  {kLewanReturnYEdit, "intY"},
    };
    for (const Box& box : boxes) {
        EXPECT_EQ(TextOf(dialog->Control(box.name)), box.text) << box.name;
    }
    EXPECT_FALSE(IsChecked(dialog->Control(kYiyuyanReturnCheck)));
    EXPECT_TRUE(IsChecked(dialog->Control(kAnjianReturnCheck)));
    EXPECT_TRUE(IsChecked(dialog->Control(kLewanReturnCheck)));
    EXPECT_TRUE(IsChecked(dialog->Control(kLewanClickCheck)));

    // Control maps a table row's name to the live child window.
    ExpectControlsFit(window, CodeSettingsControls(),
                      [&](std::string_view name) { return dialog->Control(name); });

    // Choosing the item again brings the same window forward.
    EXPECT_EQ(OpenCodeSettings(session), dialog);
}

// Only the click flag changes, and the whole file must equal the original with that one value
// replaced: the extra section, the extra keys and the third section's own key order all survive
// the save.
TEST(CodeSettingsWindow, UncheckingFindClickChangesOnlyThatMember) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    WriteFileText(SettingsFile(session), kFileWithExtras);
    // Reloads so the window fills from the file just written rather than from the defaults read at
    // start.
    LoadSettings();
    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);

    // The click toggles the check box, and the ASSERT confirms it took effect before the save.
    ClickButton(dialog->Control(kLewanClickCheck));
    ASSERT_FALSE(IsChecked(dialog->Control(kLewanClickCheck)));
    EXPECT_EQ(Save(dialog->Control(kCodeSettingsSaveButton)), "保存成功!");

    EXPECT_EQ(ReadFileText(SettingsFile(session)),
              Replaced(kFileWithExtras, "\"找到点击\":\"真\"", "\"找到点击\":\"假\""));
    // Reloaded after the save.
    EXPECT_FALSE(settings.lewan.clickWhenFound);
    // The return flag was 真 in the file and untouched, so it still reads true after the reload.
    EXPECT_TRUE(settings.lewan.hasReturn);
    // The window stays open.
    EXPECT_EQ(CodeSettingsDialog::Find(), dialog);
}

// Leading, inner and trailing spaces and an empty text are each saved without trimming, both in
// the file and in the reloaded settings.
TEST(CodeSettingsWindow, SavesTextsExactlyAsTyped) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);

    TypeText(dialog->Control(kYiyuyanReturnEdit), "  局 返回 ");
    TypeText(dialog->Control(kAnjianObjectEdit), " dm");
    TypeText(dialog->Control(kLewanReturnXEdit), "x  ");
    TypeText(dialog->Control(kLewanReturnYEdit), "");
    // Turns the first group's return flag on, since it starts unchecked in the defaults.
    ClickButton(dialog->Control(kYiyuyanReturnCheck));
    EXPECT_EQ(Save(dialog->Control(kCodeSettingsSaveButton)), "保存成功!");

    std::string file = ReadFileText(SettingsFile(session));
    EXPECT_NE(file.find("\"返回名称\":\"  局 返回 \""), std::string::npos) << file;
    EXPECT_NE(file.find("\"对象名称\":\" dm\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"返回X\":\"x  \""), std::string::npos) << file;
    EXPECT_NE(file.find("\"返回Y\":\"\""), std::string::npos) << file;
    EXPECT_EQ(settings.yiyuyan.returnName, "  局 返回 ");
    EXPECT_TRUE(settings.yiyuyan.hasReturn);
    EXPECT_EQ(settings.anjian.objectName, " dm");
    EXPECT_EQ(settings.lewan.returnX, "x  ");
    EXPECT_EQ(settings.lewan.returnY, "");
    // The untouched boxes keep their values.
    EXPECT_EQ(settings.anjian.returnName, "dm_ret");
    EXPECT_EQ(settings.lewan.objectName, "乐玩");

    // A window opened later shows what was saved.
    Close(dialog->Hwnd());
    dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog->Control(kYiyuyanReturnEdit)), "  局 返回 ");
    EXPECT_TRUE(IsChecked(dialog->Control(kYiyuyanReturnCheck)));
}

// The main window keeps a copy of the chosen dialect's code settings in activeCodeSettings, so a
// save only reaches generated code once the dialect is chosen again.
TEST(CodeSettingsWindow, TheDialectChosenAgainGeneratesWithTheSavedNames) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    HWND combo = session.Control(kDialectBox);
    ASSERT_NE(combo, nullptr);
    auto chooseLewan = [&] {
        // CB_SETCURSEL sent by a program does not notify the parent, so CBN_SELCHANGE is sent by
        // hand as a user's choice would raise it.
        SendMessageW(combo, CB_SETCURSEL, 2, 0);
        SendMessageW(session.Main(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    };
    auto generate = [] {
        // A failed generation yields an empty string, which can equal neither expected line.
        return GenerateSchemeCode(activeCodeSettings, "1,2,3,4", "FFFFFF,1|2|000000", "0.9", "0")
            .value_or("");
    };
    chooseLewan();
    // Generated from the third dialect's default return name, object name, X and Y names, with the
    // click flag shown as 真.
    const std::string before =
        "局_返回 = 乐玩.图色_找色多点(1,2,3,4,\"FFFFFF\",\"1|2|000000\",0.9,0,intX,intY,0,真,0,0,0)";
    EXPECT_EQ(generate(), before);

    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog->Control(kLewanReturnEdit), "ret");
    TypeText(dialog->Control(kLewanObjectEdit), "lw");
    TypeText(dialog->Control(kLewanReturnXEdit), "x");
    TypeText(dialog->Control(kLewanReturnYEdit), "y");
    ClickButton(dialog->Control(kLewanClickCheck));
    EXPECT_EQ(Save(dialog->Control(kCodeSettingsSaveButton)), "保存成功!");

    // Code generation works from the copy taken when the dialect was chosen.
    EXPECT_EQ(generate(), before);
    chooseLewan();
    // After the dialect is chosen again every saved value appears: the new names and the click
    // flag turned to 假.
    EXPECT_EQ(generate(), "ret = lw.图色_找色多点(1,2,3,4,\"FFFFFF\",\"1|2|000000\",0.9,0,x,y,0,假,0,0,0)");
}

TEST(CodeSettingsWindow, AFailedSaveSaysSoAndKeepsTheSettings) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);
    const std::string before = ReadFileText(SettingsFile(session));

    // The settings file cannot be written: its folder is gone.
    const std::string workFolder = folders.workFolder;
    // A work folder that does not exist makes the save fail; it is restored right after so the
    // checks below read the real file.
    folders.workFolder = session.work.Path() + "missing\\";
    TypeText(dialog->Control(kYiyuyanObjectEdit), "changed");
    std::string message = Save(dialog->Control(kCodeSettingsSaveButton));
    folders.workFolder = workFolder;

    EXPECT_NE(message, "保存成功!");
    // rfind at position 0 tests that the message starts with the failure text.
    EXPECT_EQ(message.rfind("保存失败!", 0), 0u) << message;
    // The message names the file, whose path contains the missing folder's name.
    EXPECT_NE(message.find("missing"), std::string::npos) << "names the file: " << message;
    // The in-memory settings keep the old object name and the file on disk is untouched.
    EXPECT_EQ(settings.yiyuyan.objectName, "dm");
    EXPECT_EQ(ReadFileText(SettingsFile(session)), before);
}

// Unlike the code window, a save here writes the file without reloading settings, so a reopened
// window still shows the addresses loaded at start.
TEST(PluginSettingsWindow, SavesTheAddressesAndShowsTheStartUpOnesWhenReopened) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    WriteFileText(SettingsFile(session), kFileWithExtras);
    LoadSettings();  // as if this file had been there at start

    PluginSettingsDialog* dialog = OpenPluginSettings(session);
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->Hwnd();
    EXPECT_EQ(TextOf(window), "大漠设置");
    SIZE size = OuterSize(window);
    EXPECT_EQ(size.cx, 342);
    EXPECT_EQ(size.cy, 170);
    EXPECT_EQ(GetWindow(window, GW_OWNER), session.Main());
    EXPECT_TRUE(IsWindowEnabled(session.Main()));
    ExpectControlsFit(window, PluginSettingsControls(),
                      [&](std::string_view name) { return dialog->Control(name); });

    EXPECT_EQ(TextOf(dialog->Control(kDmUrlBox)), "https://a.example/dm.dll");
    EXPECT_EQ(TextOf(dialog->Control(kDmregUrlBox)), "https://a.example/dmreg.dll");
    // Spaces at both ends and an empty address are written unchanged.
    TypeText(dialog->Control(kDmUrlBox), " http://b.example/dm.dll ");
    TypeText(dialog->Control(kDmregUrlBox), "");
    EXPECT_EQ(Save(dialog->Control(kPluginSettingsSaveButton)), "保存成功!");

    // Only the two addresses change; the section's other key and every
    // other member stay.
    std::string expected = Replaced(kFileWithExtras, "\"dm\":\"https://a.example/dm.dll\"",
                                    "\"dm\":\" http://b.example/dm.dll \"");
    expected = Replaced(expected, "\"dmreg\":\"https://a.example/dmreg.dll\"", "\"dmreg\":\"\"");
    EXPECT_EQ(ReadFileText(SettingsFile(session)), expected);
    // No reload: this run keeps the addresses it started with.
    EXPECT_EQ(settings.damo.dmUrl, "https://a.example/dm.dll");
    EXPECT_EQ(PluginSettingsDialog::Find(), dialog);

    Close(window);
    // Confirms the window is really gone so the next open creates a new one.
    ASSERT_EQ(PluginSettingsDialog::Find(), nullptr);
    dialog = OpenPluginSettings(session);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog->Control(kDmUrlBox)), "https://a.example/dm.dll");
    EXPECT_EQ(TextOf(dialog->Control(kDmregUrlBox)), "https://a.example/dmreg.dll");

    // The next start reads the saved ones.
    LoadSettings();
    EXPECT_EQ(settings.damo.dmUrl, " http://b.example/dm.dll ");
    EXPECT_EQ(settings.damo.dmregUrl, "");
}

// Same failure path as the code window: the message starts with the failure text and the file
// stays as it was.
TEST(PluginSettingsWindow, AFailedSaveSaysSo) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    PluginSettingsDialog* dialog = OpenPluginSettings(session);
    ASSERT_NE(dialog, nullptr);
    const std::string before = ReadFileText(SettingsFile(session));

    const std::string workFolder = folders.workFolder;
    folders.workFolder = session.work.Path() + "missing\\";
    TypeText(dialog->Control(kDmUrlBox), "http://c.example/dm.dll");
    std::string message = Save(dialog->Control(kPluginSettingsSaveButton));
    folders.workFolder = workFolder;

    EXPECT_NE(message, "保存成功!");
    EXPECT_EQ(message.rfind("保存失败!", 0), 0u) << message;
    EXPECT_EQ(ReadFileText(SettingsFile(session)), before);
}

namespace {

// Gives the window the keyboard, as a click on its caption does.
void Activate(HWND window) {
    SetForegroundWindow(window);
    // Waits until the window is foreground or the time limit passes, then pumps a little longer so
    // focus can settle in a child.
    PumpUntil([window] { return GetForegroundWindow() == window; }, 2000);
    PumpFor(50);
}

// Tab visits every control of the window that takes the keyboard, once each,
// and comes back to the first; Shift+Tab goes back one at a time.
void ExpectTabCyclesThrough(HWND window, size_t controls) {
    // controls is the number of focusable controls expected, and controls - 1 Tab presses visit
    // all but the starting one.
    HWND first = GetFocus();
    ASSERT_TRUE(first != nullptr && IsChild(window, first)) << "the window gives its focus to a control";
    std::vector<HWND> visited{first};
    for (size_t i = 1; i < controls; ++i) {
        SendKeyPress(VK_TAB);
        visited.push_back(GetFocus());
    }
    // Each visited control must be a child of the window and differ from every earlier one.
    for (size_t i = 1; i < visited.size(); ++i) {
        EXPECT_TRUE(IsChild(window, visited[i])) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(visited[i], visited[j]) << i << " is visited twice";
    }
    // One more Tab wraps to the first control; Shift+Tab from there reaches the last, then the one
    // before it.
    SendKeyPress(VK_TAB);
    EXPECT_EQ(GetFocus(), first);
    SendKeyPress(VK_TAB, true);
    EXPECT_EQ(GetFocus(), visited.back());
    SendKeyPress(VK_TAB, true);
    EXPECT_EQ(GetFocus(), visited[visited.size() - 2]);
}

// Presses a key that shows a message box and returns the box's text.
std::string PressForMessage(WORD key) {
    // The watcher is set up before the key press so the message box it raises is caught.
    MessageBoxWatcher watcher;
    SendKeyPress(key);
    return watcher.Text();
}

}  // namespace

// Enter from inside an edit saves and leaves the window open, and Esc closes it; Activate is
// called again after the message box so the key reaches this window.
TEST(CodeSettingsWindow, KeyboardMovesBetweenControlsSavesWithEnterAndClosesWithEsc) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->Hwnd();
    Activate(window);
    // Twelve boxes, four check boxes and the save button.
    ExpectTabCyclesThrough(window, 17);

    // Focus is placed in an edit so Enter is pressed from a text box rather than on the save
    // button.
    SetFocus(dialog->Control(kAnjianReturnXEdit));
    TypeText(dialog->Control(kAnjianReturnXEdit), "按键X");
    EXPECT_EQ(PressForMessage(VK_RETURN), "保存成功!");
    EXPECT_EQ(settings.anjian.returnX, "按键X");
    EXPECT_NE(ReadFileText(SettingsFile(session)).find("\"返回X\":\"按键X\""), std::string::npos);
    EXPECT_EQ(CodeSettingsDialog::Find(), dialog) << "the window stays open after a save";

    Activate(window);
    SendKeyPress(VK_ESCAPE);
    EXPECT_EQ(CodeSettingsDialog::Find(), nullptr);
}

TEST(PluginSettingsWindow, KeyboardMovesBetweenControlsSavesWithEnterAndClosesWithEsc) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    PluginSettingsDialog* dialog = OpenPluginSettings(session);
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->Hwnd();
    Activate(window);
    // The first address box holds the focus when the window opens.
    EXPECT_EQ(GetFocus(), dialog->Control(kDmUrlBox));
    // Two address boxes and the save button.
    ExpectTabCyclesThrough(window, 3);

    SetFocus(dialog->Control(kDmregUrlBox));
    TypeText(dialog->Control(kDmregUrlBox), "http://k.example/dmreg.dll");
    EXPECT_EQ(PressForMessage(VK_RETURN), "保存成功!");
    EXPECT_NE(ReadFileText(SettingsFile(session)).find("\"dmreg\":\"http://k.example/dmreg.dll\""),
              std::string::npos);

    Activate(window);
    SendKeyPress(VK_ESCAPE);
    EXPECT_EQ(PluginSettingsDialog::Find(), nullptr);
}

// Stored values a box cannot display are written back byte for byte while the box is left alone,
// even across two saves from one window; only a box that is typed into changes.
TEST(CodeSettingsWindow, BoxesLeftAsTheyWereAreWrittenBackExactly) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    // Values a box cannot show as they are: bytes that are not UTF-8 and
    // lone surrogates.
    std::string file = ReadFileText(SettingsFile(session));
    file = Replaced(file, "\"返回X\":\"intX\"", "\"返回X\":\"x\xFF\xFE\"");
    // The file text holds JSON escape sequences, and the save must reproduce them exactly as
    // written.
    file = Replaced(file, "\"返回名称\":\"dm_ret\"", "\"返回名称\":\"\\ud800r\\udfff\"");
    WriteFileText(SettingsFile(session), file);
    LoadSettings();

    CodeSettingsDialog* dialog = OpenCodeSettings(session);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Save(dialog->Control(kCodeSettingsSaveButton)), "保存成功!");
    // The whole file is compared, so every byte the save writes must match the edited file.
    EXPECT_EQ(ReadFileText(SettingsFile(session)), file);
    // Saved again from the same window, still unchanged.
    EXPECT_EQ(Save(dialog->Control(kCodeSettingsSaveButton)), "保存成功!");
    EXPECT_EQ(ReadFileText(SettingsFile(session)), file);

    // A box the author changes is saved as typed.
    TypeText(dialog->Control(kYiyuyanReturnXEdit), "新X");
    EXPECT_EQ(Save(dialog->Control(kCodeSettingsSaveButton)), "保存成功!");
    EXPECT_EQ(ReadFileText(SettingsFile(session)),
              Replaced(file, "\"返回X\":\"x\xFF\xFE\"", "\"返回X\":\"新X\""));
}

// Same round trip for the plugin window; Replaced changes the first match, which ends the first
// address, since the second address ends in another file name.
TEST(PluginSettingsWindow, BoxesLeftAsTheyWereAreWrittenBackExactly) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    std::string file = ReadFileText(SettingsFile(session));
    file = Replaced(file, "/dm.dll\"", "/dm\xC0.dll\\udc01\"");
    WriteFileText(SettingsFile(session), file);
    LoadSettings();

    PluginSettingsDialog* dialog = OpenPluginSettings(session);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Save(dialog->Control(kPluginSettingsSaveButton)), "保存成功!");
    EXPECT_EQ(ReadFileText(SettingsFile(session)), file);
}
