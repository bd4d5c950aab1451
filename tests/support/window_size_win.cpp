/*
 * Checks, in a live window, that it stands on the work area of its owner's monitor, has a sizing
 * border, and keeps its controls laid out at its smallest size and at the size of the whole work
 * area. On opening it records every pair of visible controls that do not overlap, then passes that
 * same list to ExpectLaidOut after each resize. ExpectLaidOut also checks that each control lies
 * inside the client area and that each label's wrapped text fits its height. The main part is
 * measured once at the smallest size and once at full size, and it must have grown in both
 * directions. Messages are pumped for 100 ms after opening and after each resize so the layout has
 * settled before anything is measured.
 */
#include "tests/support/window_size_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dpi_win.h"
#include "platform/text_win.h"
#include "tests/support/gui_win.h"

namespace {

// A visible control and where it stood when VisibleChildren ran; after a resize the list must be
// taken again.
struct Child {
    HWND hwnd;
    RECT rect;  // in the window's client coordinates
};

// The window's own visible controls (not their parts, such as a list's
// header), where they stand now.
std::vector<Child> VisibleChildren(HWND window) {
    std::vector<Child> children;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // A hidden control drops out of every check; rectOf then gives an all-zero RECT, which
        // overlaps no control lying inside the client area.
        if (!IsWindowVisible(child)) continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        // GetWindowRect gives screen coordinates; mapping both corners (the RECT read as two
        // POINTs) into the window's client coordinates makes them comparable with GetClientRect,
        // whose left and top are 0.
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
        children.push_back({child, rect});
    }
    return children;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Failure label made of class name, quoted text and control ID; the class name is cut to 63
// characters by the buffer.
std::string NameOf(HWND control) {
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    return ToUtf8(className) + " \"" + TextOf(control) + "\" #" + std::to_string(GetDlgCtrlID(control));
}

// Every control inside the client area, and those apart when the window
// opened still apart.
void ExpectLaidOut(HWND window, const std::vector<std::pair<HWND, HWND>>& apart) {
    RECT client{};
    GetClientRect(window, &client);
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    SCOPED_TRACE("client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom));
    const std::vector<Child> children = VisibleChildren(window);
    for (const Child& child : children) {
        EXPECT_TRUE(child.rect.left >= 0 && child.rect.top >= 0 && child.rect.right <= client.right &&
                    child.rect.bottom <= client.bottom)
            << NameOf(child.hwnd) << " at " << child.rect.left << "," << child.rect.top << "–"
            << child.rect.right << "," << child.rect.bottom;
    }
    // A label's text, wrapped at its width, is not cut at its bottom.
    for (const Child& child : children) {
        wchar_t className[16] = {};
        // Sixteen characters are enough to compare with "Static"; a longer, truncated class name
        // can never equal it.
        GetClassNameW(child.hwnd, className, 16);
        const std::wstring text = ToWide(TextOf(child.hwnd));
        if (std::wstring(className) != L"Static" || text.empty()) continue;
        HDC dc = GetDC(child.hwnd);
        // The label's own font is selected into its DC so the measured wrap matches what the label
        // draws; the old object goes back before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child.hwnd, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, child.rect.right - child.rect.left, 0};
        // With DT_CALCRECT nothing is drawn: the width stays the label's width and bottom grows to
        // the height of the wrapped text.
        DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(child.hwnd, dc);
        EXPECT_LE(needed.bottom, child.rect.bottom - child.rect.top) << NameOf(child.hwnd) << " is cut";
    }
    auto rectOf = [&](HWND hwnd) {
        for (const Child& child : children) {
            if (child.hwnd == hwnd) return child.rect;
        }
        return RECT{};
    };
    // Only pairs that were apart when the window opened are checked, so controls that overlapped
    // from the start may overlap at any size.
    for (const auto& [a, b] : apart) {
        EXPECT_FALSE(Overlap(rectOf(a), rectOf(b))) << NameOf(a) << " overlaps " << NameOf(b);
    }
}

SIZE SizeOf(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

void ExpectFitsTheWorkAreaAndFollowsItsSize(HWND window, HWND owner, HWND main) {
    ASSERT_NE(main, nullptr);
    // The main control's outer window size stands for the main part's size.
    ExpectFitsTheWorkAreaAndFollowsItsSize(window, owner, [main] { return SizeOf(main); });
}

void ExpectFitsTheWorkAreaAndFollowsItsSize(HWND window, HWND owner, const std::function<SIZE()>& mainSize) {
    ASSERT_NE(window, nullptr);
    PumpFor(100);
    const int dpi = DpiOfWindow(window);
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    // When TESSEL_EXPECT_DPI is set, the run must be at that DPI; a value that is not a number
    // reads as 0.
    if (const char* expectDpi = std::getenv("TESSEL_EXPECT_DPI")) {
        EXPECT_EQ(dpi, std::atoi(expectDpi));
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The nearest monitor is used, so an owner lying off every monitor still gets a work area.
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
                outer.bottom <= work.bottom)
        << "window " << outer.left << "," << outer.top << "–" << outer.right << "," << outer.bottom
        << ", work area " << work.left << "," << work.top << "–" << work.right << "," << work.bottom;
    // WS_THICKFRAME is the sizing border that lets the user resize the window.
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME);

    // What stands apart in the window as it opened.
    std::vector<std::pair<HWND, HWND>> apart;
    const std::vector<Child> opened = VisibleChildren(window);
    // Every unordered pair is tested once, so n controls give n(n−1)/2 checks, e.g. 10 for 5
    // controls.
    for (size_t i = 0; i < opened.size(); ++i) {
        for (size_t j = i + 1; j < opened.size(); ++j) {
            if (!Overlap(opened[i].rect, opened[j].rect)) apart.push_back({opened[i].hwnd, opened[j].hwnd});
        }
    }
    ExpectLaidOut(window, apart);

    // Made as small as it goes: it stops at its smallest size, which fits the
    // work area and still shows every control.
    MINMAXINFO limits{};
    // The window is asked for its own limits; the struct starts zeroed, so a window that leaves it
    // untouched reports a minimum of 0 × 0.
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_LE(limits.ptMinTrackSize.x, work.right - work.left);
    EXPECT_LE(limits.ptMinTrackSize.y, work.bottom - work.top);
    // 20 × 20 is asked for; the checks that follow expect the window to stop exactly at its
    // minimum tracking size.
    SetWindowPos(window, nullptr, work.left, work.top, 20, 20, SWP_NOZORDER);
    PumpFor(100);
    const SIZE smallest = SizeOf(window);
    EXPECT_EQ(smallest.cx, limits.ptMinTrackSize.x);
    EXPECT_EQ(smallest.cy, limits.ptMinTrackSize.y);
    {
        SCOPED_TRACE("at its smallest size");
        ExpectLaidOut(window, apart);
    }
    // The main part is measured at the smallest size, before the window grows.
    const SIZE small = mainSize();

    // As large as the work area: the main part takes the room.
    SetWindowPos(window, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER);
    PumpFor(100);
    {
        SCOPED_TRACE("as large as the work area");
        ExpectLaidOut(window, apart);
    }
    const SIZE large = mainSize();
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
}
