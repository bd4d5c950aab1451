/*
 * Drives the running application's learning feature end to end on Windows. A topmost window paints
 * a built screen, so a capture of the row's range sees known pixels. Other screens are saved as
 * bitmap files and handed to the match explorer through the shared explorerTestImages list. Before
 * each test, the fixture starts a session and adds a row with the range, the picked colours and
 * similarity 1.0. Afterwards it destroys any point table or explorer left open. Marking opens
 * modal windows and menus, so helpers post input from a second thread while the test thread waits.
 * Learned colours are checked with the reference multi-colour search.
 */
#include "colour/colour_layout.h"
#include "learning/learning_win.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/box_marker_win.h"
#include "analysis/explorer_layout.h"
#include "analysis/match_explorer_win.h"
#include "colour/colour_page_win.h"
#include "learning/learning_text.h"
#include "scheme/scheme_points.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "search/search_reference.h"
#include "tests/learning/learning_fixture.h"
#include "tests/support/failing_allocations_win.h"
#include "tests/support/gui_win.h"
#include "tests/support/window_size_win.h"

namespace {

using namespace learning_test;

constexpr wchar_t kSceneClass[] = L"TesselLearningTestScene";
// The row's range on the screen: 800 × 540 from (100, 100).
constexpr SearchRect kRange{100, 100, 899, 639};

// Paints a built screen over the whole display, topmost, so that a capture
// of the range sees exactly its pixels.
class SceneWindow {
public:
    // Registering on every construction is harmless: a repeat registration fails and the first
    // class, with the same procedure, stays in use.
    explicit SceneWindow(const Screen& screen) : screen_(screen) {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kSceneClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassExW(&wc);
        // WS_EX_NOACTIVATE and SW_SHOWNA leave focus with the app under test; the window starts at
        // screen (0, 0), so screen pixel (x, y) is picture pixel (x, y).
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kSceneClass, L"scene",
                                WS_POPUP, 0, 0, screen.picture.width, screen.picture.height, nullptr, nullptr,
                                wc.hInstance, nullptr);
        // The pointer is stored only after creation, so messages sent during CreateWindowExW find
        // null; Proc checks for that and falls through to DefWindowProcW.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNA);
        UpdateWindow(hwnd_);
        // Lets the first paint reach the screen before any capture is taken.
        PumpFor(150);
    }
    ~SceneWindow() { DestroyWindow(hwnd_); }
    void Hide() { ShowWindow(hwnd_, SW_HIDE); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<SceneWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            const Picture& p = self->screen_.picture;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = p.width;
            // A negative height makes the DIB top-down, matching the picture's pixels, which start
            // with the top row.
            info.bmiHeader.biHeight = -p.height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, p.width, p.height, 0, 0, 0, p.height, p.pixels.data(), &info,
                              DIB_RGB_COLORS);
            EndPaint(hwnd, &paint);
            return 0;
        }
        // Reporting the background as erased avoids a fill that a capture could catch between
        // paints.
        if (msg == WM_ERASEBKGND) return 1;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    // A reference, so the Screen must outlive the window; each test declares its screens before
    // the scene.
    const Screen& screen_;
    HWND hwnd_ = nullptr;
};

// Resolves the control id by name within the single table given, then fetches the child with that
// id.
HWND Child(HWND window, std::string_view name, ControlTable table) {
    return GetDlgItem(window, ControlIdOf(std::vector<ControlTable>{table}, name));
}

HWND ExplorerControl(HWND explorer, std::string_view name) {
    return Child(explorer, name, ExplorerControls());
}

// Reads one list-view cell by row and sub-item into a 512-character buffer; longer text comes back
// cut.
std::string GridCell(HWND grid, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(grid, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return ToUtf8(text);
}

// Setting the state by message makes the list view send its change notification, so the explorer
// reacts as it would to a click.
void SelectRow(HWND grid, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(grid, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Runs `act` on another thread once a top-level window of `className`
// (of this process) appears, while the test thread is blocked in `block`.
void WhileBlocked(const wchar_t* className, const std::function<void(HWND)>& act,
                  const std::function<void()>& block) {
    // stop ends the helper's polling once block returns, so join does not wait out the full 5
    // seconds when no window appeared.
    std::atomic<bool> stop = false;
    std::thread helper([&] {
        HWND window = nullptr;
        // Up to 500 polls 10 ms apart, stopping at the first window found.
        for (int i = 0; i < 500 && !stop && !(window = FindWindowW(className, nullptr)); ++i) Sleep(10);
        if (window == nullptr) return;
        // Gives the new window time to finish setting up before input is posted to it.
        Sleep(100);
        act(window);
    });
    block();
    stop = true;
    helper.join();
}

// Down selects the popup menu's first item and Return chooses it; the pause lets the menu loop
// handle each key in turn.
void ChooseFirstMenuItem(HWND menu) {
    for (WORD key : {VK_DOWN, VK_RETURN}) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
        Sleep(50);
    }
}

// With TESSEL_SHOT_DIR set, the window as it shows on the screen is saved
// there (a BMP named after it), for the README.
void SaveShot(HWND window, const std::string& name) {
    // Does nothing unless the variable is set, so normal runs never touch the screen DC.
    const char* folder = std::getenv("TESSEL_SHOT_DIR");
    if (folder == nullptr) return;
    PumpFor(300);
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Copies from the screen itself, so anything covering the window is captured too; the test
    // hides the scene before its shots.
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // The bitmap is deselected before its bits are read; the section's memory stays valid until
    // DeleteObject.
    SelectObject(memory, old);
    // The row stride equals the width, since 32-bit DIB rows need no padding.
    const PixelView view{static_cast<const uint32_t*>(bits), w, h, w};
    SaveBitmap24(std::string(folder) + "/" + name + ".bmp", view, {0, 0, w - 1, h - 1});
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Packs client coordinates into a mouse message's lParam as low and high words.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// The screens: A on the display, the others as files of the whole screen.
struct Screens {
    // Distinct seeds give distinct clutter, and mt19937 makes each screen the same on every run.
    Screen a = Cluttered("A", 91, 1280, 800);
    Screen hover = Cluttered("B", 92, 1280, 800);
    Screen dialog = Cluttered("C", 93, 1280, 800);
    Screen again = Cluttered("D", 94, 1280, 800);
    // A and C hold the button at (300, 200), C with another icon colour; B's is shaded by −16 at
    // (600, 400); D's is unshaded at (150, 500).
    Screens() {
        DrawButton(a, 300, 200, {});
        DrawButton(hover, 600, 400, {.shade = -16});
        DrawButton(dialog, 300, 200, {.icon = 0x20A0E0});
        DrawButton(again, 150, 500, {});
    }
};

// Points picked on A: the icon's corner, the label's, the border's and the face's.
constexpr char kPickedColours[] = "E0A020,18|2|FFFFFF,-12|-14|204080,-11|-13|3070C0";

class LearningWinTest : public ::testing::Test {
protected:
    // The main window moves to x 900, just right of the range's edge at 899, so it stays out of
    // the captured range. The colours are anchored at (312, 214), A's icon corner (300 + 12, 200 +
    // 14), and similarity 1.0 allows no tolerance.
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        explorerTestImages.clear();
        SetWindowPos(session.Main(), nullptr, 900, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ClickButton(session.Control(kNewButton));
        SetCurrentRowRange(SearchRange{kRange.left, kRange.top, kRange.right, kRange.bottom});
        SetCurrentRowColours({312, 214}, kPickedColours);
        TypeText(session.Control(kSimilarityEdit), "1.0");
    }
    // Closes windows that a failed assertion may have left open, so the next test starts without
    // them.
    void TearDown() override {
        if (HWND table = FindPointTable()) DestroyWindow(table);
        if (HWND explorer = FindMatchExplorer()) DestroyWindow(explorer);
        explorerTestImages.clear();
        PumpFor(20);
    }

    // The row is the one SetUp added; learning must change this list only on success.
    std::string Colours() const { return SchemeAt(schemeTable, currentRow)->colourList; }

    std::string SaveScreen(const Screen& s, const std::string& name) {
        const std::string path = folder.Path() + name;
        EXPECT_TRUE(SaveBitmap24(path, ViewOf(s.picture), {0, 0, s.picture.width - 1, s.picture.height - 1}));
        return path;
    }

    // "匹配分析" from the menu 分析: the explorer of the current row.
    HWND OpenExplorer() {
        EXPECT_TRUE(ChooseMenuItem(session.Main(), "匹配分析"));
        HWND explorer = FindMatchExplorer();
        EXPECT_NE(explorer, nullptr);
        return explorer;
    }

    // Learning runs on the explorer's worker: its message comes when it ends.
    std::string ClickForMessage(HWND button) {
        // Created before the click, so it is already watching when the message box appears at the
        // end of learning.
        MessageBoxWatcher watcher;
        ClickButton(button);
        // Learning may take up to a minute; pumping keeps the app's windows responsive while the
        // test waits.
        EXPECT_TRUE(PumpUntil([] { return !LearningRunning(); }, 60000));
        PumpFor(50);
        return watcher.Text();
    }

    RunningApp session;
    TempFolder folder;
};

TEST_F(LearningWinTest, MarkLearnAndTheRowFindsTheTargetOnEveryImage) {
    Screens screens;
    SceneWindow scene(screens.a);
    const std::string hoverFile = SaveScreen(screens.hover, "hover.bmp");
    const std::string dialogFile = SaveScreen(screens.dialog, "dialog.bmp");
    const std::string againFile = SaveScreen(screens.again, "again.bmp");
    const Screen tiny = Cluttered("tiny", 95, 300, 200);
    const std::string tinyFile = SaveScreen(tiny, "tiny.bmp");
    // gone.bmp is never written, so that entry cannot be read.
    for (const std::string& file : {hoverFile, dialogFile, againFile, tinyFile, folder.Path() + "gone.bmp"}) {
        TestImage image = AddedFile(file);
        image.checked = true;  // read before; the one that is gone shows as unreadable
        explorerTestImages.push_back(image);
    }

    HWND explorer = OpenExplorer();
    ASSERT_NE(explorer, nullptr);
    HWND images = ExplorerControl(explorer, kExplorerImageGrid);
    // The grid fills while the test pumps messages, so it is polled rather than read at once.
    ASSERT_TRUE(PumpUntil([&] { return ListView_GetItemCount(images) == 5; }, 10000));
    // The picked scheme misses the hovered button at 1.0 and finds D's.
    EXPECT_EQ(GridCell(images, 0, 1), "0");
    // D's icon corner is (150 + 12, 500 + 14) = (162, 514), where the picked scheme's first point
    // lands.
    ASSERT_TRUE(PumpUntil([&] { return GridCell(images, 2, 2) == "162,514"; }, 10000))
        << GridCell(images, 2, 2);

    // B: nothing shown, so the box is drawn on the image (fitted at 0.625).
    SelectRow(images, 0);
    // The marker shows the image at 5/8 scale, so image points are scaled into client coordinates;
    // the drag spans B's button, 100 × 40 at (600, 400), with a 2-pixel margin.
    WhileBlocked(
        L"TesselBoxMarker",
        [](HWND marker) {
            auto client = [](int x, int y) {
                return At(kBoxMarkerImageLeft + x * 5 / 8, kBoxMarkerImageTop + y * 5 / 8);
            };
            PostMessageW(marker, WM_LBUTTONDOWN, MK_LBUTTON, client(598, 398));
            PostMessageW(marker, WM_MOUSEMOVE, MK_LBUTTON, client(650, 420));
            PostMessageW(marker, WM_LBUTTONUP, 0, client(702, 442));
            Sleep(100);
            PostMessageW(marker, WM_COMMAND, IDOK, 0);
        },
        [&] { ClickButton(ExplorerControl(explorer, kExplorerMarkHereButton)); });
    ASSERT_EQ(explorerTestImages[0].mark.kind, MarkKind::TargetHere);
    // A tolerance of 2 allows for rounding through the 5/8 scale, where one client pixel covers
    // about 1.6 image pixels.
    EXPECT_NEAR(explorerTestImages[0].mark.box.left, 598, 2);
    EXPECT_NEAR(explorerTestImages[0].mark.box.bottom, 442, 2);
    // C: the look-alike dialog.
    SelectRow(images, 1);
    ClickButton(ExplorerControl(explorer, kExplorerMarkAbsentButton));
    // D: the match shown is accepted.
    SelectRow(images, 2);
    // #32768 is the system class of popup menus: marking an image that already shows a match
    // offers a menu, and its first item accepts that match.
    WhileBlocked(L"#32768", ChooseFirstMenuItem,
                 [&] { ClickButton(ExplorerControl(explorer, kExplorerMarkHereButton)); });
    ASSERT_EQ(explorerTestImages[2].mark.kind, MarkKind::TargetHere);
    // D's button corner is (150, 500), so the accepted box begins 2 pixels up and left of it.
    EXPECT_EQ(explorerTestImages[2].mark.box.left, 148);  // the points' box, 2 wider
    EXPECT_EQ(explorerTestImages[2].mark.box.top, 498);
    // The small and the missing file are marked too: they are left out.
    SelectRow(images, 3);
    ClickButton(ExplorerControl(explorer, kExplorerMarkAbsentButton));
    SelectRow(images, 4);
    ClickButton(ExplorerControl(explorer, kExplorerMarkAbsentButton));
    ASSERT_TRUE(PumpUntil([&] { return GridCell(images, 1, 4) == "目标不在"; }, 10000));
    // Before learning, the picked scheme misses the target marked on B.
    EXPECT_TRUE(PumpUntil([&] { return GridCell(images, 0, 5) == "× 未找到"; }, 10000))
        << GridCell(images, 0, 5);

    const std::string message = ClickForMessage(ExplorerControl(explorer, kExplorerLearnButton));
    // Four images are used: the current frame, B, C and D; 3 positive and 1 absent, while the
    // small and missing files are listed as unused.
    EXPECT_EQ(message.rfind("已从 4 张图（3 张目标在此，1 张目标不在）选取 ", 0), 0u) << message;
    EXPECT_NE(message.find("\r\n当前画面："), std::string::npos) << message;
    EXPECT_NE(message.find("\r\n" + hoverFile + "："), std::string::npos) << message;
    EXPECT_NE(message.find("\r\n" + dialogFile + "：目标不在，找不到"), std::string::npos) << message;
    EXPECT_NE(message.find("以下图片没有用上：\r\n" + tinyFile + "：图片比范围小\r\n" + folder.Path() +
                           "gone.bmp：无法读取"),
              std::string::npos)
        << message;

    // The row's colours carry the tolerances the hovered button needs at 1.0,
    // and find the target on every image, nothing on the dialog.
    const std::string colours = Colours();
    EXPECT_NE(colours, kPickedColours);
    EXPECT_NE(colours.find('-'), std::string::npos) << colours;
    const auto points = PointsOfColourList(colours);
    ASSERT_TRUE(points) << colours;
    // Built at 1.0, the similarity the row uses, so this search repeats the row's own.
    const auto scheme = SchemeOfPoints(*points, 1.0);
    struct Expect {
        const Screen* screen;
        std::optional<SearchRect> box;
    };
    // Each box is the 100 × 40 button grown by 2 on every side, for example 300 − 2 = 298 to 300 +
    // 99 + 2 = 401.
    const Expect expects[] = {{&screens.a, SearchRect{298, 198, 401, 241}},
                              {&screens.hover, SearchRect{598, 398, 701, 441}},
                              {&screens.dialog, std::nullopt},
                              {&screens.again, SearchRect{148, 498, 251, 541}}};
    for (const Expect& e : expects) {
        // Searches the whole screen within the row's range with the reference implementation,
        // independently of the app.
        const FoundPoint found = reference::FindMultiColour(ViewOf(e.screen->picture), kRange, *scheme, 0);
        ASSERT_EQ(found.found, e.box.has_value()) << e.screen->name << " " << colours;
        if (!e.box) continue;
        EXPECT_TRUE(found.x >= e.box->left && found.x <= e.box->right && found.y >= e.box->top &&
                    found.y <= e.box->bottom)
            << e.screen->name << " " << found.x << "," << found.y;
    }
    // The grid shows the new list, and the explorer's results follow it.
    wchar_t cell[512] = {};
    LVITEMW item{};
    item.iSubItem = 2;
    item.pszText = cell;
    item.cchTextMax = 512;
    // currentRow counts from 1, list-view rows from 0.
    SendMessageW(session.Control(kPointGrid), LVM_GETITEMTEXTW, currentRow - 1,
                 reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(ToUtf8(cell), colours);
    EXPECT_TRUE(PumpUntil([&] { return GridCell(images, 0, 5) == "√ 在标记处找到"; }, 10000))
        << GridCell(images, 0, 5);
    // Row 1 is C, marked absent, so not finding anything there counts as correct.
    EXPECT_TRUE(PumpUntil([&] { return GridCell(images, 1, 5) == "√ 未找到"; }, 10000))
        << GridCell(images, 1, 5);
    EXPECT_EQ(GridCell(images, 2, 5), "√ 在标记处找到");

    // The points against the images: one line per point, a column per
    // image; removing a point changes the row at once.
    ClickButton(ExplorerControl(explorer, kExplorerPointTableButton));
    HWND table = FindPointTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(TextOf(table), kPointTableCaption);
    HWND grid = FindWindowExW(table, nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(ListView_GetItemCount(grid), static_cast<int>(points->size()));
    HWND header = ListView_GetHeader(grid);
    EXPECT_EQ(Header_GetItemCount(header), 4 + 4);
    for (int r = 0; r < ListView_GetItemCount(grid); ++r) {
        EXPECT_EQ(GridCell(grid, r, 4).rfind("√", 0), 0u) << r << " " << GridCell(grid, r, 4);
        EXPECT_EQ(GridCell(grid, r, 6), "—");
    }
    // The topmost scene covers the screen and would appear in the shots.
    scene.Hide();
    SetWindowPos(table, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    SaveShot(explorer, "learning-explorer");
    SaveShot(table, "point-table");
    // A point can be removed only when more than one remains; the last row is removed.
    if (points->size() > 1) {
        SelectRow(grid, static_cast<int>(points->size()) - 1);
        HWND remove = FindWindowExW(table, nullptr, L"Button", L"删除该点");
        ASSERT_NE(remove, nullptr);
        ClickButton(remove);
        const auto fewer = PointsOfColourList(Colours());
        ASSERT_TRUE(fewer);
        // The row's list and the table's rows shrink at once, without pumping messages.
        EXPECT_EQ(fewer->size(), points->size() - 1);
        EXPECT_EQ(ListView_GetItemCount(grid), static_cast<int>(fewer->size()));
    }
    // Esc closes the table, as it closes the library.
    SetForegroundWindow(table);
    PumpUntil([table] { return GetForegroundWindow() == table; }, 2000);
    SetFocus(grid);
    PumpFor(50);
    SendKeyPress(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([] { return FindPointTable() == nullptr; }, 5000));
}

// Only C is on screen: no positive example exists, so learning refuses and the row keeps its
// colours.
TEST_F(LearningWinTest, NoTargetAnywhereLeavesTheRowAsItWas) {
    Screens screens;
    SceneWindow scene(screens.dialog);  // the look-alike only: the picked scheme finds nothing
    HWND explorer = OpenExplorer();
    ASSERT_NE(explorer, nullptr);
    const std::string message = ClickForMessage(ExplorerControl(explorer, kExplorerLearnButton));
    EXPECT_EQ(message.rfind(kLearnNoPositiveMessage, 0), 0u) << message;
    EXPECT_NE(message.find("当前画面：当前方案在当前画面上没有找到目标"), std::string::npos) << message;
    EXPECT_EQ(Colours(), kPickedColours);
    // Marking needs an image chosen.
    EXPECT_EQ(ClickForMessage(ExplorerControl(explorer, kExplorerMarkAbsentButton)),
              "请先在截图集中选中一张图，再标记。");
}

// The menu item learns from the current frame alone: one image, one positive, and it opens the
// explorer as well.
TEST_F(LearningWinTest, TheMenuItemLearnsFromTheCurrentRow) {
    Screens screens;
    SceneWindow scene(screens.a);
    EXPECT_NE(MenuItemId(session.Main(), kLearnItem), 0u);
    MessageBoxWatcher watcher;
    ASSERT_TRUE(ChooseMenuItem(session.Main(), kLearnItem));
    EXPECT_TRUE(PumpUntil([] { return !LearningRunning(); }, 60000));
    PumpFor(50);
    const std::string message = watcher.Text();
    EXPECT_EQ(message.rfind("已从 1 张图（1 张目标在此，0 张目标不在）选取 ", 0), 0u) << message;
    EXPECT_NE(FindMatchExplorer(), nullptr);
    const auto points = PointsOfColourList(Colours());
    ASSERT_TRUE(points);
    const FoundPoint found =
        reference::FindMultiColour(ViewOf(screens.a.picture), kRange, *SchemeOfPoints(*points, 1.0), 0);
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.x >= 298 && found.x <= 401 && found.y >= 198 && found.y <= 241)
        << found.x << "," << found.y;
}

// 多图取点 does not hold the windows: the click returns while the learning
// runs on a worker, the explorer's title says so, and closing the explorer
// stops it with the row as it was and no message.
TEST_F(LearningWinTest, LearningRunsOnAWorkerAndClosingTheExplorerStopsIt) {
    Screens screens;
    SceneWindow scene(screens.a);
    // Six extra marked copies make learning take long enough to be seen still running after the
    // click.
    for (int copy = 0; copy < 6; ++copy) {
        TestImage image = AddedFile(SaveScreen(screens.again, "again" + std::to_string(copy) + ".bmp"));
        image.mark = {MarkKind::TargetHere, {148, 498, 252, 542}};
        explorerTestImages.push_back(image);
    }
    HWND explorer = OpenExplorer();
    ASSERT_NE(explorer, nullptr);
    MessageBoxWatcher watcher;
    ClickButton(ExplorerControl(explorer, kExplorerLearnButton));
    // The click has already returned while learning continues on the worker.
    ASSERT_TRUE(LearningRunning());
    EXPECT_EQ(GetWindowTextUtf8(explorer).rfind(kLearnProgressTitle, 0), 0u) << GetWindowTextUtf8(explorer);
    // Destroying the explorer stops learning before DestroyWindow returns, which the next line
    // checks without pumping.
    DestroyWindow(explorer);
    EXPECT_FALSE(LearningRunning());
    // Gives any late message box time to appear before checking that none was shown.
    PumpFor(300);
    EXPECT_FALSE(watcher.Seen());
    EXPECT_EQ(Colours(), kPickedColours);
}

// Running out of memory while learning: a message, and the row as it was.
TEST_F(LearningWinTest, LearningOutOfMemoryShowsAMessageAndKeepsTheRow) {
    Screens screens;
    SceneWindow scene(screens.a);
    HWND explorer = OpenExplorer();
    ASSERT_NE(explorer, nullptr);
    // The explorer's own worker has done its counting (it would run out of
    // memory too).
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string timing = GetWindowTextUtf8(ExplorerControl(explorer, kExplorerTimingLabel));
            const std::string unique = GetWindowTextUtf8(ExplorerControl(explorer, kExplorerUniqueLabel));
            return !timing.empty() && timing.find(kComputingMark) == std::string::npos &&
                   unique.find(kComputingMark) == std::string::npos;
        },
        30000));
    PumpFor(200);
    std::string message;
    {
        // The scope limits the failing allocations to the click; they end before the checks below
        // allocate.
        FailingAllocations outOfMemory(64 * 1024);
        message = ClickForMessage(ExplorerControl(explorer, kExplorerLearnButton));
    }
    EXPECT_EQ(message, kLearnOutOfMemoryMessage);
    EXPECT_EQ(Colours(), kPickedColours);
    // The progress title is gone once learning ends, even when it fails.
    EXPECT_EQ(GetWindowTextUtf8(explorer), kExplorerCaption);
}

// At the desktop's scale, opened from an explorer beside a main window near
// the screen's right edge.
TEST(Scaling, ThePointTableFitsTheWorkAreaAndFollowsItsSize) {
    // Not the fixture: this test places the main window 300 pixels from the work area's right
    // edge, so the table must be fitted on screen.
    RunningApp session;
    ASSERT_TRUE(session.Started());
    explorerTestImages.clear();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(session.Main(), MONITOR_DEFAULTTONEAREST), &monitor);
    SetWindowPos(session.Main(), nullptr, monitor.rcWork.right - 300, monitor.rcWork.top + 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ClickButton(session.Control("按钮_添加"));
    SetCurrentRowRange(SearchRange{kRange.left, kRange.top, kRange.right, kRange.bottom});
    SetCurrentRowColours({312, 214}, kPickedColours);
    // Watches the whole sequence, so any unexpected message box fails the test and its text shows
    // in the failure.
    MessageBoxWatcher noMessage;
    ASSERT_TRUE(ChooseMenuItem(session.Main(), "匹配分析"));
    HWND explorer = FindMatchExplorer();
    ASSERT_NE(explorer, nullptr) << noMessage.Text();
    ClickButton(ExplorerControl(explorer, kExplorerPointTableButton));
    HWND table = FindPointTable();
    ASSERT_NE(table, nullptr) << noMessage.Text();
    ExpectFitsTheWorkAreaAndFollowsItsSize(table, session.Main(),
                                           FindWindowExW(table, nullptr, WC_LISTVIEWW, nullptr));
    EXPECT_FALSE(noMessage.Seen()) << noMessage.Text();
    // The table goes before the explorer it was opened from, and PumpFor lets both destructions
    // finish.
    DestroyWindow(table);
    DestroyWindow(explorer);
    PumpFor(20);
}

}  // namespace
