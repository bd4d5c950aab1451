// Tessel at the desktop's scale: MainWindow's controls stand where its
// tables put them, scaled by the DPI and still apart, and a point picked in
// the overlay is the physical pixel under the pointer. The same tests run at
// 96 DPI with the other Windows tests and once more in a prefix set to
// 144 DPI (scripts/test), where TESSEL_EXPECT_DPI says which scale to expect.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_layout.h"
#include "app/main_window_win.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "overlay/capture_overlay_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "tests/support/gui_win.h"

namespace {

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT DesignRect(const ControlRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

// Controls that frame others, and may therefore hold them.
bool Frames(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::Tab || kind == ControlKind::Page;
}

TEST(Scaling, TheDesktopHasTheScaleTheRunAskedFor) {
    const char* expected = std::getenv("TESSEL_EXPECT_DPI");
    EXPECT_EQ(SystemDpi(), expected ? std::atoi(expected) : kDesignDpi);
}

// Every visible control of MainWindow stands where the tables put it at
// `dpi`, inside the client area, apart from the controls it stands apart
// from in the tables; the font is scaled alike.
void ExpectLaidOutAt(HWND main, int dpi) {
    const ControlSet& controls = mainWindow->Controls();
    const std::vector<ControlTable>& tables = controls.Tables();
    RECT client{};
    GetClientRect(main, &client);

    struct Placed {
        const ControlSet::Entry* entry;
        RECT actual;
        RECT design;
    };
    std::vector<Placed> placed;
    for (const ControlSet::Entry& entry : controls.Entries()) {
        const ControlRow* spec = FindControlRow(tables, entry.name);
        ASSERT_NE(spec, nullptr);
        if (entry.kind == ControlKind::Page || (spec->flags & kHidden)) {
            continue;
        }
        SCOPED_TRACE(entry.name);
        RECT actual{};
        GetWindowRect(entry.hwnd, &actual);
        MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&actual), 2);
        const ControlRect expected = ScaleRect(ResolveRect(tables, *spec), dpi);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right - actual.left, expected.width);
        // A drop-down list is as high as its font makes it.
        if (entry.kind != ControlKind::ComboBox) {
            EXPECT_EQ(actual.bottom - actual.top, expected.height);
        }
        EXPECT_LE(actual.right, client.right) << "cut off at the window's right edge";
        EXPECT_LE(actual.bottom, client.bottom) << "cut off at the window's bottom";
        placed.push_back({&entry, actual, DesignRect(ResolveRect(tables, *spec))});
    }
    // Two controls on the same page that stand apart in the tables stand
    // apart on the screen too.
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            if (Frames(a.entry->kind) || Frames(b.entry->kind) || a.entry->page != b.entry->page) {
                continue;
            }
            EXPECT_FALSE(Overlap(a.actual, b.actual) && !Overlap(a.design, b.design))
                << a.entry->name << " overlaps " << b.entry->name;
        }
    }
    // The text fits: the font grew with the scale.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(mainWindow->Control(kNewButton), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, ScaleLength(-12, dpi));
}

TEST(Scaling, MainWindowsControlsStandWhereTheTablesSayAtTheDesktopsScale) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    const int dpi = DpiOfWindow(session.Main());
    EXPECT_EQ(dpi, SystemDpi());
    ExpectLaidOutAt(session.Main(), dpi);
}

TEST(Scaling, AMoveToAMonitorWithAnotherScaleLaysEverythingOutAgain) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    HWND main = session.Main();
    ClickButton(session.Control(kNewButton));  // a row with its buttons
    const int dpi = DpiOfWindow(main) * 3 / 2;
    RECT before{};
    GetWindowRect(main, &before);
    // What Windows sends when the window has been dragged onto a monitor at
    // half as large a scale again: the new DPI and the rectangle to take.
    RECT suggested{before.left + 40, before.top + 30, before.left + 40 + (before.right - before.left) * 3 / 2,
                   before.top + 30 + (before.bottom - before.top) * 3 / 2};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    PumpFor(50);

    RECT after{};
    GetWindowRect(main, &after);
    EXPECT_EQ(after.left, suggested.left);
    EXPECT_EQ(after.top, suggested.top);
    EXPECT_EQ(after.right, suggested.right);
    EXPECT_EQ(after.bottom, suggested.bottom);
    ExpectLaidOutAt(main, dpi);

    // The grid's rows and the row's buttons follow: the first row starts a
    // scaled row height below the grid's top, its buttons stand in it.
    HWND grid = session.Control(kPointGrid);
    RECT item{};
    item.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(grid, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.top, ScaleLength(24, dpi));
    EXPECT_EQ(item.bottom - item.top, ScaleLength(24, dpi));
    ASSERT_FALSE(RowButtons(RowAction::Test).empty());
    HWND test = RowButtons(RowAction::Test)[0];
    RECT button{};
    GetWindowRect(test, &button);
    MapWindowPoints(HWND_DESKTOP, grid, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_GE(button.top, item.top - 1);
    EXPECT_LE(button.bottom, item.bottom + 1);
}

// A window of one known colour under the pointer.
class ColourWindow {
public:
    ColourWindow(RECT place, COLORREF colour) : brush_(CreateSolidBrush(colour)) {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = brush_.Get();
        wc.lpszClassName = L"TesselScaleTestColour";
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"",
                                WS_POPUP | WS_VISIBLE, place.left, place.top, place.right - place.left,
                                place.bottom - place.top, nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(hwnd_);
    }
    ~ColourWindow() {
        DestroyWindow(hwnd_);
        UnregisterClassW(L"TesselScaleTestColour", GetModuleHandleW(nullptr));
    }

private:
    ScopedBrush brush_;
    HWND hwnd_ = nullptr;
};

void SendButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

TEST(Scaling, APickHandsBackThePhysicalPixelUnderThePointer) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    // Physical pixels, wherever the scale puts Tessel's own windows.
    const POINT at{1003, 611};
    ColourWindow target({990, 600, 1030, 640}, RGB(200, 30, 60));
    PumpFor(100);

    ClickButton(session.Control(kNewButton));
    ClickButton(session.Control(kPointsButton));
    ASSERT_TRUE(PumpUntil([] { return CaptureOverlay::Current() != nullptr; }));
    SetCursorPos(at.x, at.y);
    PumpFor(100);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    SendButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([] { return !overlayState.pickLog.empty(); }));
    EXPECT_EQ(overlayState.pickLog[0], "01：1003,611   3C1EC8");
    if (CaptureOverlay* overlay = CaptureOverlay::Current()) {
        DestroyWindow(overlay->Hwnd());
    }
    PumpFor(50);
}

}  // namespace
