// A practice target: a window with a small, fixed scene (a gradient band,
// three coloured buttons, an icon, text and a gradient panel) to bind to,
// pick colours on and cut pictures out of. The tour binds Tessel to it; a
// new user can practise on it too. Everything it draws is in demo_scene.h.
#include <windows.h>

#include <string>
#include <string_view>

#include "tools/demo_scene.h"

namespace {

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

uint32_t Blend(uint32_t from, uint32_t to, int step, int steps) {
    auto channel = [&](int shift) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        return static_cast<uint32_t>(a + (b - a) * step / (steps > 1 ? steps - 1 : 1)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void Fill(HDC dc, int left, int top, int width, int height, uint32_t colour) {
    RECT r{left, top, left + width, top + height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Text(HDC dc, RECT r, std::string_view text, uint32_t colour, UINT format) {
    SetTextColor(dc, colour);
    std::wstring wide = Wide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_NOPREFIX);
}

void PaintButton(HDC dc, const demo::Button& b) {
    Fill(dc, b.left, b.top, b.width, b.height, b.border);
    Fill(dc, b.left + demo::kBorder, b.top + demo::kBorder, b.width - 2 * demo::kBorder,
         b.height - 2 * demo::kBorder, b.fill);
    Fill(dc, b.left + b.width - demo::kBadgeRight - demo::kBadgeSize, b.top + demo::kBadgeTop, demo::kBadgeSize,
         demo::kBadgeSize, demo::kWhite);
    Text(dc, {b.left, b.top, b.left + b.width, b.top + b.height}, b.caption, demo::kWhite,
         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintIcon(HDC dc) {
    const int x = demo::kIconLeft;
    const int y = demo::kIconTop;
    const int s = demo::kIconSize;
    Fill(dc, x, y, s, s, demo::kIconTile);
    for (int j = 0; j < s; ++j) {
        for (int i = 0; i < s; ++i) {
            if (demo::IconGrainAt(i, j)) {
                SetPixelV(dc, x + i, y + j, demo::kIconGrain);
            }
        }
    }
    Fill(dc, x, y, s, 1, demo::kIconLight);
    Fill(dc, x, y, 1, s, demo::kIconLight);
    Fill(dc, x, y + s - 1, s, 1, demo::kIconShadow);
    Fill(dc, x + s - 1, y, 1, s, demo::kIconShadow);
    HBRUSH disc = CreateSolidBrush(demo::kIconDisc);
    HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, disc);
    HGDIOBJ oldPen = SelectObject(dc, none);
    Ellipse(dc, x + 3, y + 3, x + 24, y + 24);
    HBRUSH diamond = CreateSolidBrush(demo::kIconDiamond);
    SelectObject(dc, diamond);
    const POINT corners[] = {{x + 22, y + 12}, {x + 30, y + 21}, {x + 22, y + 30}, {x + 14, y + 21}};
    Polygon(dc, corners, 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(disc);
    DeleteObject(diamond);
}

void PaintScene(HDC dc, HFONT font) {
    Fill(dc, 0, 0, demo::kClientWidth, demo::kClientHeight, demo::kBackground);
    for (int x = 0; x < demo::kClientWidth; ++x) {
        Fill(dc, x, 0, 1, demo::kBandHeight, Blend(demo::kBandLeft, demo::kBandRight, x, demo::kClientWidth));
    }
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    Text(dc, {16, 0, demo::kClientWidth, demo::kBandHeight}, demo::kTitle, demo::kWhite,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    for (const demo::Button& b : demo::kButtons) {
        PaintButton(dc, b);
    }
    PaintIcon(dc);
    Text(dc, {demo::kTextLeft, demo::kTextTop, demo::kClientWidth, demo::kTextTop + 20}, demo::kTextLine1,
         demo::kText, DT_LEFT | DT_SINGLELINE);
    Text(dc, {demo::kTextLeft, demo::kTextTop + 20, demo::kClientWidth, demo::kTextTop + 40}, demo::kTextLine2,
         demo::kText, DT_LEFT | DT_SINGLELINE);
    for (int y = 0; y < demo::kPanelHeight; ++y) {
        Fill(dc, demo::kPanelLeft, demo::kPanelTop + y, demo::kPanelWidth, 1,
             Blend(demo::kPanelTopColour, demo::kPanelBottomColour, y, demo::kPanelHeight));
    }
    SelectObject(dc, oldFont);
}

// Drawn off-screen first, so the scene never shows half painted.
void PaintInto(HDC dc) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, demo::kClientWidth, demo::kClientHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HFONT font = CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei");
    PaintScene(memory, font);
    BitBlt(dc, 0, 0, demo::kClientWidth, demo::kClientHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            PaintInto(dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            // What a capture of the window's own content (PrintWindow) asks for.
            PaintInto(reinterpret_cast<HDC>(wp));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = demo::kWindowClass;
    RegisterClassExW(&wc);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, demo::kClientWidth, demo::kClientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND hwnd = CreateWindowExW(0, demo::kWindowClass, Wide(demo::kTitle).c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, instance, nullptr);
    if (hwnd == nullptr) {
        return 1;
    }
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
