// The library through Tessel's own windows: a row and a picture saved from
// the main window survive closing Tessel and come back through the window
// "方案库"; a line copied by a row's "复制" comes back through "粘贴代码".
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "imagesearch/image_layout.h"
#include "library/library_layout.h"
#include "library/library_win.h"
#include "platform/file_io.h"
#include "platform/picture_box_win.h"
#include "platform/window_win.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "tests/support/gui_win.h"
#include "tests/support/window_size_win.h"
#include "ui/globals.h"
#include "ui/main_seam_win.h"
#include "ui/page_names.h"

namespace {

// Answers the name box when it comes up: reads the offered name, types
// another one when asked, and presses Enter's button.
class NameBoxAnswer {
public:
    explicit NameBoxAnswer(std::string typed = {}) : typed_(std::move(typed)), thread_([this] { Run(); }) {}
    ~NameBoxAnswer() {
        stop_ = true;
        thread_.join();
    }
    std::string Offered() {
        PumpUntil([this] { return seen_.load(); }, 5000);
        return offered_;
    }

private:
    void Run() {
        for (int i = 0; i < 500 && !stop_; ++i) {
            if (HWND box = FindProcessWindow(GetCurrentProcessId(), kNameBoxClass)) {
                HWND edit = nullptr;
                HWND ok = nullptr;
                for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                    wchar_t cls[32];
                    GetClassNameW(child, cls, 32);
                    if (lstrcmpiW(cls, L"Edit") == 0) edit = child;
                    if (lstrcmpiW(cls, L"Button") == 0 && ok == nullptr) ok = child;
                }
                offered_ = GetWindowTextUtf8(edit);
                if (!typed_.empty())
                    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ToWide(typed_).c_str()));
                seen_ = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(10);
        }
    }
    std::string typed_;
    std::string offered_;
    std::atomic<bool> seen_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

HWND LibraryControl(HWND window, const char* name) {
    const int id = ControlIdOf(std::vector<ControlTable>{LibraryControls()}, name);
    return GetDlgItem(window, id);
}

void ShowPage(int index) {
    HWND tab = MainControl(kMainTab);
    SendMessageW(tab, TCM_SETCURSEL, index, 0);
    NMHDR header{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(MainHwnd(), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// A row with a range and three points, made as the overlay makes it.
void MakeRow() {
    ClickButton(MainControl(kNewButton));
    SetCurrentRowRange(SearchRange{12, 34, 560, 780});
    std::string first = "0000FF";
    AddPointToCurrentRow(ColourPoint{100, 200}, first);
    std::string second = "00FF00";
    AddPointToCurrentRow(ColourPoint{105, 190}, second);
    std::string third = "ABCDEF";
    AddPointToCurrentRow(ColourPoint{90, 230}, third);
    SetMainControlText(kSimilarityEdit, "0.85");
    SetMainControlText(kDirectionEdit, "2");
    // The row indicator's timer takes the new row before anything is shown.
    PumpFor(300);
}

// Opens the window "方案库", filters it by `name` and loads the first entry.
void LoadThroughWindow(const std::string& name) {
    ASSERT_TRUE(ChooseMenuItem(MainHwnd(), "打开方案库"));
    HWND window = FindThreadWindow(kLibraryWindowClass);
    ASSERT_NE(window, nullptr);
    TypeText(LibraryControl(window, kLibraryFilterEdit), name);
    PumpFor(50);
    HWND grid = LibraryControl(window, kLibraryGrid);
    EXPECT_EQ(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 1);
    ClickButton(LibraryControl(window, kLibraryLoadButton));
    DestroyWindow(window);
}

std::vector<uint8_t> SmallBitmap() {
    std::vector<uint32_t> pixels(6 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x102030u * static_cast<uint32_t>(i + 1);
    return WriteBitmap24(PixelView{pixels.data(), 6, 4, 6}, SearchRect{0, 0, 5, 3});
}

TEST(LibraryWindow, ARowSurvivesARestartThroughTheLibrary) {
    TempFolder appData;
    ColourScheme saved;
    {
        RunningApp session(appData.Path());
        ASSERT_TRUE(session.Started());
        MakeRow();
        saved = schemeTable.rows[0];
        NameBoxAnswer answer;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        EXPECT_EQ(answer.Offered(), "方案1");
        EXPECT_EQ(MainControlText(kResultBox), "已保存到方案库：方案1");
    }
    RunningApp again(appData.Path());
    ASSERT_TRUE(again.Started());
    // The row was also kept at close, under the group's name.
    ASSERT_NE(FindEntry(schemeLibrary, "上次关闭时 1"), nullptr);
    EXPECT_EQ(FindEntry(schemeLibrary, "上次关闭时 1")->group, kLastClosedGroup);
    LoadThroughWindow("方案1");
    ASSERT_EQ(schemeTable.rows.size(), 1u);
    EXPECT_EQ(schemeTable.rows[0].rangeText, saved.rangeText);
    EXPECT_EQ(schemeTable.rows[0].colourList, saved.colourList);
    EXPECT_EQ(schemeTable.rows[0].firstPoint.x, saved.firstPoint.x);
    EXPECT_EQ(schemeTable.rows[0].firstPoint.y, saved.firstPoint.y);
    EXPECT_EQ(MainControlText(kSimilarityEdit), "0.85");
    EXPECT_EQ(MainControlText(kDirectionEdit), "2");
    EXPECT_EQ(MainControlText(kRangeLeftEdit), "12");
}

TEST(LibraryWindow, APictureSurvivesARestartThroughTheLibrary) {
    TempFolder appData;
    const std::vector<uint8_t> bitmap = SmallBitmap();
    {
        RunningApp session(appData.Path());
        ASSERT_TRUE(session.Started());
        ShowPage(1);
        SetPictureBytes(MainControl(kPictureBox), bitmap);
        SetMainControlText(kRangeLeftEdit, "1");
        SetMainControlText(kRangeTopEdit, "2");
        SetMainControlText(kRangeRightEdit, "300");
        SetMainControlText(kRangeBottomEdit, "400");
        SetMainControlText(kPictureNameEdit, "确定按钮");
        SetMainControlText(kPictureDeltaEdit, "202020");
        SetMainControlText(kPictureSimilarityEdit, "0.8");
        SetMainControlText(kPictureDirectionEdit, "1");
        NameBoxAnswer answer;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        EXPECT_EQ(answer.Offered(), "确定按钮");
    }
    RunningApp again(appData.Path());
    ASSERT_TRUE(again.Started());
    EXPECT_TRUE(GetPictureBytes(MainControl(kPictureBox)).empty());
    LoadThroughWindow("确定");
    EXPECT_EQ(GetPictureBytes(MainControl(kPictureBox)), bitmap);
    EXPECT_EQ(MainControlText(kRangeLeftEdit), "1");
    EXPECT_EQ(MainControlText(kRangeBottomEdit), "400");
    EXPECT_EQ(MainControlText(kPictureNameEdit), "确定按钮");
    EXPECT_EQ(MainControlText(kPictureDeltaEdit), "202020");
    EXPECT_EQ(MainControlText(kPictureSimilarityEdit), "0.8");
    EXPECT_EQ(MainControlText(kPictureDirectionEdit), "1");
    EXPECT_EQ(SendMessageW(MainControl(kMainTab), TCM_GETCURSEL, 0, 0), 1);
    // The picture lies in the folder beside the library, under its name.
    const std::string file = PictureFolderOf(schemeLibrary.path) + "确定按钮.bmp";
    EXPECT_EQ(ReadFileText(file), std::string(bitmap.begin(), bitmap.end()));
}

TEST(LibraryWindow, PastingALineCopiedByARowMakesTheSameRow) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MakeRow();
    ASSERT_EQ(RowButtons(RowAction::Copy).size(), 1u);
    ClickButton(RowButtons(RowAction::Copy)[0]);
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "粘贴代码"));
    ASSERT_EQ(schemeTable.rows.size(), 2u);
    EXPECT_EQ(schemeTable.rows[1].rangeText, schemeTable.rows[0].rangeText);
    EXPECT_EQ(schemeTable.rows[1].colourList, schemeTable.rows[0].colourList);
    EXPECT_EQ(MainControlText(kSimilarityEdit), "0.85");
    EXPECT_EQ(MainControlText(kDirectionEdit), "2");

    // A text that is no line of Tessel's: a message, and nothing changes.
    SetClipboardText(session.Main(),
                     "dm.FindMultiColor(0,0,1,1,\"FF0000\",\"\",0.9,0,x,y)\r\nMessageBox(\"hi\")");
    MessageBoxWatcher watcher;
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "粘贴代码"));
    EXPECT_EQ(watcher.Text(), "第2行不是 Tessel 生成的找色或找图代码，未做任何改动。");
    EXPECT_EQ(schemeTable.rows.size(), 2u);
}

// Each row keeps the similarity and direction it was loaded, pasted or typed
// with: a row's "复制" writes its own, the boxes show the current row's, and
// the rows kept at close keep theirs.
TEST(LibraryWindow, RowsKeepTheirOwnSimilarityAndDirection) {
    TempFolder appData;
    RunningApp session(appData.Path());
    ASSERT_TRUE(session.Started());
    const auto entry = [](const char* name, const char* similarity, const char* direction) {
        LibraryEntry made;
        made.name = name;
        made.range = "0,0,800,600";
        made.colours = "FF0000,5|-3|00FF00";
        made.similarity = similarity;
        made.direction = direction;
        return made;
    };
    const auto copyOfRow = [&](size_t row) {
        SetClipboardText(session.Main(), "stale");
        ClickButton(RowButtons(RowAction::Copy)[row - 1]);
        return GetClipboardText(session.Main());
    };
    ASSERT_TRUE(LoadEntry(session.Main(), entry("方案1", "0.8", "1")));
    ASSERT_TRUE(LoadEntry(session.Main(), entry("方案2", "0.9", "3")));
    EXPECT_EQ(MainControlText(kSimilarityEdit), "0.9");
    EXPECT_NE(copyOfRow(1).find("\",0.8,1,"), std::string::npos) << GetClipboardText(session.Main());
    // Row 1 is current now, and the boxes say what it holds.
    EXPECT_EQ(MainControlText(kSimilarityEdit), "0.8");
    EXPECT_EQ(MainControlText(kDirectionEdit), "1");
    EXPECT_NE(copyOfRow(2).find("\",0.9,3,"), std::string::npos) << GetClipboardText(session.Main());

    // Pasted lines keep theirs.
    SetClipboardText(session.Main(),
                     "dm.FindMultiColor(1,2,3,4,\"FF0000\",\"\",0.71,1,intX,intY)\r\n"
                     "dm.FindMultiColor(1,2,3,4,\"00FF00\",\"\",0.72,3,intX,intY)");
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "粘贴代码"));
    ASSERT_EQ(schemeTable.rows.size(), 4u);
    EXPECT_NE(copyOfRow(3).find(",0.71,1,"), std::string::npos) << GetClipboardText(session.Main());
    EXPECT_NE(copyOfRow(4).find(",0.72,3,"), std::string::npos) << GetClipboardText(session.Main());

    // What the author types belongs to the current row only.
    ASSERT_TRUE(MakeRowCurrent(2));
    SetMainControlText(kSimilarityEdit, "0.66");
    SetMainControlText(kDirectionEdit, "5");
    EXPECT_NE(copyOfRow(2).find(",0.66,5,"), std::string::npos) << GetClipboardText(session.Main());
    EXPECT_NE(copyOfRow(1).find(",0.8,1,"), std::string::npos) << GetClipboardText(session.Main());

    // At close each kept row has its own.
    KeepRowsAtClose();
    const struct {
        const char* name;
        const char* similarity;
        const char* direction;
    } kept[] = {{"上次关闭时 1", "0.8", "1"},
                {"上次关闭时 2", "0.66", "5"},
                {"上次关闭时 3", "0.71", "1"},
                {"上次关闭时 4", "0.72", "3"}};
    for (const auto& k : kept) {
        SCOPED_TRACE(k.name);
        const LibraryEntry* row = FindEntry(schemeLibrary, k.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->similarity, k.similarity);
        EXPECT_EQ(row->direction, k.direction);
    }
}

TEST(LibraryWindow, KeysRenameAndDeleteAndTheListFilters) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MakeRow();
    for (const char* name : {"登录", "背包", "登录按钮"}) {
        NameBoxAnswer answer(name);
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        answer.Offered();
    }
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "打开方案库"));
    HWND window = FindThreadWindow(kLibraryWindowClass);
    ASSERT_NE(window, nullptr);
    HWND grid = LibraryControl(window, kLibraryGrid);
    EXPECT_EQ(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 3);
    TypeText(LibraryControl(window, kLibraryFilterEdit), "登录");
    PumpFor(50);
    EXPECT_EQ(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 2);

    // F2 renames the selected entry (the first shown).
    SetForegroundWindow(window);
    SetFocus(grid);
    {
        NameBoxAnswer answer("入口");
        SendKeyPress(VK_F2);
        EXPECT_EQ(answer.Offered(), "登录");
        PumpFor(50);
    }
    EXPECT_NE(FindEntry(schemeLibrary, "入口"), nullptr);
    EXPECT_EQ(FindEntry(schemeLibrary, "登录"), nullptr);
    // The filter still says "登录": one entry left in view; Delete asks first.
    EXPECT_EQ(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 1);
    SetFocus(grid);
    {
        MessageBoxWatcher no(IDNO);
        SendKeyPress(VK_DELETE);
        EXPECT_EQ(no.Text(), "要从方案库中删除“登录按钮”吗？");
    }
    EXPECT_NE(FindEntry(schemeLibrary, "登录按钮"), nullptr);
    SetFocus(grid);
    {
        MessageBoxWatcher yes(IDYES);
        SendKeyPress(VK_DELETE);
        EXPECT_FALSE(yes.Text().empty());
    }
    EXPECT_EQ(FindEntry(schemeLibrary, "登录按钮"), nullptr);
    EXPECT_EQ(OpenLibrary(schemeLibrary.path).library.entries.size(), 2u);

    // "复制全部代码": one line per entry, in the library's order.
    ClickButton(LibraryControl(window, kLibraryCopyAllButton));
    const std::string all = GetClipboardText(window);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1);
    DestroyWindow(window);
}

TEST(LibraryWindow, OpensOnTheWorkAreaAndItsPartsFollowItsSize) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "打开方案库"));
    HWND window = FindThreadWindow(kLibraryWindowClass);
    ASSERT_NE(window, nullptr);
    RECT outer;
    GetWindowRect(window, &outer);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(session.Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_TRUE(outer.left >= monitor.rcWork.left && outer.top >= monitor.rcWork.top &&
                outer.right <= monitor.rcWork.right && outer.bottom <= monitor.rcWork.bottom);

    HWND grid = LibraryControl(window, kLibraryGrid);
    const auto childRect = [window](HWND child) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const RECT bigList = childRect(grid);
    // Dragged far below its smallest size: it stops there, and the list
    // gives way while the buttons stay below it, inside the window.
    SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(50);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, kLibraryMinWidth);
    EXPECT_EQ(outer.bottom - outer.top, kLibraryMinHeight);
    RECT client;
    GetClientRect(window, &client);
    const RECT list = childRect(grid);
    const RECT button = childRect(LibraryControl(window, kLibraryCopyAllButton));
    EXPECT_LT(list.right - list.left, bigList.right - bigList.left);
    EXPECT_LT(list.bottom, button.top);
    EXPECT_LE(button.right, client.right);
    EXPECT_LE(childRect(LibraryControl(window, kLibraryStatusLabel)).bottom, client.bottom);
    EXPECT_LE(childRect(LibraryControl(window, kLibraryPreview)).right, client.right);
    // And larger again: the list takes the room.
    SetWindowPos(window, nullptr, 0, 0, kLibraryWidth + 200, kLibraryHeight + 100, SWP_NOMOVE | SWP_NOZORDER);
    PumpFor(50);
    EXPECT_GT(childRect(grid).bottom - childRect(grid).top, bigList.bottom - bigList.top);
    DestroyWindow(window);
}

TEST(LibraryWindow, ALibraryThatCannotBeWrittenGetsAMessageAndStaysWhole) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MakeRow();
    {
        NameBoxAnswer answer;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        answer.Offered();
    }
    const std::string before = ReadFileText(schemeLibrary.path);
    ASSERT_FALSE(before.empty());
    // Another program holds the file open, letting others read it only.
    HANDLE held = CreateFileW(ToWide(schemeLibrary.path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        NameBoxAnswer answer("另一个");
        MessageBoxWatcher watcher;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        EXPECT_EQ(watcher.Text().rfind("无法写入方案库，未做任何改动：", 0), 0u) << watcher.Text();
    }
    CloseHandle(held);
    EXPECT_EQ(ReadFileText(schemeLibrary.path), before);
    EXPECT_EQ(FindEntry(schemeLibrary, "另一个"), nullptr);
}

// A file of another program, or an empty one, chosen by mistake in
// "打开其他方案库…" stays as it is, and the library in use stays in use.
TEST(LibraryWindow, AChosenFileThatIsNoLibraryIsLeftAlone) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    const std::string inUse = schemeLibrary.path;
    const std::string folder = inUse.substr(0, inUse.find_last_of("\\/") + 1);
    ASSERT_TRUE(EnsureDirectoryAt(folder));
    for (const std::string& text : {std::string("{\"窗口\":{\"宽\":800}}"), std::string()}) {
        const std::string foreign = folder + "别的程序.json";
        ASSERT_TRUE(WriteWholeFileAtomic(foreign, text));
        MessageBoxWatcher watcher;
        OpenChosenLibrary(session.Main(), foreign);
        EXPECT_NE(watcher.Text().find("不是能读取的方案库"), std::string::npos) << watcher.Text();
        EXPECT_EQ(ReadWholeFile(foreign), text);
        EXPECT_EQ(schemeLibrary.path, inUse);
    }
}

// The dialogs a step of the author's work brings up, answered in order by
// a thread while the test thread is blocked in the handler: the name box
// (its offered name read, a name typed, then 确定), a message box "提示"
// (its text read, then a button), a file box (a path typed, then 确定).
class DialogSteps {
public:
    struct Step {
        enum Kind { NameBox, Message, FileBox } kind;
        std::string typed;  // NameBox: typed over the offered name; FileBox: the path
        int answer = IDOK;  // Message
    };
    explicit DialogSteps(std::vector<Step> steps) : steps_(std::move(steps)), thread_([this] { Run(); }) {}
    ~DialogSteps() {
        stop_ = true;
        thread_.join();
    }
    // What each step saw (the offered name, the message's text, the file
    // box's title), once the steps are done or the time is up.
    std::vector<std::string> Seen() {
        PumpUntil([this] { return done_.load(); }, 10000);
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    static HWND ChildOfClass(HWND parent, const wchar_t* cls) {
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[32];
            GetClassNameW(child, name, 32);
            if (lstrcmpiW(name, cls) == 0) return child;
        }
        return nullptr;
    }
    void Run() {
        for (const Step& step : steps_) {
            HWND found = nullptr;
            for (int i = 0; i < 800 && !stop_ && found == nullptr; ++i) {
                Sleep(10);
                if (step.kind == Step::NameBox) {
                    found = FindProcessWindow(GetCurrentProcessId(), kNameBoxClass);
                } else {
                    HWND dialog = FindProcessWindow(GetCurrentProcessId(), L"#32770");
                    if (dialog && (TextOf(dialog) == "提示") == (step.kind == Step::Message)) found = dialog;
                }
            }
            if (found == nullptr) break;
            Sleep(100);
            std::string seen;
            if (step.kind == Step::NameBox) {
                HWND edit = ChildOfClass(found, L"Edit");
                seen = GetWindowTextUtf8(edit);
                SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ToWide(step.typed).c_str()));
                PostMessageW(found, WM_COMMAND, IDOK, 0);
            } else if (step.kind == Step::Message) {
                seen = GetWindowTextUtf8(GetDlgItem(found, 0xFFFF));
                PostMessageW(found, WM_COMMAND, step.answer, 0);
            } else {
                seen = TextOf(found);
                HWND name = GetDlgItem(found, 0x47c /* cmb13 */);
                if (name == nullptr) name = GetDlgItem(found, 0x480 /* edt1 */);
                SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ToWide(step.typed).c_str()));
                PostMessageW(found, WM_COMMAND, IDOK, 0);
            }
            // Gone before the next step looks for its window.
            for (int i = 0; i < 300 && IsWindow(found); ++i) Sleep(10);
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(seen);
        }
        done_ = true;
    }
    std::vector<Step> steps_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

using Step = DialogSteps::Step;

// Closing Tessel when the library cannot take the table's rows (it was
// filled with junk while Tessel ran, or a newer Tessel wrote it) never loses
// them without a word: 取消 keeps the window open, 否 closes without them,
// 是 keeps them in a library file of the author's choice.
TEST(LibraryWindow, ClosingWithRowsTheLibraryCannotTakeAsksWhatBecomesOfThem) {
    const std::string newer = R"({"格式":"Tessel 方案库","版本":9,"条目":[]})";
    for (const std::string& spoiled : {std::string("\x01junk{"), newer}) {
        SCOPED_TRACE(spoiled);
        RunningApp session;
        ASSERT_TRUE(session.Started());
        MakeRow();
        const std::string path = schemeLibrary.path;
        const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
        ASSERT_TRUE(EnsureDirectoryAt(folder));
        if (spoiled == newer) {
            ASSERT_TRUE(WriteWholeFileAtomic(path, newer));
            MessageBoxWatcher readOnly;
            UseLibraryAt(session.Main(), path);  // opened read-only, with a message
            EXPECT_TRUE(readOnly.Seen());
            ASSERT_TRUE(schemeLibrary.readOnly);
        }
        ASSERT_TRUE(WriteWholeFileAtomic(path, spoiled));
        HWND main = session.Main();
        {
            DialogSteps steps({{Step::Message, "", IDCANCEL}});
            SendMessageW(main, WM_CLOSE, 0, 0);
            const std::vector<std::string> seen = steps.Seen();
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].rfind("表格中的 1 行方案没能存入方案库“上次关闭时”：\r\n", 0), 0u) << seen[0];
            EXPECT_NE(seen[0].find(path), std::string::npos) << seen[0];
            EXPECT_NE(seen[0].find("选“是”把它们存到另一个方案库文件后关闭"), std::string::npos);
        }
        ASSERT_TRUE(IsWindow(main));
        EXPECT_EQ(ReadFileText(path), spoiled);
        // 是, and a file of the author's choice.
        const std::string elsewhere = folder + "留下的行.json";
        {
            DialogSteps steps({{Step::Message, "", IDYES}, {Step::FileBox, elsewhere}});
            SendMessageW(main, WM_CLOSE, 0, 0);
            EXPECT_EQ(steps.Seen().size(), 2u);
        }
        EXPECT_FALSE(IsWindow(main));
        const Library kept = OpenLibrary(elsewhere).library;
        ASSERT_EQ(kept.entries.size(), 1u);
        EXPECT_EQ(kept.entries[0].name, "上次关闭时 1");
        EXPECT_EQ(kept.entries[0].colours, "FF0000,5|-10|00FF00,-10|30|EFCDAB");
        EXPECT_EQ(ReadFileText(path), spoiled);
    }
    // 否: closed, and nothing written anywhere.
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MakeRow();
    const std::string path = schemeLibrary.path;
    ASSERT_TRUE(EnsureDirectoryAt(path.substr(0, path.find_last_of("\\/") + 1)));
    ASSERT_TRUE(WriteWholeFileAtomic(path, "junk"));
    DialogSteps steps({{Step::Message, "", IDNO}});
    SendMessageW(session.Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(steps.Seen().size(), 1u);
    EXPECT_EQ(MainHwnd(), nullptr);
    EXPECT_EQ(ReadFileText(path), "junk");
}

// A library that takes the rows closes without a question.
TEST(LibraryWindow, ClosingKeepsTheRowsWithoutAQuestion) {
    TempFolder appData;
    {
        RunningApp session(appData.Path());
        ASSERT_TRUE(session.Started());
        MakeRow();
        MessageBoxWatcher watcher;
        SendMessageW(session.Main(), WM_CLOSE, 0, 0);
        PumpFor(100);
        EXPECT_FALSE(watcher.Seen()) << watcher.Text();
        EXPECT_EQ(MainHwnd(), nullptr);
    }
    RunningApp again(appData.Path());
    ASSERT_NE(FindEntry(schemeLibrary, "上次关闭时 1"), nullptr);
}

// "粘贴代码" of a thousand lines into a library of a hundred entries: five
// rows, the rest into the library in one write. The time is printed (the
// bench measures it); before, every line rewrote the library.
TEST(LibraryWindow, AThousandPastedLinesFillTheTableAndTheLibrary) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    std::vector<LibraryEntry> existing(100);
    for (LibraryEntry& entry : existing) {
        entry.range = "0,0,10,10";
        entry.colours = "123456";
    }
    ASSERT_EQ(SaveNewSchemes(schemeLibrary, existing, "2026-12-15 10:00:00"), LibraryChangeStatus::Done);
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "dm.FindMultiColor(15,74,469,200,\"%06X\",\"10|10|D73737\",0.9,0,intX,intY)\r\n", i);
        text += line;
    }
    ASSERT_TRUE(SetClipboardText(session.Main(), text));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "粘贴代码"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("pasting 1,000 lines took %.2f s\n", seconds);
    EXPECT_EQ(schemeTable.rows.size(), 5u);
    EXPECT_EQ(MainControlText(kResultBox), "已读回代码：5 行进入表格，995 行表格已满，存入方案库");
    const Library reopened = OpenLibrary(schemeLibrary.path).library;
    ASSERT_EQ(reopened.entries.size(), 1095u);
    EXPECT_EQ(reopened.entries.back().name, "方案1095");
    EXPECT_EQ(reopened.entries.back().colours, "0003E7,10|10|D73737");
}

// A pasted 乐玩 line's "找到点击" that the next copy would not write is
// said, not silently turned round.
TEST(LibraryWindow, APastedClickFlagThatCannotBeKeptIsSaid) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    settings.lewan.clickWhenFound = true;
    HWND dialects = MainControl(kDialectBox);
    SendMessageW(dialects, CB_SETCURSEL, 2, 0);
    SendMessageW(GetParent(dialects), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(dialects), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialects));
    ASSERT_TRUE(activeCodeSettings.clickWhenFound);
    SetClipboardText(
        session.Main(),
        "局_返回 = 乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY,0,假,0,0,0)");
    {
        MessageBoxWatcher watcher;
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "粘贴代码"));
        EXPECT_EQ(watcher.Text(),
                  "第1行的“找到点击”是“假”，表格和方案库不保存这个开关：复制代码时会按当前的代码设置写“真”。"
                  "要写“假”，请在菜单的“代码设置”中取消乐玩的“找到点击”。");
    }
    EXPECT_EQ(schemeTable.rows.size(), 1u);
    // The same flag as the settings: nothing to say.
    SetClipboardText(session.Main(),
                     "乐玩.图色_找色多点(0,0,800,600,\"FF0000\",\"\",0.9,0,intX,intY,0,真,0,0,0)");
    MessageBoxWatcher quiet;
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "粘贴代码"));
    PumpFor(200);
    EXPECT_FALSE(quiet.Seen()) << quiet.Text();
    EXPECT_EQ(schemeTable.rows.size(), 2u);
}

// "打开其他方案库…" with a name that is not there asks before making it; "否"
// leaves the library in use, and nothing is remembered.
TEST(LibraryWindow, AMissingLibraryIsMadeOnlyWhenTheAuthorSaysSo) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    const std::string inUse = schemeLibrary.path;
    const std::string folder = inUse.substr(0, inUse.find_last_of("\\/") + 1);
    ASSERT_TRUE(EnsureDirectoryAt(folder));
    const std::string missing = folder + "打错的名字.json";
    const std::string note = LastLibraryNotePath(session.UsedFolders().appDataFolder);
    const std::optional<std::string> noteBefore = ReadWholeFile(note);
    {
        MessageBoxWatcher no(IDNO);
        OpenChosenLibrary(session.Main(), missing);
        EXPECT_EQ(no.Text(), "方案库文件“" + missing + "”不存在，要新建它吗？");
    }
    EXPECT_EQ(schemeLibrary.path, inUse);
    EXPECT_FALSE(FileExistsAt(missing));
    EXPECT_EQ(ReadWholeFile(note), noteBefore);
    {
        MessageBoxWatcher yes(IDYES);
        OpenChosenLibrary(session.Main(), missing);
        EXPECT_TRUE(yes.Seen());
    }
    EXPECT_EQ(schemeLibrary.path, missing);
    EXPECT_TRUE(FileExistsAt(missing));
    EXPECT_EQ(ReadWholeFile(note), missing);
}

// A name refused (none typed, or "否" to replacing another entry) is asked
// for again with what was typed still in the box; names lose the spaces
// around them.
TEST(LibraryWindow, ARefusedNameIsAskedForAgainAndKept) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MakeRow();
    {
        NameBoxAnswer answer("方案1");
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        answer.Offered();
    }
    {
        DialogSteps steps({{Step::NameBox, " 方案1 "},
                           {Step::Message, "", IDNO},
                           {Step::NameBox, "  "},
                           {Step::Message},
                           {Step::NameBox, "\t方案1 副本 "}});
        ASSERT_TRUE(ChooseMenuItem(session.Main(), "保存当前方案…"));
        const std::vector<std::string> seen = steps.Seen();
        ASSERT_EQ(seen.size(), 5u);
        EXPECT_EQ(seen[0], "方案2");
        EXPECT_EQ(seen[1], "方案库中已有名为“方案1”的条目，要替换它吗？");
        EXPECT_EQ(seen[2], " 方案1 ");
        EXPECT_EQ(seen[3], "请输入名称。");
        EXPECT_EQ(seen[4], "  ");
    }
    std::vector<std::string> names;
    for (const LibraryEntry& entry : OpenLibrary(schemeLibrary.path).library.entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"方案1", "方案1 副本"}));
    EXPECT_EQ(MainControlText(kResultBox), "已保存到方案库：方案1 副本");

    // Renaming: another entry's name is refused and asked for again.
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "打开方案库"));
    HWND window = FindThreadWindow(kLibraryWindowClass);
    ASSERT_NE(window, nullptr);
    {
        DialogSteps steps({{Step::NameBox, "方案1 副本"}, {Step::Message}, {Step::NameBox, " 入口 "}});
        ClickButton(LibraryControl(window, kLibraryRenameButton));
        const std::vector<std::string> seen = steps.Seen();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], "方案1");
        EXPECT_EQ(seen[1], "方案库中已有同名的条目，请换一个名称。");
        EXPECT_EQ(seen[2], "方案1 副本");
    }
    EXPECT_NE(FindEntry(schemeLibrary, "入口"), nullptr);
    EXPECT_EQ(FindEntry(schemeLibrary, "方案1"), nullptr);
    DestroyWindow(window);
}

// At the desktop's scale, opened for a main window near the screen's right
// edge.
TEST(Scaling, TheLibraryWindowFitsTheWorkAreaAndFollowsItsSize) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(session.Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    SetWindowPos(session.Main(), nullptr, monitor.rcWork.right - 300, monitor.rcWork.top + 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "打开方案库"));
    HWND window = FindThreadWindow(kLibraryWindowClass);
    ASSERT_NE(window, nullptr);
    ExpectFitsTheWorkAreaAndFollowsItsSize(window, session.Main(), LibraryControl(window, kLibraryGrid));
    DestroyWindow(window);
}

}  // namespace
