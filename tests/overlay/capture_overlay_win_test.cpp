/*
 * GoogleTest tests for the full-screen capture overlay, run against a started application session.
 * The fixture covers the whole screen with a window whose every pixel is a known function of its
 * screen position (PatternAt). That lets any magnified, picked or captured colour be checked
 * exactly. Tests drive the overlay either with messages sent straight to its window (Move, Drag,
 * Click, Key) or with real input through SendInput. They then read back labels, edits, grid cells,
 * on-screen pixels or callback results. Modal openings are driven from a second thread by
 * ModalDriver, and OverlayService opens the overlay with its own owner and callbacks recorded in
 * Handed.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window_win.h"
#include "binding/binding_layout.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "imagesearch/image_layout.h"
#include "overlay/capture_overlay_win.h"
#include "overlay/overlay_layout.h"
#include "platform/file_io.h"
#include "platform/picture_box_win.h"
#include "platform/text_win.h"
#include "plugin/bitmap_file.h"
#include "plugin/dm_plugin.h"
#include "resources/cursor_files.h"
#include "tests/support/gui_win.h"

namespace {

// Each PatternWindow registers this class. After the first time, registration fails and new
// windows use the class already there, which has the same window procedure.
constexpr wchar_t kPatternClass[] = L"TesselOverlayTestPattern";

// The colour every test window shows at a screen position: no two pixels of
// a small neighbourhood are alike, so a pixel that lands one place off shows.
COLORREF PatternAt(int x, int y) { return RGB((x * 3) & 0xFF, (y * 5) & 0xFF, ((x + 2 * y) * 7) & 0xFF); }

// BBGGRR, as the overlay shows a colour; RRGGBB, as the table stores it.
std::string Bgr(COLORREF c) {
    // Eight chars hold six hex digits and the terminator. Example: RGB(128, 208, 96) gives Bgr
    // "60D080" and Rgb "80D060".
    char text[8];
    snprintf(text, sizeof(text), "%02X%02X%02X", GetBValue(c), GetGValue(c), GetRValue(c));
    return text;
}
std::string Rgb(COLORREF c) {
    char text[8];
    snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// A topmost window painting PatternAt of its screen pixels, or one flat
// colour after Fill: what the frozen screen holds under the overlay.
class PatternWindow {
public:
    // this is stored in GWLP_USERDATA only after the window exists, so earlier messages find no
    // object and go to DefWindowProcW. SW_SHOWNA shows the window without activating it, and the
    // pump gives it time to paint.
    PatternWindow(int x, int y, int width, int height) {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPatternClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPatternClass, L"pattern", WS_POPUP, x, y,
                                width, height, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNA);
        UpdateWindow(hwnd_);
        PumpFor(150);
    }
    ~PatternWindow() { DestroyWindow(hwnd_); }
    HWND Hwnd() const { return hwnd_; }

    // The invalidation skips erasing, and UpdateWindow paints right away, so the new colour is on
    // the window when Fill returns.
    void Fill(COLORREF colour) {
        fill_ = colour;
        InvalidateRect(hwnd_, nullptr, FALSE);
        UpdateWindow(hwnd_);
    }

private:
    // Claiming the background is erased keeps any other fill from flashing between paints.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self) {
            self->Paint();
            return 0;
        }
        if (msg == WM_ERASEBKGND) {
            return 1;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    // The window rectangle, in screen coordinates, decides the pattern, so the window shows the
    // colour of the screen position it covers. Every paint redraws the whole window, whatever the
    // update region is.
    void Paint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        RECT outer;
        GetWindowRect(hwnd_, &outer);
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                COLORREF c = fill_ ? *fill_ : PatternAt(outer.left + x, outer.top + y);
                // A 32-bit BI_RGB DIB stores blue in the low byte, so each pixel is 0x00RRGGBB.
                pixels[static_cast<size_t>(y) * width + x] =
                    (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down: row 0 of pixels is the window's top row.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(hwnd_, &paint);
    }

    HWND hwnd_ = nullptr;
    std::optional<COLORREF> fill_;
};

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Gives null when no overlay is open.
HWND OverlayHwnd() {
    CaptureOverlay* overlay = CaptureOverlay::Current();
    return overlay ? overlay->Hwnd() : nullptr;
}

// Finds the overlay by its class name, which lets the driver thread of ModalDriver locate it.
HWND FindOverlayFromAnyThread() { return FindWindowW(kCaptureOverlayClass, nullptr); }

// Casting to WORD keeps negative coordinates as 16-bit two's complement, the way real mouse
// messages carry them. For example, -20 becomes 0xFFEC.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// held puts MK_LBUTTON in wParam, as in a move with the left button down.
void Move(HWND overlay, int x, int y, bool held = false) {
    SendMessageW(overlay, WM_MOUSEMOVE, held ? MK_LBUTTON : 0, At(x, y));
}

// Press at `from`, pointer moves in a few steps, release at `to`.
void Drag(HWND overlay, POINT from, POINT to, UINT pressMessage = WM_LBUTTONDOWN) {
    Move(overlay, from.x, from.y);
    SendMessageW(overlay, pressMessage, MK_LBUTTON, At(from.x, from.y));
    // The quarter steps use integer division that truncates toward zero. Example: from (600, 400)
    // to (520, 330) the moves are (580, 383), (560, 365), (540, 348) and (520, 330).
    for (int step = 1; step <= 4; ++step) {
        Move(overlay, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4, true);
    }
    SendMessageW(overlay, WM_LBUTTONUP, 0, At(to.x, to.y));
}

// No move comes between press and release, so the overlay sees a click without any drag.
void Click(HWND overlay, int x, int y) {
    Move(overlay, x, y);
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(overlay, WM_LBUTTONUP, 0, At(x, y));
}

// On the overlay's own thread the key is posted, as the keyboard does: the
// overlay takes the pointer position that comes with a queued key message.
// From a driver thread it is sent, and the overlay reads the pointer.
void Key(HWND overlay, UINT key, bool repeat = false) {
    // The low bits give a repeat count of 1. Bit 30 marks the key as already down, which is how an
    // auto-repeat arrives.
    const LPARAM lp = repeat ? (1 << 30) | 1 : 1;
    if (GetWindowThreadProcessId(overlay, nullptr) != GetCurrentThreadId()) {
        SendMessageW(overlay, WM_KEYDOWN, key, lp);
        return;
    }
    // Dispatching everything queued on this thread delivers the posted key before Key returns.
    PostMessageW(overlay, WM_KEYDOWN, key, lp);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The overlay window starts at (0, 0) and covers the screen, as the first test checks. Screen
// positions are therefore also overlay positions throughout these tests.
POINT WindowPlace(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.left, r.top};
}

// What the overlay shows now at (x, y) of its window.
COLORREF Shown(HWND overlay, int x, int y) {
    // Masking the top byte lets the result compare equal with values built by RGB.
    ScopedGetDC dc(overlay, true);
    return GetPixel(dc, x, y) & 0xFFFFFF;
}

// The overlay shows its cursors by changing the class cursor, so reading it tells which one is in
// use.
HCURSOR ClassCursor(HWND overlay) {
    return reinterpret_cast<HCURSOR>(GetClassLongPtrW(overlay, GCLP_HCURSOR));
}

// Reads the class's current cursor without needing a window, so it still works after the overlay
// has closed.
HCURSOR RegisteredClassCursor() {
    WNDCLASSEXW wc{sizeof(wc)};
    GetClassInfoExW(GetModuleHandleW(nullptr), kCaptureOverlayClass, &wc);
    return wc.hCursor;
}

// GetIconInfo fails on a destroyed cursor, and the result (-1, -1) then means the cursor is gone.
// The bitmaps GetIconInfo creates must be deleted. hbmColor is null for a monochrome cursor.
POINT HotSpot(HCURSOR cursor) {
    ICONINFO info{};
    if (!GetIconInfo(cursor, &info)) {
        return {-1, -1};
    }
    DeleteObject(info.hbmMask);
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    return {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
}

// Whether `a` stands above `b` in the z-order of top-level windows.
bool IsAbove(HWND a, HWND b) {
    // Walks top-level windows from the top. Whichever of the two turns up first is the higher one;
    // if neither turns up, the result is false.
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == a) {
            return true;
        }
        if (w == b) {
            return false;
        }
    }
    return false;
}

// Input as the user gives it, through the system's input queue.
void SendMouse(DWORD flags, int x, int y) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute input is scaled to 0..65535, and the division rounds up. Example: on a 1280-wide
    // screen, x 520 gives 26624, and TakesRealPointerAndKeyboardInput checks that the pointer
    // lands on 520.
    input.mi.dx = (x * 65536 + ScreenWidth() - 1) / ScreenWidth();
    input.mi.dy = (y * 65536 + ScreenHeight() - 1) / ScreenHeight();
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    // The pump gives the queued input time to reach the overlay before the next step.
    PumpFor(30);
}

void SendKey(WORD key) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
    }
    // The first input presses the key and the second releases it.
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    PumpFor(30);
}

// Waits until the screen itself (not only the overlay's window) shows the
// pattern in the rectangle: the window system may put drawing on the screen
// a little later, and a screenshot reads the screen.
bool ScreenShowsPattern(RECT r) {
    // Each attempt copies the rectangle from the screen into memory and compares every pixel with
    // PatternAt. Attempts repeat for up to 3 seconds.
    return PumpUntil(
        [&] {
            const int width = r.right - r.left;
            const int height = r.bottom - r.top;
            ScopedGetDC screen(nullptr);
            MemorySurface copy;
            if (!copy.Create(screen, width, height) ||
                !BitBlt(copy.Dc(), 0, 0, width, height, screen, r.left, r.top, SRCCOPY)) {
                return false;
            }
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if ((GetPixel(copy.Dc(), x, y) & 0xFFFFFF) != PatternAt(r.left + x, r.top + y)) {
                        return false;
                    }
                }
            }
            return true;
        },
        3000);
}

// Sends `steps` from another thread to an overlay opened modally on the test
// thread (whose modal loop serves the messages), then closes it with the
// right button should it still be open.
class ModalDriver {
public:
    // Polls up to 1000 times at 5 ms, about five seconds, for the overlay. If it never shows, the
    // thread ends and the test's own checks fail. The destructor joins, so a driver's scope ends
    // only after its steps and the closing right click.
    explicit ModalDriver(std::function<void(HWND)> steps)
        : thread_([steps = std::move(steps)] {
              HWND overlay = nullptr;
              for (int i = 0; i < 1000 && overlay == nullptr; ++i) {
                  overlay = FindOverlayFromAnyThread();
                  Sleep(5);
              }
              if (overlay == nullptr) {
                  return;
              }
              // Once the modal loop serves messages, it gets a moment for
              // what the system posted when the overlay appeared (a pointer
              // move where the real pointer is), so that it does not fall in
              // the middle of the steps.
              SendMessageW(overlay, WM_NULL, 0, 0);
              Sleep(200);
              steps(overlay);
              if (IsWindow(overlay)) {
                  // Closing here makes the button click that opened the overlay return even if the
                  // steps left the overlay open.
                  SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
              }
          }) {}
    ~ModalDriver() { thread_.join(); }

private:
    std::thread thread_;
};

// session is declared before backdrop, so the application starts before the pattern covers the
// screen. They are destroyed in the reverse order.
class CaptureOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        // The cursor files go into the plug-in folder so that the overlay loads its own cursors.
        // FallsBackToSystemCursorsWhenTheFilesAreMissing deletes them again.
        for (const CursorFile& file : CursorFiles()) {
            std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
            ASSERT_TRUE(
                WriteWholeFileAtomic(session.UsedFolders().pluginFolder + std::string(file.name), bytes));
        }
        // MainWindow stands in the bottom-right corner, away from the pixels
        // the tests look at: Wine leaves a hidden window's picture on the
        // screen until the windows it uncovered have been exposed again,
        // which needs a round of messages the opening does not run.
        SetWindowPos(session.Main(), nullptr, 770, 445, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The real pointer waits where its moves make nothing jump.
        SetCursorPos(640, 600);
        PumpFor(50);
    }

    // An overlay left open by a failed assertion is destroyed, so the next test starts without
    // one.
    void TearDown() override {
        if (HWND overlay = OverlayHwnd()) {
            DestroyWindow(overlay);
        }
        PumpFor(20);
    }

    HWND Control(const char* name) const { return session.Control(name); }
    std::string Text(const char* name) const { return TextOf(Control(name)); }
    // Gives "left,top,right,bottom" as the four range edits show them.
    std::string RangeEdits() const {
        return Text(kRangeLeftEdit) + "," + Text(kRangeTopEdit) + "," + Text(kRangeRightEdit) + "," +
               Text(kRangeBottomEdit);
    }
    // Rows are counted from 1 here and from 0 by the list view, hence row - 1. column selects the
    // sub-item.
    std::string GridCell(int row, int column) const {
        wchar_t text[512] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(Control(kPointGrid), LVM_GETITEMTEXTW, row - 1, reinterpret_cast<LPARAM>(&item));
        return ToUtf8(text);
    }
    // "<no overlay>" makes a comparison fail with a readable value instead of dereferencing null.
    std::string OverlayText(const char* name) const {
        CaptureOverlay* overlay = CaptureOverlay::Current();
        return overlay ? TextOf(overlay->Control(name)) : "<no overlay>";
    }

    // A new scheme row, then the colour page's button that opens the overlay.
    HWND OpenFromColourPage(const char* button) {
        ClickButton(Control(kNewButton));
        ClickButton(Control(button));
        PumpFor(50);
        return OverlayHwnd();
    }

    RunningApp session;
    // The whole screen shows the pattern: every frozen pixel is known.
    PatternWindow backdrop{0, 0, ScreenWidth(), ScreenHeight()};
};

// ---------------------------------------------------------------------------
// Opening and closing

TEST_F(CaptureOverlayTest, OpensOverTheWholeScreenWithTheModesPanelAndTheArrowCursor) {
    struct Case {
        const char* button;
        const char* shownPanel;
        POINT panelAt;
        const char* hiddenPanel;
    };
    // Range puts its panel at (0, 210), under the magnifier, and Points puts its panel at (210,
    // 0), right of it. The other mode's panel stays hidden.
    const Case cases[] = {
        {kRangeButton, kRangePanelFrame, {0, 210}, kColourPanelFrame},
        {kPointsButton, kColourPanelFrame, {210, 0}, kRangePanelFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HWND overlay = OpenFromColourPage(c.button);
        ASSERT_NE(overlay, nullptr);
        CaptureOverlay* window = CaptureOverlay::Current();

        RECT rect{};
        GetWindowRect(overlay, &rect);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, ScreenWidth());
        EXPECT_EQ(rect.bottom, ScreenHeight());
        const LONG_PTR style = GetWindowLongPtrW(overlay, GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrW(overlay, GWL_EXSTYLE);
        EXPECT_TRUE(style & WS_POPUP);
        EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
        EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
        EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
        // The main window owns the overlay and stays hidden while the overlay is open. The right
        // button closes the overlay and shows the main window again.
        EXPECT_EQ(GetWindow(overlay, GW_OWNER), session.Main());
        EXPECT_FALSE(IsWindowVisible(session.Main()));
        EXPECT_TRUE(IsWindowVisible(overlay));

        EXPECT_TRUE(IsWindowVisible(window->Control(c.shownPanel)));
        EXPECT_EQ(WindowPlace(window->Control(c.shownPanel)).x, c.panelAt.x);
        EXPECT_EQ(WindowPlace(window->Control(c.shownPanel)).y, c.panelAt.y);
        EXPECT_FALSE(IsWindowVisible(window->Control(c.hiddenPanel)));
        EXPECT_EQ(OverlayText(kStartCornerLabel), "0,0");
        EXPECT_EQ(OverlayText(kEndCornerLabel), "0,0");
        EXPECT_EQ(OverlayText(kPickLabels[0]), "");

        // The class cursor is the arrow of 0.cur (hot spot 2, 4), not the
        // system's arrow it replaced.
        EXPECT_EQ(ClassCursor(overlay), window->Cursor(0));
        EXPECT_EQ(HotSpot(window->Cursor(0)).x, 2);
        EXPECT_EQ(HotSpot(window->Cursor(0)).y, 4);
        // Cursor(6) is not loaded from a file and is the system arrow.
        EXPECT_EQ(window->Cursor(6), LoadCursorW(nullptr, IDC_ARROW));

        SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        PumpFor(20);
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_TRUE(IsWindowVisible(session.Main()));
        // After closing, the class is back on the system arrow.
        EXPECT_EQ(RegisteredClassCursor(), LoadCursorW(nullptr, IDC_ARROW));
    }
}

TEST_F(CaptureOverlayTest, ReleasesEverythingMadeForAnOpeningWhenItCloses) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    CaptureOverlay* window = CaptureOverlay::Current();
    // The handles are taken while the overlay is alive. Once it closes, GetObjectType returning 0
    // means each one was deleted, and HotSpot -1 means each of the file cursors 0..5 was
    // destroyed.
    const std::vector<HGDIOBJ> objects = window->GdiObjects();
    std::vector<HCURSOR> cursors;
    for (int n = 0; n < 6; ++n) {
        cursors.push_back(window->Cursor(n));
    }
    for (HGDIOBJ object : objects) {
        EXPECT_NE(GetObjectType(object), 0u);
    }
    Move(overlay, 600, 400);  // the drawing uses them once

    Key(overlay, VK_RETURN);
    PumpFor(20);
    ASSERT_FALSE(IsWindow(overlay));
    for (HGDIOBJ object : objects) {
        EXPECT_EQ(GetObjectType(object), 0u);
    }
    for (HCURSOR cursor : cursors) {
        EXPECT_EQ(HotSpot(cursor).x, -1) << "cursor still alive";
    }
}

TEST_F(CaptureOverlayTest, FallsBackToSystemCursorsWhenTheFilesAreMissing) {
    // Removes 0.cur through 5.cur, so every cursor must come from the system.
    for (int n = 0; n < 6; ++n) {
        DeleteFileW(ToWide(session.UsedFolders().pluginFolder + std::to_string(n) + ".cur").c_str());
    }
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    CaptureOverlay* window = CaptureOverlay::Current();
    EXPECT_EQ(window->Cursor(0), LoadCursorW(nullptr, IDC_ARROW));
    // The cursor used inside the band falls back to IDC_SIZEALL.
    EXPECT_EQ(window->Cursor(5), LoadCursorW(nullptr, IDC_SIZEALL));
    SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    PumpFor(20);
    // Shared system cursors are not destroyed with the opening.
    EXPECT_NE(HotSpot(LoadCursorW(nullptr, IDC_SIZEALL)).x, -1);
}

TEST_F(CaptureOverlayTest, OpensOnlyOnceAtATime) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    // A second opening while one is open is ignored: the same window stays, and the mode remains
    // Range.
    OpenCaptureOverlay({CaptureMode::Points});
    EXPECT_EQ(OverlayHwnd(), overlay);
    EXPECT_EQ(captureMode, CaptureMode::Range);
}

TEST_F(CaptureOverlayTest, ComesBackOnTopWhenAnotherWindowTakesTheForeground) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    PatternWindow intruder(300, 300, 100, 100);
    SetWindowPos(intruder.Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(intruder.Hwnd());
    // The overlay has to come back above the topmost intruder within 2 seconds.
    ASSERT_TRUE(PumpUntil([&] { return IsAbove(overlay, intruder.Hwnd()); }, 2000));
}

// ---------------------------------------------------------------------------
// Input from the system's queue: the overlay has the keyboard and the pointer.

TEST_F(CaptureOverlayTest, TakesRealPointerAndKeyboardInput) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    // currentRow is the scheme row that the New button just made.
    const int rangeRow = currentRow;
    SendMouse(0, 520, 330);
    POINT pointer{};
    GetCursorPos(&pointer);
    ASSERT_EQ(pointer.x, 520);
    ASSERT_EQ(pointer.y, 330);
    SendMouse(MOUSEEVENTF_LEFTDOWN, 520, 330);
    SendMouse(0, 560, 360);
    SendMouse(0, 600, 400);
    SendMouse(MOUSEEVENTF_LEFTUP, 600, 400);
    SendKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(overlay); }, 2000));
    // With no handle given, the range is in screen coordinates: press at (520, 330), release at
    // (600, 400).
    EXPECT_EQ(RangeEdits(), "520,330,600,400");
    EXPECT_EQ(GridCell(rangeRow, 1), "520,330,600,400");

    overlay = OpenFromColourPage(kPointsButton);
    ASSERT_NE(overlay, nullptr);
    const int pointsRow = currentRow;
    SendMouse(0, 540, 330);
    SendMouse(MOUSEEVENTF_LEFTDOWN, 540, 330);
    SendMouse(MOUSEEVENTF_LEFTUP, 540, 330);
    SendMouse(0, 550, 340);
    SendKey(VK_OEM_3);  // 0xC0
    SendKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(overlay); }, 2000));
    // The cell holds the first pick's colour, then for each later pick its offset from the first
    // and its colour: 550 - 540 = 10 and 340 - 330 = 10.
    EXPECT_EQ(GridCell(pointsRow, 2), Rgb(PatternAt(540, 330)) + ",10|10|" + Rgb(PatternAt(550, 340)));
    EXPECT_TRUE(IsWindowVisible(session.Main()));
}

// ---------------------------------------------------------------------------
// Magnifier and panels

TEST_F(CaptureOverlayTest, MagnifierShowsTheFrozenPixelsTenTimesWithGridAndCentreMarks) {
    HWND overlay = OpenFromColourPage(kPointsButton);
    ASSERT_NE(overlay, nullptr);
    // The live screen changes; the overlay keeps showing it as it was.
    backdrop.Fill(RGB(0, 0, 255));
    PumpFor(50);
    const POINT p{640, 400};
    Move(overlay, p.x, p.y);

    const COLORREF outline = RGB(10, 100, 130);
    const COLORREF red = RGB(255, 0, 0);
    // Cells: each source pixel (p - 10 + i, p - 10 + j) fills the 9 x 9
    // inside of cell (i, j); the four cells around the pointer's are red.
    for (int j = 0; j < 21; ++j) {
        for (int i = 0; i < 21; ++i) {
            // Example: cell (0, 0) shows PatternAt(630, 390). The marked cells are (10, 9), (10,
            // 11), (9, 10) and (11, 10).
            const bool marked = (i == 10 && (j == 9 || j == 11)) || (j == 10 && (i == 9 || i == 11));
            const COLORREF expected = marked ? red : PatternAt(p.x - 10 + i, p.y - 10 + j);
            // Each cell's inside is checked at its top-left and bottom-right pixels.
            for (POINT at : {POINT{10 * i + 1, 10 * j + 1}, POINT{10 * i + 9, 10 * j + 9}}) {
                ASSERT_EQ(Shown(overlay, at.x, at.y), expected) << "cell " << i << "," << j;
            }
        }
    }
    // The pointer's own cell is unmarked and shows the pointer's pixel.
    EXPECT_EQ(Shown(overlay, 105, 105), PatternAt(p.x, p.y));
    // Grid lines every 10 pixels, frame left and bottom (the right one lies
    // under the colour panel), none on top.
    for (int k = 0; k <= 20; ++k) {
        SCOPED_TRACE(k);
        // Row y = 5 crosses every vertical line at x = 10k. At x = 5 and y = 0 there is no top
        // frame, so cell (0, 0)'s colour shows.
        EXPECT_EQ(Shown(overlay, 10 * k, 5), outline);
        EXPECT_EQ(Shown(overlay, 5, 10 * k), k == 0 ? PatternAt(p.x - 10, p.y - 10) : outline);
    }
    EXPECT_EQ(Shown(overlay, 5, 210), outline);
    // The panel's colour value and relative position, from the frozen screen.
    EXPECT_EQ(OverlayText(kColourValueLabel), Bgr(PatternAt(p.x, p.y)));
    EXPECT_EQ(OverlayText(kPositionLabel), "640,400");
}

TEST_F(CaptureOverlayTest, MagnifierShowsBlackBeyondTheScreensEdge) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    const int right = ScreenWidth() - 1;
    Move(overlay, right, 400);  // far from the magnifier's place on the left
    // Cell column 12 (x 120..129) shows source x right + 2, which is past the screen's edge. Cell
    // (8, 9) at (85, 95) shows (right - 2, 399).
    EXPECT_EQ(Shown(overlay, 105, 105), PatternAt(right, 400));
    EXPECT_EQ(Shown(overlay, 125, 105), RGB(0, 0, 0));  // two pixels right: off the screen
    EXPECT_EQ(Shown(overlay, 125, 85), RGB(0, 0, 0));
    EXPECT_EQ(Shown(overlay, 85, 95), PatternAt(right - 2, 399));
}

TEST_F(CaptureOverlayTest, MagnifierAndPanelJumpToTheOtherSideWhenThePointerComesNear) {
    struct Case {
        const char* button;
        const char* panel;
        POINT close;         // makes the pair jump right
        POINT notNear;       // does not
        int magnifierRight;  // magnifier's left edge on the right
        POINT panelRight;    // panel's place on the right
        POINT panelLeft;
    };
    const int w = ScreenWidth();
    // (215, 100) lies just right of the 210-wide magnifier. For Points, the colour panel reaches x
    // 360, hence (365, 100). On the right side the range panel sits under the magnifier at w -
    // 210, and the colour panel sits at w - 150 after a magnifier at w - 360.
    const Case cases[] = {
        {kRangeButton, kRangePanelFrame, {100, 100}, {215, 100}, w - 210, {w - 210, 210}, {0, 210}},
        {kPointsButton, kColourPanelFrame, {100, 100}, {365, 100}, w - 360, {w - 150, 0}, {210, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HWND overlay = OpenFromColourPage(c.button);
        ASSERT_NE(overlay, nullptr);
        HWND panel = CaptureOverlay::Current()->Control(c.panel);
        const COLORREF outline = RGB(10, 100, 130);

        Move(overlay, c.notNear.x, c.notNear.y);
        EXPECT_EQ(WindowPlace(panel).x, c.panelLeft.x);
        EXPECT_EQ(Shown(overlay, 10, 5), outline);

        Move(overlay, c.close.x, c.close.y);
        EXPECT_EQ(WindowPlace(panel).x, c.panelRight.x);
        EXPECT_EQ(WindowPlace(panel).y, c.panelRight.y);
        EXPECT_EQ(Shown(overlay, c.magnifierRight + 10, 5), outline);
        // The old place shows the frozen screen again.
        EXPECT_EQ(Shown(overlay, 10, 5), PatternAt(10, 5));
        EXPECT_EQ(Shown(overlay, 105, 95), PatternAt(105, 95));

        // A pointer near the right side sends the pair back to the left.
        Move(overlay, w - 20, 100);
        EXPECT_EQ(WindowPlace(panel).x, c.panelLeft.x);
        EXPECT_EQ(Shown(overlay, 10, 5), outline);
        // The magnifier's place on the right shows the frozen screen again.
        EXPECT_EQ(Shown(overlay, c.magnifierRight + 105, 95), PatternAt(c.magnifierRight + 105, 95));

        SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        PumpFor(20);
    }
}

// ---------------------------------------------------------------------------
// Range

TEST_F(CaptureOverlayTest, EnterHandsTheDraggedRangeBackRelativeToTheHandlesWindow) {
    // The target's top-left (500, 300) is the origin when its handle is given. Example: (550, 320)
    // becomes (50, 20) and (650, 400) becomes (150, 100). A drag up and left gives the same
    // normalised corners, and a double-click press starts a drag like a plain press.
    PatternWindow target(500, 300, 240, 160);
    struct Case {
        const char* what;
        bool withHandle;
        POINT from;
        POINT to;
        UINT press;
        const char* expected;
    };
    const Case cases[] = {
        {"down-right", true, {550, 320}, {650, 400}, WM_LBUTTONDOWN, "50,20,150,100"},
        {"up-left", true, {650, 400}, {550, 320}, WM_LBUTTONDOWN, "50,20,150,100"},
        {"double-click press", true, {550, 320}, {650, 400}, WM_LBUTTONDBLCLK, "50,20,150,100"},
        {"no handle", false, {550, 320}, {650, 400}, WM_LBUTTONDOWN, "550,320,650,400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handle goes in as a decimal number. An empty box means no handle.
        TypeText(Control(kHandleBox), c.withHandle ? std::to_string(HandleToLong(target.Hwnd())) : "");
        HWND overlay = OpenFromColourPage(kRangeButton);
        ASSERT_NE(overlay, nullptr);
        const int row = currentRow;
        Drag(overlay, c.from, c.to, c.press);
        const std::string expected = c.expected;
        EXPECT_EQ(OverlayText(kStartCornerLabel) + "," + OverlayText(kEndCornerLabel), expected);

        Key(overlay, VK_RETURN);
        PumpFor(20);
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_TRUE(IsWindowVisible(session.Main()));
        EXPECT_EQ(RangeEdits(), expected);
        EXPECT_EQ(GridCell(row, 1), expected);
    }
}

TEST_F(CaptureOverlayTest, HandlesResizeAndMoveTheRectangleWithTheirCursors) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    CaptureOverlay* window = CaptureOverlay::Current();
    Drag(overlay, {500, 300}, {700, 500});

    struct Step {
        const char* what;
        POINT grab;
        int cursor;  // n of "<n>.cur" shown over the grab point
        POINT dropAt;
        const char* corners;
    };
    // Starting from band (500, 300)–(700, 500): the right edge is grabbed at y 415, the middle of
    // 300..530, and the top edge at x 630. The inside drag moves all sides by (50, 20): 500 + 50 =
    // 550, 260 + 20 = 280. Dragging corner 1 past corner 8 (790, 550) to (800, 600) swaps their
    // roles.
    const Step steps[] = {
        {"corner 8", {700, 500}, 3, {720, 530}, "500,300,720,530"},
        {"right edge", {720, 415}, 2, {760, 415}, "500,300,760,530"},
        {"top edge", {630, 300}, 1, {630, 280}, "500,280,760,530"},
        {"corner 3", {760, 280}, 4, {740, 260}, "500,260,740,530"},
        {"inside", {600, 400}, 5, {650, 420}, "550,280,790,550"},
        {"corner 1 past corner 8", {550, 280}, 3, {800, 600}, "790,550,800,600"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Move(overlay, s.grab.x, s.grab.y);
        EXPECT_EQ(ClassCursor(overlay), window->Cursor(s.cursor));
        SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, At(s.grab.x, s.grab.y));
        // One move halfway, then one at the drop point, both with the button held.
        Move(overlay, (s.grab.x + s.dropAt.x) / 2, (s.grab.y + s.dropAt.y) / 2, true);
        Move(overlay, s.dropAt.x, s.dropAt.y, true);
        SendMessageW(overlay, WM_LBUTTONUP, 0, At(s.dropAt.x, s.dropAt.y));
        EXPECT_EQ(OverlayText(kStartCornerLabel) + "," + OverlayText(kEndCornerLabel), s.corners);
    }
    Move(overlay, 200, 700);
    // Outside the band the arrow from 0.cur comes back.
    EXPECT_EQ(ClassCursor(overlay), window->Cursor(0));
    Key(overlay, VK_RETURN);
    PumpFor(20);
    EXPECT_EQ(RangeEdits(), "790,550,800,600");
}

TEST_F(CaptureOverlayTest, RubberBandIsDrawnWithHandleMarksOverTheFrozenScreen) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    Drag(overlay, {500, 300}, {700, 500});
    const COLORREF outline = RGB(10, 100, 130);
    struct Probe {
        POINT at;
        bool onBand;
    };
    // Band lines lie at x 500 and 700 and at y 300 and 500. Handle marks reach two pixels outside
    // at (498, 402) and (498, 298), and one pixel outside at (701, 502). The off points are the
    // inside, a point three pixels in, one past the mark of 8, and one left of an edge away from
    // any mark.
    const Probe probes[] = {
        {{500, 400}, true},  {{700, 350}, true},  {{550, 300}, true},  {{650, 500}, true},
        {{498, 402}, true},  {{498, 298}, true},  {{701, 502}, true},  // handle marks 4, 1, 8
        {{600, 400}, false}, {{503, 303}, false}, {{702, 502}, false}, {{499, 350}, false},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(std::to_string(probe.at.x) + "," + std::to_string(probe.at.y));
        EXPECT_EQ(Shown(overlay, probe.at.x, probe.at.y),
                  probe.onBand ? outline : PatternAt(probe.at.x, probe.at.y));
    }
    // Without a button only the magnifier is redrawn: the band stays.
    Move(overlay, 900, 600);
    EXPECT_EQ(Shown(overlay, 500, 400), outline);
    // Erasing the band leaves the range panel whole.
    EXPECT_EQ(Shown(overlay, 5, 255), RGB(255, 255, 255));
}

TEST_F(CaptureOverlayTest, RightButtonAndEscCloseWithoutHandingTheRangeBack) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "right button");
        HWND overlay = OpenFromColourPage(kRangeButton);
        ASSERT_NE(overlay, nullptr);
        const int row = currentRow;
        Drag(overlay, {500, 300}, {700, 500});
        if (esc) {
            Key(overlay, VK_ESCAPE);
        } else {
            SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, At(600, 400));
        }
        PumpFor(20);
        EXPECT_FALSE(IsWindow(overlay));
        EXPECT_TRUE(IsWindowVisible(session.Main()));
        // A cancel writes nothing: the edits stay at zero and the grid cell stays empty.
        EXPECT_EQ(RangeEdits(), "0,0,0,0");
        EXPECT_EQ(GridCell(row, 1), "");
    }
}

// ---------------------------------------------------------------------------
// Points

TEST_F(CaptureOverlayTest, PicksGoToTheCurrentRowWithOffsetsFromTheFirst) {
    PatternWindow target(500, 300, 240, 160);
    TypeText(Control(kHandleBox), std::to_string(HandleToLong(target.Hwnd())));
    HWND overlay = OpenFromColourPage(kPointsButton);
    ASSERT_NE(overlay, nullptr);
    const int row = currentRow;

    Click(overlay, 540, 330);  // a click picks on release
    // A key queued on the overlay's thread carries the real pointer position, so the real pointer
    // is put at (545, 327) too.
    SetCursorPos(545, 327);
    Move(overlay, 545, 327);
    Key(overlay, 0xC0);        // the key picks where the pointer is
    Key(overlay, 0xC0, true);  // its auto-repeat does not
    SetCursorPos(600, 400);
    // Arrow keys move the real pointer by one pixel: 600 → 599 and 400 → 401.
    Key(overlay, VK_LEFT);
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, 599);
    EXPECT_EQ(pointer.y, 400);
    Key(overlay, VK_DOWN);
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.y, 401);

    // Labels give positions relative to the target: 540 - 500 = 40 and 330 - 300 = 30. The grid
    // gives the second pick's offset from the first: 545 - 540 = 5 and 327 - 330 = -3.
    EXPECT_EQ(OverlayText(kPickLabels[0]), "01：40,30   " + Bgr(PatternAt(540, 330)));
    EXPECT_EQ(OverlayText(kPickLabels[1]), "02：45,27   " + Bgr(PatternAt(545, 327)));
    EXPECT_EQ(OverlayText(kPickLabels[2]), "");
    EXPECT_EQ(GridCell(row, 2), Rgb(PatternAt(540, 330)) + ",5|-3|" + Rgb(PatternAt(545, 327)));

    SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    PumpFor(20);
    EXPECT_TRUE(IsWindowVisible(session.Main()));
    // A right-button close keeps the picks already written to the row.
    EXPECT_EQ(GridCell(row, 2), Rgb(PatternAt(540, 330)) + ",5|-3|" + Rgb(PatternAt(545, 327)));
}

TEST_F(CaptureOverlayTest, TheLabelsShowTheLastEightPicks) {
    HWND overlay = OpenFromColourPage(kPointsButton);
    ASSERT_NE(overlay, nullptr);
    // Ten clicks at x 500..509. Labels 0..7 show picks 3..10, each numbered with two digits.
    for (int i = 0; i < 10; ++i) {
        Click(overlay, 500 + i, 300);
    }
    EXPECT_EQ(OverlayText(kPickLabels[0]), "03：502,300   " + Bgr(PatternAt(502, 300)));
    EXPECT_EQ(OverlayText(kPickLabels[6]), "09：508,300   " + Bgr(PatternAt(508, 300)));
    EXPECT_EQ(OverlayText(kPickLabels[7]), "10：509,300   " + Bgr(PatternAt(509, 300)));
    Key(overlay, VK_RETURN);
    PumpFor(20);
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_TRUE(IsWindowVisible(session.Main()));
}

// ---------------------------------------------------------------------------
// Screenshot

TEST_F(CaptureOverlayTest, ScreenshotCapturesTheInsideOfTheBandIntoTheFileAndThePictureBox) {
    // The screenshot depends on the plug-in object, which is created in the background.
    ASSERT_TRUE(PumpUntil([] { return plugin.IsCreated(); }, 10000)) << "the plug-in object never came";
    HWND main = session.Main();
    std::atomic<bool> mainVisible{false};
    std::atomic<bool> mainEnabled{true};
    std::atomic<bool> panelsHidden{false};
    {
        ModalDriver driver([&](HWND overlay) {
            // Dragging up and left still gives band (520, 330)–(600, 400). The picture covers only
            // its inside, 521..599 by 331..399, which is why the screen is awaited for exactly
            // that rectangle.
            Drag(overlay, {600, 400}, {520, 330});
            ScreenShowsPattern({521, 331, 600, 400});
            // The modal loop has served the drag: MainWindow waits.
            mainVisible = IsWindowVisible(main) != FALSE;
            mainEnabled = IsWindowEnabled(main) != FALSE;
            panelsHidden =
                !IsWindowVisible(
                    FindWindowExW(overlay, nullptr, nullptr, ToWide(kRangePanelFrame).c_str())) &&
                !IsWindowVisible(FindWindowExW(overlay, nullptr, nullptr, ToWide(kColourPanelFrame).c_str()));
            Key(overlay, VK_RETURN);
        });
        ClickButton(Control(kScreenshotButton));
    }
    EXPECT_EQ(OverlayHwnd(), nullptr);
    EXPECT_TRUE(mainVisible);
    // During the modal opening the main window stays visible but disabled. It is enabled again
    // once the overlay has closed.
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(panelsHidden);
    EXPECT_TRUE(IsWindowEnabled(main));

    const std::optional<std::string> file = ReadWholeFile(session.UsedFolders().workFolder + "screen.bmp");
    ASSERT_TRUE(file.has_value());
    const auto* bytes = reinterpret_cast<const uint8_t*>(file->data());
    const std::optional<Picture> picture = ReadBitmap({bytes, file->size()});
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 79);   // 521 ... 599
    ASSERT_EQ(picture->height, 69);  // 331 ... 399
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const COLORREF c = PatternAt(521 + x, 331 + y);
            // The bitmap's pixels compare as 0x00RRGGBB, the same layout Paint writes.
            const uint32_t expected = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            ASSERT_EQ(picture->pixels[static_cast<size_t>(y) * picture->width + x], expected)
                << x << "," << y;
        }
    }
    HWND pictureBox = Control(kPictureBox);
    ASSERT_NE(pictureBox, nullptr) << "the image page's picture box is not there";
    const std::vector<uint8_t> shown = GetPictureBytes(pictureBox);
    // The picture box holds exactly the bytes of the written file.
    EXPECT_EQ(std::string(shown.begin(), shown.end()), *file);
}

TEST_F(CaptureOverlayTest, ScreenshotWithoutABandOrAFailedCaptureLeavesThePictureAlone) {
    ASSERT_TRUE(PumpUntil([] { return plugin.IsCreated(); }, 10000)) << "the plug-in object never came";
    HWND pictureBox = Control(kPictureBox);
    ASSERT_NE(pictureBox, nullptr) << "the image page's picture box is not there";
    // An older screenshot lies in the work folder.
    const std::string older = session.UsedFolders().workFolder + "screen.bmp";
    {
        ModalDriver driver([](HWND overlay) {
            Drag(overlay, {520, 330}, {600, 400});
            Key(overlay, VK_RETURN);
        });
        ClickButton(Control(kScreenshotButton));
    }
    // The first screenshot leaves screen.bmp in place. The box is then cleared, so any later
    // capture would show up in it.
    const std::optional<std::string> olderBytes = ReadWholeFile(older);
    ASSERT_TRUE(olderBytes.has_value());
    SetPictureBytes(pictureBox, {});

    struct Case {
        const char* what;
        POINT from;
        POINT to;
    };
    // A press and release at one point makes no band. Negative corners are sent as wrapped 16-bit
    // coordinates, which puts the band off the screen.
    const Case cases[] = {
        {"a click, no band", {560, 360}, {560, 360}},
        {"a band off the screen: Capture fails", {-80, -80}, {-20, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            ModalDriver driver([&](HWND overlay) {
                Drag(overlay, c.from, c.to);
                Key(overlay, VK_RETURN);
            });
            ClickButton(Control(kScreenshotButton));
        }
        EXPECT_EQ(OverlayHwnd(), nullptr);
        EXPECT_TRUE(GetPictureBytes(pictureBox).empty());
        EXPECT_TRUE(ReadWholeFile(older) == olderBytes) << "the older screenshot was replaced";
    }
}

TEST_F(CaptureOverlayTest, ImagePagesRangeIsChosenModallyWithMainWindowStayingVisible) {
    std::atomic<bool> mainVisible{false};
    ClickButton(Control(kNewButton));
    const int row = currentRow;
    HWND main = session.Main();
    {
        ModalDriver driver([&](HWND overlay) {
            // Read on the driver thread while the image page's range is chosen modally.
            mainVisible = IsWindowVisible(main) != FALSE;
            Drag(overlay, {520, 330}, {600, 400});
            Key(overlay, VK_RETURN);
        });
        ClickButton(Control(kPictureRangeButton));
    }
    EXPECT_TRUE(mainVisible);
    EXPECT_EQ(RangeEdits(), "520,330,600,400");
    EXPECT_EQ(GridCell(row, 1), "520,330,600,400");
}

TEST_F(CaptureOverlayTest, BandMarksAndMagnifierComeBackAfterTheOverlayWasCovered) {
    HWND overlay = OpenFromColourPage(kRangeButton);
    ASSERT_NE(overlay, nullptr);
    Drag(overlay, {500, 300}, {700, 500});
    Move(overlay, 900, 600);  // the magnifier stands at the top left
    const COLORREF outline = RGB(10, 100, 130);
    // The points are a band edge, the top edge, the mark of corner 1, the magnifier's top grid
    // line, its bottom frame and a magnifier cell. The pointer at (900, 600) keeps the magnifier
    // at the top left.
    const POINT drawn[] = {{500, 400}, {550, 300}, {498, 298}, {10, 5}, {5, 210}, {105, 95}};
    for (POINT at : drawn) {
        ASSERT_NE(Shown(overlay, at.x, at.y), PatternAt(at.x, at.y)) << at.x << "," << at.y;
    }
    std::vector<COLORREF> before;
    for (POINT at : drawn) {
        before.push_back(Shown(overlay, at.x, at.y));
    }

    // Another top-most window covers band and magnifier and goes again; on
    // Windows that leaves the covered part invalid, and the overlay repaints
    // it (Wine keeps its own copy of the window, so the invalidation is made
    // here as Windows makes it).
    const RECT covered{0, 0, 800, 600};
    HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
                                 covered.left, covered.top, covered.right, covered.bottom, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    PumpFor(100);
    DestroyWindow(cover);
    // RDW_UPDATENOW repaints before RedrawWindow returns, so the pixels can be read right after
    // the pump.
    RedrawWindow(overlay, &covered, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpFor(100);

    for (size_t i = 0; i < std::size(drawn); ++i) {
        EXPECT_EQ(Shown(overlay, drawn[i].x, drawn[i].y), before[i]) << drawn[i].x << "," << drawn[i].y;
    }
    // The band is still drawn in the outline colour after the repaint.
    EXPECT_EQ(Shown(overlay, 500, 400), outline);
    EXPECT_EQ(Shown(overlay, 5, 255), RGB(255, 255, 255)) << "the range panel shows again";
}

// ---------------------------------------------------------------------------
// The overlay as a service: opened with a test's own owner and callbacks

// What the overlay handed back through the callbacks of OverlayFor.
struct Handed {
    // overlayOpenAtBox starts true, so a false value proves the callback ran with the overlay
    // gone. frozenAt350x250 turns the 0x00RRGGBB frozen pixel into a COLORREF for comparison with
    // PatternAt.
    std::vector<PickedPoint> picks;
    std::vector<RelativeRect> ranges;
    std::vector<RelativeRect> cuts;
    bool overlayOpenAtCut = false;
    int boxes = 0;
    std::optional<RelativeRect> box;
    WindowBounds boxOrigin;
    bool overlayOpenAtBox = true;
    COLORREF frozenAt350x250 = 0;

    // The total of all callbacks of every kind, used to check that a cancel hands nothing more
    // back.
    size_t Count() const { return picks.size() + ranges.size() + cuts.size() + boxes; }
};

// Results relative to (100, 50); the owner is hidden while it is open.
OverlayRequest OverlayFor(CaptureMode mode, HWND owner, Handed& handed) {
    OverlayRequest request{mode, OverlayOwner::HideOwner, owner, WindowBounds{100, 50, 300, 200}, ""};
    // The callbacks hold handed by reference, so it must outlive the overlay. In each test it is a
    // local that lives past the close.
    request.onPick = [&handed](const PickedPoint& pick) { handed.picks.push_back(pick); };
    request.onRange = [&handed](const RelativeRect& range) { handed.ranges.push_back(range); };
    request.onCut = [&handed](const RelativeRect& cut) {
        handed.cuts.push_back(cut);
        handed.overlayOpenAtCut = IsWindowVisible(OverlayHwnd()) != FALSE;
    };
    request.onBox = [&handed](const PixelBuffer& frozen, std::optional<RelativeRect> box,
                              const WindowBounds& origin) {
        ++handed.boxes;
        handed.box = box;
        handed.boxOrigin = origin;
        handed.overlayOpenAtBox = OverlayHwnd() != nullptr;
        // The pixel is read only when the frame reaches column 350 and row 250.
        if (frozen.width > 350 && frozen.height > 250) {
            const uint32_t rgb = frozen.pixels[static_cast<size_t>(250) * frozen.width + 350];
            handed.frozenAt350x250 = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    };
    return request;
}

// The owner stands at (1000, 650), away from every probed pixel, and each opening hides it while
// the overlay is open.
class OverlayService : public CaptureOverlayTest {
protected:
    // A window of the test's own stands for whoever opens the overlay.
    PatternWindow owner{1000, 650, 60, 40};
};

TEST_F(OverlayService, EnterHandsEachModesResultToItsCallback) {
    const struct {
        CaptureMode mode;
        bool click;  // a click picks; the others drag from (300, 200) to (400, 300)
        size_t picks, ranges, cuts;
        int boxes;
    } cases[] = {
        {CaptureMode::Range, false, 0, 1, 0, 0},      {CaptureMode::Points, true, 1, 0, 0, 0},
        {CaptureMode::Screenshot, false, 0, 0, 1, 0}, {CaptureMode::AutoScheme, false, 0, 0, 0, 1},
        {CaptureMode::TextBox, false, 0, 0, 0, 1},
    };
    // Range hands back through onRange, Points through onPick, Screenshot through onCut while the
    // frozen screen still shows, and AutoScheme and TextBox through onBox after the overlay has
    // gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Handed handed;
        OpenCaptureOverlay(OverlayFor(c.mode, owner.Hwnd(), handed));
        HWND overlay = OverlayHwnd();
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(IsWindowVisible(owner.Hwnd()));
        EXPECT_EQ(GetWindow(overlay, GW_OWNER), owner.Hwnd());
        if (c.click) {
            Click(overlay, 350, 250);
        } else {
            Drag(overlay, {300, 200}, {400, 300});
        }
        Key(overlay, VK_RETURN);
        PumpFor(20);
        EXPECT_EQ(OverlayHwnd(), nullptr);
        EXPECT_TRUE(IsWindowVisible(owner.Hwnd())) << "the owner comes back";
        ASSERT_EQ(handed.picks.size(), c.picks);
        ASSERT_EQ(handed.ranges.size(), c.ranges);
        ASSERT_EQ(handed.cuts.size(), c.cuts);
        ASSERT_EQ(handed.boxes, c.boxes);
        if (c.picks) {
            // The pick at (350, 250) relative to (100, 50) is (250, 200). The drag (300,
            // 200)–(400, 300) becomes (200, 150)–(300, 250), and the cut lies one pixel inside
            // that.
            EXPECT_EQ(handed.picks[0], (PickedPoint{{250, 200}, Bgr(PatternAt(350, 250))}));
        }
        if (c.ranges) {
            EXPECT_EQ(handed.ranges[0], (RelativeRect{200, 150, 300, 250}));
        }
        if (c.cuts) {
            EXPECT_EQ(handed.cuts[0], (RelativeRect{201, 151, 299, 249})) << "one pixel inside the band";
            EXPECT_TRUE(handed.overlayOpenAtCut) << "the picture is cut while the frozen screen shows";
        }
        if (c.boxes) {
            EXPECT_EQ(handed.box, (RelativeRect{200, 150, 300, 250}));
            EXPECT_EQ(handed.boxOrigin, (WindowBounds{100, 50, 300, 200}));
            EXPECT_FALSE(handed.overlayOpenAtBox) << "the box is handed over once the overlay has gone";
            EXPECT_EQ(handed.frozenAt350x250, PatternAt(350, 250)) << "the frozen frame, in screen pixels";
        }
    }
}

TEST_F(OverlayService, EscAndTheRightButtonCancelInEveryModeHandingNothingBack) {
    const CaptureMode modes[] = {CaptureMode::Range, CaptureMode::Points, CaptureMode::Screenshot,
                                 CaptureMode::AutoScheme, CaptureMode::TextBox};
    for (bool esc : {true, false}) {
        for (CaptureMode mode : modes) {
            SCOPED_TRACE(std::string(esc ? "Esc " : "right button ") +
                         std::to_string(static_cast<int>(mode)));
            Handed handed;
            OpenCaptureOverlay(OverlayFor(mode, owner.Hwnd(), handed));
            HWND overlay = OverlayHwnd();
            ASSERT_NE(overlay, nullptr);
            // In Points mode the drag's release picks, as it should, before
            // the cancel: the cancel itself hands nothing more back.
            Drag(overlay, {300, 200}, {400, 300});
            const size_t before = handed.Count();
            if (esc) {
                Key(overlay, VK_ESCAPE);
            } else {
                SendMessageW(overlay, WM_RBUTTONDOWN, MK_RBUTTON, 0);
            }
            PumpFor(20);
            EXPECT_EQ(OverlayHwnd(), nullptr);
            EXPECT_FALSE(IsWindow(overlay));
            EXPECT_TRUE(IsWindowVisible(owner.Hwnd()));
            EXPECT_EQ(handed.Count(), before);
            // Only Points has handed back one result before the cancel: the pick made by the
            // drag's release.
            EXPECT_EQ(before, mode == CaptureMode::Points ? 1u : 0u);
        }
    }
    // Esc as the keyboard sends it, through the system's input queue.
    Handed handed;
    OpenCaptureOverlay(OverlayFor(CaptureMode::Range, owner.Hwnd(), handed));
    HWND overlay = OverlayHwnd();
    ASSERT_NE(overlay, nullptr);
    Drag(overlay, {300, 200}, {400, 300});
    SendKey(VK_ESCAPE);
    // Real Esc reaches the overlay through the system's queue, so the test waits for the close
    // instead of checking right away.
    EXPECT_TRUE(PumpUntil([] { return OverlayHwnd() == nullptr; }));
    EXPECT_EQ(handed.Count(), 0u);
}

TEST_F(OverlayService, ThePanelEndsInALineWithTheModeAndItsKeys) {
    const struct {
        CaptureMode mode;
        const char* panel;
        const char* line;
        std::string_view hint;
    } cases[] = {
        {CaptureMode::Range, kRangePanelFrame, kRangeHintLabel, "选取范围：回车确定，右键/Esc取消"},
        {CaptureMode::Points, kColourPanelFrame, kColourHintLabel, "抓点：回车/右键/Esc结束"},
        {CaptureMode::AutoScheme, kRangePanelFrame, kRangeHintLabel, "智能取点：回车确定，右键/Esc取消"},
        {CaptureMode::TextBox, kRangePanelFrame, kRangeHintLabel, "框选文字：回车确定，右键/Esc取消"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Handed handed;
        OpenCaptureOverlay(OverlayFor(c.mode, owner.Hwnd(), handed));
        HWND overlay = OverlayHwnd();
        ASSERT_NE(overlay, nullptr);
        // A pointer move first, so the panel is laid out for a pointer away from it.
        Move(overlay, 700, 500);
        HWND panel = CaptureOverlay::Current()->Control(c.panel);
        HWND line = CaptureOverlay::Current()->Control(c.line);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(TextOf(line), c.hint);
        EXPECT_TRUE(IsWindowVisible(panel));
        EXPECT_TRUE(IsWindowVisible(line));
        // The whole line stands inside the panel, on one line, below the
        // panel's other labels.
        RECT inPanel{};
        RECT lineRect{};
        GetClientRect(panel, &inPanel);
        GetWindowRect(line, &lineRect);
        // Converts the label's two corners from screen to panel client coordinates.
        MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&lineRect), 2);
        EXPECT_GE(lineRect.left, 0);
        EXPECT_LE(lineRect.right, inPanel.right);
        EXPECT_LE(lineRect.bottom, inPanel.bottom);
        {
            ScopedGetDC dc(line);
            // The label's own font is selected, so the measured extent matches the text as it is
            // drawn.
            ScopedSelectObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
            const std::wstring text = ToWide(c.hint);
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            EXPECT_LE(extent.cx, lineRect.right - lineRect.left) << "the text fits its line";
            EXPECT_LE(lineRect.top + extent.cy, inPanel.bottom) << "the text is not cut at the foot";
        }
        // Every other panel child with text must start no lower than the hint line.
        for (HWND other = GetWindow(panel, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
            if (other == line || TextOf(other).empty()) continue;
            RECT otherRect{};
            GetWindowRect(other, &otherRect);
            MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&otherRect), 2);
            EXPECT_LE(otherRect.top, lineRect.top) << TextOf(other);
        }
        Key(overlay, VK_ESCAPE);
        PumpFor(20);
        ASSERT_EQ(OverlayHwnd(), nullptr);
    }
}

}  // namespace
