#include "analysis/box_marker_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/control_table.h"
#include "platform/window_win.h"
#include "tests/support/gui_win.h"
#include "tests/support/window_size_win.h"

namespace {

// The window while it waits for a box: found by the test's timer, which runs
// inside its message loop.
struct Asked {
    HWND owner = nullptr;
    uint32_t colour = 0;  // of every pixel of the image
    bool checked = false;
};
Asked asked;

// The box around the pixels of the image's colour in the window's client
// area, as painted.
SIZE PaintedImage(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != asked.colour) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return right < 0 ? SIZE{0, 0} : SIZE{right - left + 1, bottom - top + 1};
}

void CALLBACK CheckAndCancel(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND marker = FindThreadWindow(L"TesselBoxMarker");
    if (marker == nullptr) return;
    // The image is painted in the client area, not a control of its own.
    ExpectFitsTheWorkAreaAndFollowsItsSize(marker, asked.owner, [marker] { return PaintedImage(marker); });
    asked.checked = true;
    PostMessageW(marker, WM_COMMAND, IDCANCEL, 0);
}

// At the desktop's scale, opened for an owner near the screen's right edge,
// with a screenshot larger than the window.
TEST(Scaling, TheBoxMarkerFitsTheWorkAreaAndFollowsItsSize) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, work.right - 500,
                        work.top + 100, 480, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    asked = Asked{owner, 0x406080, false};
    const Picture screenshot{1280, 800, std::vector<uint32_t>(1280 * 800, asked.colour)};
    SetTimer(nullptr, 0, 300, CheckAndCancel);
    EXPECT_FALSE(AskForBox(owner, screenshot, "截图.bmp"));
    EXPECT_TRUE(asked.checked);
    DestroyWindow(owner);
    PumpFor(50);
}

}  // namespace
