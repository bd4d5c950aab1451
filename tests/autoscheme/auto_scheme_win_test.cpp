#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "autoscheme/auto_scheme_text.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "overlay/capture_overlay_win.h"
#include "platform/file_io.h"
#include "platform/similarity_text.h"
#include "platform/text_win.h"
#include "plugin/colour_pattern.h"
#include "search/search_reference.h"
#include "resources/cursor_files.h"
#include "tests/support/gui_win.h"

namespace {

constexpr wchar_t kSceneClass[] = L"TesselAutoSchemeTestScene";

// Three buttons of one shape and colour on a flat background; the middle one
// carries a badge. A topmost window paints them over the whole screen, so
// the overlay freezes exactly these pixels.
class SceneWindow {
public:
    static constexpr uint32_t kBackground = 0xF0F0F0;
    static constexpr int kButtonTop = 100;
    static constexpr int kButtonLefts[3] = {100, 250, 400};

    SceneWindow() : width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)) {
        pixels_.assign(static_cast<size_t>(width_) * height_, kBackground);
        for (int left : kButtonLefts) {
            Fill(left, kButtonTop, 100, 40, 0x204080);
            Fill(left + 1, kButtonTop + 1, 98, 38, 0x3070C0);
            Fill(left + 20, kButtonTop + 16, 60, 8, 0xFFFFFF);
        }
        Fill(kButtonLefts[1] + 88, kButtonTop + 4, 6, 6, 0xE02020);
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kSceneClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSceneClass, L"scene", WS_POPUP, 0, 0,
                                width_, height_, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNA);
        UpdateWindow(hwnd_);
        PumpFor(150);
    }
    ~SceneWindow() { DestroyWindow(hwnd_); }
    PixelView View() const { return {pixels_.data(), width_, height_, width_}; }

private:
    void Fill(int left, int top, int w, int h, uint32_t colour) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<SceneWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = self->width_;
            info.bmiHeader.biHeight = -self->height_;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, self->width_, self->height_, 0, 0, 0, self->height_,
                              self->pixels_.data(), &info, DIB_RGB_COLORS);
            EndPaint(hwnd, &paint);
            return 0;
        }
        if (msg == WM_ERASEBKGND) return 1;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    HWND hwnd_ = nullptr;
};

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

void Drag(HWND overlay, POINT from, POINT to) {
    SendMessageW(overlay, WM_MOUSEMOVE, 0, At(from.x, from.y));
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, At((from.x + to.x) / 2, (from.y + to.y) / 2));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, At(to.x, to.y));
    SendMessageW(overlay, WM_LBUTTONUP, 0, At(to.x, to.y));
}

HWND OverlayHwnd() {
    CaptureOverlay* overlay = CaptureOverlay::Current();
    return overlay ? overlay->Hwnd() : nullptr;
}

class AutoSchemeWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        for (const CursorFile& file : CursorFiles()) {
            std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
            ASSERT_TRUE(
                WriteWholeFileAtomic(session.UsedFolders().pluginFolder + std::string(file.name), bytes));
        }
        // Away from the buttons, which the frozen screen must show whole.
        SetWindowPos(session.Main(), nullptr, 600, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetCursorPos(700, 600);
        PumpFor(50);
    }
    void TearDown() override {
        if (HWND overlay = OverlayHwnd()) DestroyWindow(overlay);
        PumpFor(20);
    }

    std::string Colours() const {
        wchar_t text[512] = {};
        LVITEMW item{};
        item.iSubItem = 2;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(session.Control(kPointGrid), LVM_GETITEMTEXTW, currentRow - 1,
                     reinterpret_cast<LPARAM>(&item));
        return ToUtf8(text);
    }

    // "智能取点" from the menu 分析: the message it shows at once, if any.
    std::string ChooseAutoScheme() {
        MessageBoxWatcher watcher;
        EXPECT_TRUE(ChooseMenuItem(session.Main(), kAutoSchemeItem));
        PumpFor(100);
        return OverlayHwnd() ? std::string() : watcher.Text();
    }

    // Opens the overlay, lets `draw` act on it, presses Enter; the message shown.
    std::string BoxAndEnter(const std::function<void(HWND)>& draw) {
        EXPECT_EQ(ChooseAutoScheme(), "");
        HWND overlay = OverlayHwnd();
        if (overlay == nullptr) return "<no overlay>";
        EXPECT_EQ(captureMode, CaptureMode::AutoScheme);
        draw(overlay);
        MessageBoxWatcher watcher;
        SendMessageW(overlay, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_TRUE(IsWindowVisible(session.Main()));
        return watcher.Text();
    }

    RunningApp session;
    SceneWindow scene;
};

TEST_F(AutoSchemeWinTest, ChoosesPointsThatFindTheBoxedButtonOnce) {
    EXPECT_EQ(ChooseAutoScheme(), kAutoSchemeNoRowMessage);
    ClickButton(session.Control(kNewButton));
    EXPECT_EQ(ChooseAutoScheme(), kAutoSchemeNoRangeMessage);

    ClickButton(session.Control(kRangeButton));
    PumpFor(50);
    HWND rangeOverlay = OverlayHwnd();
    ASSERT_NE(rangeOverlay, nullptr);
    Drag(rangeOverlay, {60, 60}, {560, 220});
    SendMessageW(rangeOverlay, WM_KEYDOWN, VK_RETURN, 1);
    PumpFor(50);
    TypeText(session.Control(kSimilarityEdit), "0.9");

    const int middle = SceneWindow::kButtonLefts[1];
    const std::string message = BoxAndEnter([&](HWND overlay) {
        Drag(overlay, {middle - 4, 96}, {middle + 104, 144});
    });
    EXPECT_EQ(message.rfind("已智能选取", 0), 0u) << message;
    EXPECT_NE(message.find("唯一区间：0."), std::string::npos) << message;
    const std::string colours = Colours();
    ASSERT_FALSE(colours.empty());

    // The row's scheme finds the middle button, and nothing else, in the range.
    const size_t comma = colours.find(',');
    const auto scheme = ParseMultiColour(colours.substr(0, comma),
                                         comma == std::string::npos ? "" : colours.substr(comma + 1), 0.9);
    ASSERT_TRUE(scheme) << colours;
    const FoundPoint first = reference::FindMultiColour(scene.View(), {60, 60, 560, 220}, *scheme, 0);
    const FoundPoint last = reference::FindMultiColour(scene.View(), {60, 60, 560, 220}, *scheme, 3);
    ASSERT_TRUE(first.found) << colours;
    EXPECT_EQ(first.x, last.x);
    EXPECT_EQ(first.y, last.y);
    EXPECT_TRUE(first.x >= middle - 4 && first.x <= middle + 104) << first.x;
    EXPECT_TRUE(first.y >= 96 && first.y <= 144) << first.y;
    EXPECT_EQ(firstPoint.x, first.x);
    EXPECT_EQ(firstPoint.y, first.y);

    // Nothing changes for a click without a box, a box outside the range, a
    // flat box that no scheme can pin, or the right button.
    struct Case {
        const char* what;
        std::function<void(HWND)> draw;
        std::string expected;
    } cases[] = {
        {"a click",
         [](HWND o) {
             Drag(o, {300, 300}, {300, 300});
         },
         kAutoSchemeNoBoxMessage},
        {"outside the range",
         [](HWND o) {
             Drag(o, {600, 600}, {680, 650});
         },
         kAutoSchemeNoPixelMessage},
        {"flat",
         [](HWND o) {
             Drag(o, {70, 160}, {520, 215});
         },
         "在当前相似度下，12 个点以内找不到只匹配一次的组合"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = BoxAndEnter(c.draw);
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
        EXPECT_EQ(Colours(), colours);
    }
    ASSERT_EQ(ChooseAutoScheme(), "");
    HWND overlay = OverlayHwnd();
    ASSERT_NE(overlay, nullptr);
    Drag(overlay, {middle - 4, 96}, {middle + 104, 144});
    MessageBoxWatcher watcher;
    SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, At(300, 300));
    PumpFor(100);
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_FALSE(watcher.Seen());
    EXPECT_EQ(Colours(), colours);
}

// The row's right-click menu offers the same item, second after "匹配分析";
// choosing it for a row without range says so and opens nothing.
TEST_F(AutoSchemeWinTest, RowRightClickMenuOffersTheItem) {
    ClickButton(session.Control(kNewButton));
    ClickButton(session.Control(kNewButton));
    HWND grid = session.Control(kPointGrid);
    RECT cell{LVIR_BOUNDS};
    SendMessageW(grid, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    std::atomic<bool> stop = false;
    std::string menuItems;
    // The menu runs its own loop on this thread: another one answers it.
    std::thread chooser([&] {
        HWND menu = nullptr;
        for (int i = 0; i < 500 && !stop && !(menu = FindWindowW(L"#32768", nullptr)); ++i) Sleep(10);
        if (menu == nullptr) return;
        HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
        for (int k = 0; k < GetMenuItemCount(items); ++k) {
            wchar_t text[64] = {};
            GetMenuStringW(items, k, text, 64, MF_BYPOSITION);
            menuItems += ToUtf8(text) + ";";
        }
        Sleep(100);
        for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
            PostMessageW(menu, WM_KEYDOWN, key, 0);
            Sleep(50);
        }
    });
    MessageBoxWatcher watcher;
    // Posted, as the button's messages come: the grid waits for the release
    // and selects the row; then the menu request that follows a right-click.
    PostMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cell.left + 20, (cell.top + cell.bottom) / 2));
    PostMessageW(grid, WM_RBUTTONUP, 0, MAKELPARAM(cell.left + 20, (cell.top + cell.bottom) / 2));
    PumpFor(300);
    if (menuItems.empty() && !watcher.Seen()) {
        POINT at{cell.left + 20, (cell.top + cell.bottom) / 2};
        ClientToScreen(grid, &at);
        SendMessageW(grid, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid), MAKELPARAM(at.x, at.y));
    }
    PumpFor(300);
    stop = true;
    chooser.join();
    EXPECT_EQ(menuItems, std::string("匹配分析;") + kAutoSchemeItem + ";多图取点;保存到方案库…;");
    EXPECT_EQ(currentRow, 1);
    EXPECT_EQ(watcher.Text(), kAutoSchemeNoRangeMessage);
    EXPECT_EQ(OverlayHwnd(), nullptr);
}

// A right-click on a row, with the pointer on it as a user's is, then item
// `choice` (from 0) of the menu it opens, reached with the arrow keys and
// chosen with Enter.
void RightClickRowAndChoose(HWND grid, int item, int choice) {
    RECT cell{LVIR_BOUNDS};
    SendMessageW(grid, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&cell));
    POINT at{cell.left + 20, (cell.top + cell.bottom) / 2};
    POINT screen = at;
    ClientToScreen(grid, &screen);
    SetCursorPos(screen.x, screen.y);
    std::atomic<bool> stop = false;
    std::thread chooser([&] {
        HWND menu = nullptr;
        for (int i = 0; i < 500 && !stop && !(menu = FindWindowW(L"#32768", nullptr)); ++i) Sleep(10);
        if (menu == nullptr) return;
        Sleep(100);
        HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
        for (int k = 0; k < 10 && !(GetMenuState(items, choice, MF_BYPOSITION) & MF_HILITE); ++k) {
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            Sleep(50);
        }
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    PostMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(grid, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpFor(600);
    stop = true;
    chooser.join();
}

// Row 2, just made by "新建", is current while the grid's cursor is still on
// row 1: the menu of a right-click on row 1 acts on row 1, which becomes
// current, not on row 2.
TEST_F(AutoSchemeWinTest, RowMenuActsOnTheRowRightClicked) {
    ClickButton(session.Control(kNewButton));
    HWND grid = session.Control(kPointGrid);
    LVITEMW state{};
    state.stateMask = state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(grid, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    PumpFor(50);
    ASSERT_EQ(currentRow, 1);
    SetCurrentRowRange(SearchRange{60, 60, 560, 220});
    ClickButton(session.Control(kNewButton));
    ASSERT_EQ(currentRow, 2);
    ASSERT_EQ(SendMessageW(grid, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);

    MessageBoxWatcher watcher;
    RightClickRowAndChoose(grid, 0, 1);  // kAutoSchemeItem, after "匹配分析"
    EXPECT_EQ(currentRow, 1);
    EXPECT_EQ(TextOf(session.Control(kSerialLabel)), "1");
    EXPECT_NE(OverlayHwnd(), nullptr) << watcher.Text();
    if (HWND overlay = OverlayHwnd()) SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, At(300, 300));
    PumpFor(100);
    EXPECT_FALSE(watcher.Seen()) << watcher.Text();
}

// The page's similarity is read as the live test reads it: blanks around a
// number are no reason to refuse, and a text that is no similarity is named
// before the overlay opens, not blamed on the scheme.
TEST_F(AutoSchemeWinTest, ReadsTheSimilarityAsTheLiveTestDoes) {
    ClickButton(session.Control(kNewButton));
    SetCurrentRowRange(SearchRange{60, 60, 560, 220});
    for (const char* text : {"abc", "75", "０.８", "0.9x"}) {
        SCOPED_TRACE(text);
        SetWindowTextUtf8(session.Control(kSimilarityEdit), text);
        EXPECT_EQ(ChooseAutoScheme(), UnreadableSimilarityMessage(text));
        EXPECT_EQ(OverlayHwnd(), nullptr);
    }
    SetWindowTextUtf8(session.Control(kSimilarityEdit), " 0.9 ");
    const int middle = SceneWindow::kButtonLefts[1];
    const std::string message = BoxAndEnter([&](HWND overlay) {
        Drag(overlay, {middle - 4, 96}, {middle + 104, 144});
    });
    EXPECT_EQ(message.rfind("已智能选取", 0), 0u) << message;
}

}  // namespace
