/*
 * Drives the running application through its windows to test code templates. RunningApp starts the
 * app, controls are found by name, and helpers choose dialect items, click buttons and read the
 * clipboard the way a user's actions would. The tests build one search row, then check that the
 * chosen dialect or language decides the lines copied from both the row and the picture page. They
 * also check that the template window saves only templates without errors, says when the language
 * in use goes away, and fits and resizes within the monitor's work area.
 */
#include "colour/colour_layout.h"
#include "imagesearch/image_layout.h"
#include "templates/template_window_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "colour/code_gen.h"
#include "colour/colour_page_win.h"
#include "platform/file_io.h"
#include "platform/text_win.h"
#include "templates/code_templates.h"
#include "templates/template_window_layout.h"
#include "tests/support/gui_win.h"
#include "tests/support/window_size_win.h"

namespace {

// Each item is read into a fixed buffer of 128 wide characters, terminator included, so item texts
// are expected to fit in it.
std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(ToUtf8(text));
    }
    return items;
}

// Replaces an edit box's text as typing over a selection does (a multi-line
// box reports no change for a text set by WM_SETTEXT).
void TypeOver(HWND edit, const std::string& text) {
    // A selection from 0 to -1 covers all the text. EM_REPLACESEL with TRUE makes the replacement
    // undoable and raises the change notification that the window reacts to.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

class CodeTemplates : public ::testing::Test {
protected:
    // Every test needs the app's main window, and an assertion in SetUp stops the test before
    // anything runs without one.
    void SetUp() override { ASSERT_TRUE(session_.Started()); }

    HWND Control(const char* name) const { return session_.Control(name); }

    // Chooses an item of a dialect box as the author does.
    void Choose(const char* box, int index) {
        HWND combo = Control(box);
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        // CB_SETCURSEL alone sends no notification, so the parent gets the CBN_SELCHANGE
        // WM_COMMAND directly, as it would for a pick made by the user.
        SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }

    // Row 1 with a range and two points (FF0000, then 00FF00 at 5|-3).
    void MakeRow() {
        // The second point at (15, 7) against the first at (10, 10) gives the offset 5|-3 seen in
        // the expected lines.
        ClickButton(Control(kNewButton));
        currentRow = 1;
        SetCurrentRowRange(SearchRange{0, 0, 800, 600});
        std::string colour = "0000FF";
        AddPointToCurrentRow(ColourPoint{10, 10}, colour);
        colour = "00FF00";
        AddPointToCurrentRow(ColourPoint{15, 7}, colour);
    }

    std::string CopyRow() {
        // The clipboard gets "stale" first, so a copy that writes nothing returns "stale" and not
        // text left over from an earlier step.
        SetClipboardText(session_.Main(), "stale");
        ClickButton(RowButtons(RowAction::Copy)[0]);
        return GetClipboardText(session_.Main());
    }

    HWND OpenWindow() {
        EXPECT_TRUE(ChooseMenuItem(session_.Main(), "代码模板…"));
        HWND window = FindTemplateWindow();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // ControlIdOf takes a list of tables, so the template window's single table is wrapped in a
    // one-element vector before its id is looked up among the window's children.
    static HWND In(HWND window, const char* name) {
        return GetDlgItem(window, ControlIdOf(std::vector<ControlTable>{TemplateWindowControls()}, name));
    }

    std::string TemplatesFile() const { return session_.data.Path() + kTemplatesFileName; }

    RunningApp session_;
};

// Both dialect boxes hold the same six items, so an index such as 3 means the same entry in either
// box.
TEST_F(CodeTemplates, DialectBoxesListTheDialectsThenTheLanguages) {
    const std::vector<std::string> expected = {
        "易语言", "按键", "乐玩", kPythonLanguage, kPythonWaitLanguage, kAutoHotkeyLanguage};
    EXPECT_EQ(ComboItems(Control(kDialectBox)), expected);
    EXPECT_EQ(ComboItems(Control(kPictureDialectBox)), expected);
}

TEST_F(CodeTemplates, ALanguageChosenInEitherBoxWritesTheLinesOfBothPages) {
    // Sets the 按键 dialect's names: return variable dm_ret, object dm, and coordinates intX and
    // intY. The third case's expected lines show these names.
    settings.anjian = {"按键", "dm_ret", true, "dm", "intX", "intY"};
    MakeRow();
    SetWindowTextUtf8(Control(kPictureNameEdit), "确定 按钮");
    SetWindowTextUtf8(Control(kPictureDeltaEdit), "101010");
    SetWindowTextUtf8(Control(kPictureSimilarityEdit), "0.9");
    SetWindowTextUtf8(Control(kPictureDirectionEdit), "0");
    const struct {
        const char* box;
        int item;
        const char* rowLine;
        const char* pictureLine;
    } cases[] = {
        {kDialectBox, 3, "ret, x, y = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0)",
         "ret, x, y = dm.FindPic(0,0,800,600,\"确定 按钮.bmp\",\"101010\",0.9,0)"},
        {kPictureDialectBox, 5,
         "ret := dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,&x,&y)",
         "ret := dm.FindPic(0,0,800,600,\"确定 按钮.bmp\",\"101010\",0.9,0,&x,&y)"},
        // The dialects' own lines, byte for byte, after a language.
        {kDialectBox, 1, "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)",
         "dm_ret = dm.FindPic(0,0,800,600,\"确定 按钮.bmp\",\"101010\",0.9,0,intX,intY)"},
    };
    // Each case chooses a language in one box, then checks both the row's Copy line and the
    // picture page's code button, which shows that the choice reaches both pages. Item 3 is the
    // Python language, item 5 is AutoHotkey and item 1 is the 按键 dialect.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowLine);
        Choose(c.box, c.item);
        EXPECT_EQ(CopyRow(), c.rowLine);
        EXPECT_EQ(TextOf(Control(kResultBox)), "代码已复制到剪辑版");
        // The clipboard is reset so that the picture line can only have come from the code button,
        // not from the row copy just before it.
        SetClipboardText(session_.Main(), "stale");
        ClickButton(Control(kCodeButton));
        EXPECT_EQ(GetClipboardText(session_.Main()), c.pictureLine);
    }
    // Several lines reach the clipboard with CR LF between them.
    Choose(kDialectBox, 4);
    // Item 4 is the waiting Python form, whose template spans several lines, including the
    // deadline loop and the MoveTo call.
    const std::string wait = CopyRow();
    EXPECT_EQ(wait.rfind("import time\r\ndeadline = time.time() + 10\r\nwhile True:\r\n    ret, x, y = ", 0),
              0u)
        << wait;
    EXPECT_NE(wait.find("\r\n        dm.MoveTo(x + 2, y + -2)\r\n"), std::string::npos) << wait;
    // Every LF in the copied text must directly follow a CR.
    for (size_t at = wait.find('\n'); at != std::string::npos; at = wait.find('\n', at + 1)) {
        EXPECT_EQ(wait[at - 1], '\r') << at;
    }
}

// A new language starts with empty templates; a line it cannot write is a
// message, never an empty clipboard reported as copied.
TEST_F(CodeTemplates, ALanguageWithAnEmptyTemplateCopiesNothingAndSaysSo) {
    MakeRow();
    SetWindowTextUtf8(Control(kPictureNameEdit), "确定 按钮");
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ClickButton(In(window, kNewLanguageButton));
    {
        MessageBoxWatcher watcher;
        ClickButton(In(window, kSaveTemplatesButton));
        EXPECT_FALSE(watcher.Seen()) << watcher.Text();
    }
    SendMessageW(window, WM_CLOSE, 0, 0);
    // The new language is added at the end of the box under the name 新语言1, so its index is the
    // item count minus one.
    const int newLanguage = static_cast<int>(ComboItems(Control(kDialectBox)).size()) - 1;
    ASSERT_EQ(ComboItems(Control(kDialectBox))[newLanguage], "新语言1");
    Choose(kDialectBox, newLanguage);
    // Both ways of copying are tried. Each one must show the empty-template message and leave the
    // seeded clipboard and the cleared result box as they were.
    for (HWND button : {RowButtons(RowAction::Copy)[0], Control(kCodeButton)}) {
        SetClipboardText(session_.Main(), "stale");
        SetWindowTextUtf8(Control(kResultBox), "");
        MessageBoxWatcher watcher;
        ClickButton(button);
        EXPECT_NE(watcher.Text().find("模板是空的"), std::string::npos) << watcher.Text();
        EXPECT_EQ(GetClipboardText(session_.Main()), "stale");
        EXPECT_NE(TextOf(Control(kResultBox)), "代码已复制到剪辑版");
    }
}

// Deleting the language a dialect box shows switches the box to 易语言, and
// the author is told; deleting another one says nothing.
TEST_F(CodeTemplates, DeletingTheLanguageInUseSaysSo) {
    MakeRow();
    // Index 3 is the first language, and the copied row confirms it is in use before the window
    // opens.
    Choose(kDialectBox, 3);  // the first language
    ASSERT_EQ(CopyRow().rfind("ret, x, y = dm.FindMultiColor(", 0), 0u);
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    HWND grid = In(window, kLanguageGrid);
    // Selects and focuses one row of the language list, as a click would, so that the delete
    // button acts on that row.
    const auto select = [&](int item) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(grid, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
    };
    // Another language first: nothing to say.
    select(2);
    ClickButton(In(window, kDeleteLanguageButton));
    {
        MessageBoxWatcher watcher;
        ClickButton(In(window, kSaveTemplatesButton));
        EXPECT_FALSE(watcher.Seen()) << watcher.Text();
    }
    EXPECT_EQ(TextOf(Control(kDialectBox)), kPythonLanguage);
    // Row 0 is the language the dialect box shows, so deleting it and saving moves the box back to
    // 易语言 and says so in a message.
    select(0);
    ClickButton(In(window, kDeleteLanguageButton));
    {
        MessageBoxWatcher watcher;
        ClickButton(In(window, kSaveTemplatesButton));
        EXPECT_EQ(watcher.Text(),
                  std::string("语言“") + kPythonLanguage +
                      "”已删除或改名，代码框改选了易语言，“复制”和“生成代码”现在写易语言的代码。");
    }
    EXPECT_EQ(TextOf(Control(kDialectBox)), "易语言");
    SendMessageW(window, WM_CLOSE, 0, 0);
    // With 易语言 chosen, the row no longer gives the Python form, whose lines begin with "ret, x,
    // y".
    EXPECT_EQ(CopyRow().find("ret, x, y"), std::string::npos);
}

TEST_F(CodeTemplates, TheWindowRefusesABrokenTemplateAndKeepsTheFile) {
    MakeRow();
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The first language is shown, with the line the current row gives.
    EXPECT_EQ(TextOf(In(window, kLanguageNameEdit)), kPythonLanguage);
    EXPECT_NE(TextOf(In(window, kPreviewEdit))
                  .find("ret, x, y = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0)"),
              std::string::npos);

    // A good change is saved and reaches the dialect boxes' lines.
    TypeOver(In(window, kReturnXEdit), "px");
    {
        MessageBoxWatcher watcher;
        ClickButton(In(window, kSaveTemplatesButton));
        EXPECT_FALSE(watcher.Seen()) << watcher.Text();
    }
    // The saved file is kept as the reference that each refused save below must leave unchanged,
    // byte for byte.
    const std::optional<std::string> saved = ReadWholeFile(TemplatesFile());
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"px\""), std::string::npos);
    Choose(kDialectBox, 3);
    // The new return-x name from the template now appears in the copied line as "ret, px, y".
    EXPECT_EQ(CopyRow(), "ret, px, y = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0)");

    const struct {
        const char* edit;
        const char* text;
        const char* message;
    } broken[] = {
        {kMultiPointTemplateEdit, "{R} = {O}.Find({RANG})", "第1行第16列：未知的占位符{RANG}"},
        {kPictureTemplateEdit, "x = 1\r\n{O}.FindPic({RANGE", "第2行第13列：大括号没有闭合"},
        {kLanguageNameEdit, "按键", "与自带的方言重名"},
    };
    // In each case the error label marks the fault while typing, saving shows a message and writes
    // nothing, and focus moves to the faulty edit. The old text is then typed back so the next
    // case starts from a valid template.
    for (const auto& b : broken) {
        SCOPED_TRACE(b.text);
        const std::string before = TextOf(In(window, b.edit));
        TypeOver(In(window, b.edit), b.text);
        // Marked before saving.
        EXPECT_NE(TextOf(In(window, kTemplateErrorLabel)).find(b.message), std::string::npos)
            << TextOf(In(window, kTemplateErrorLabel));
        MessageBoxWatcher watcher;
        ClickButton(In(window, kSaveTemplatesButton));
        const std::string shown = watcher.Text();
        EXPECT_NE(shown.find("模板有错误，没有保存"), std::string::npos) << shown;
        EXPECT_NE(shown.find(b.message), std::string::npos) << shown;
        EXPECT_EQ(ReadWholeFile(TemplatesFile()), saved);
        EXPECT_EQ(GetFocus(), In(window, b.edit));
        TypeOver(In(window, b.edit), before);
    }
    // Once every text is restored, the error label holds no line-and-column message, whose form
    // begins with 第.
    EXPECT_EQ(TextOf(In(window, kTemplateErrorLabel)).find("第"), std::string::npos);
    // The lines in use did not change either.
    EXPECT_EQ(CopyRow(), "ret, px, y = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0)");
}

TEST_F(CodeTemplates, TheWindowOpensOnTheWorkAreaAndItsBoxesFollowItsSize) {
    HWND window = OpenWindow();
    ASSERT_NE(window, nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Uses the work area of the monitor nearest the main window, the same area the window must
    // open inside.
    GetMonitorInfoW(MonitorFromWindow(session_.Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_GE(outer.left, monitor.rcWork.left);
    EXPECT_GE(outer.top, monitor.rcWork.top);
    EXPECT_LE(outer.right, monitor.rcWork.right);
    EXPECT_LE(outer.bottom, monitor.rcWork.bottom);
    // WS_THICKFRAME gives the resizable border that the resizing steps below depend on.
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME);

    auto widthOf = [](HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        return r.right - r.left;
    };
    auto bottomOf = [](HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        return r.bottom;
    };
    const int templateWidth = widthOf(In(window, kMultiPointTemplateEdit));
    // Shrinking the outer window by 40 × 30 must narrow the multi-point template box by the same
    // 40, because that box takes all of the extra width.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left - 40, outer.bottom - outer.top - 30,
                 SWP_NOMOVE | SWP_NOZORDER);
    // Lets the resize messages be handled before the controls are measured.
    PumpFor(50);
    EXPECT_EQ(widthOf(In(window, kMultiPointTemplateEdit)), templateWidth - 40);
    // The buttons stay at the bottom, inside the client area.
    RECT client;
    GetClientRect(window, &client);
    // Maps the client rectangle's two corners to screen coordinates, the same coordinates
    // GetWindowRect reports.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_LE(bottomOf(In(window, kSaveTemplatesButton)), client.bottom);
    // The save button must be within 40 pixels of the bottom edge, so it followed the shrink and
    // did not stay where it was.
    EXPECT_GT(bottomOf(In(window, kSaveTemplatesButton)), client.bottom - 40);

    // Not smaller than its smallest client area.
    MINMAXINFO limits{};
    // The minimum client size is grown by the overlapped-window frame into an outer size, and the
    // window's minimum track size must be at least that size.
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT smallest{0, 0, kTemplateMinClientWidth, kTemplateMinClientHeight};
    AdjustWindowRectEx(&smallest, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_GE(limits.ptMinTrackSize.x, smallest.right - smallest.left);
    EXPECT_GE(limits.ptMinTrackSize.y, smallest.bottom - smallest.top);
}

// At the desktop's scale, opened for a main window near the screen's right
// edge.
TEST(Scaling, TheTemplateWindowFitsTheWorkAreaAndFollowsItsSize) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(session.Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    // Puts the main window 300 pixels from the right edge of the work area, close enough that a
    // template window placed to its right would not fit.
    SetWindowPos(session.Main(), nullptr, monitor.rcWork.right - 300, monitor.rcWork.top + 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "代码模板…"));
    HWND window = FindTemplateWindow();
    ASSERT_NE(window, nullptr);
    HWND box = GetDlgItem(
        window, ControlIdOf(std::vector<ControlTable>{TemplateWindowControls()}, kMultiPointTemplateEdit));
    ExpectFitsTheWorkAreaAndFollowsItsSize(window, session.Main(), box);
    DestroyWindow(window);
}

}  // namespace
