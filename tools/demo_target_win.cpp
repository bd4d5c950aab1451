// A practice target: a window with a small, fixed scene (a gradient band,
// three coloured buttons, an icon, text and a gradient panel) to bind to,
// pick colours on and cut pictures out of. The keys 1 to 4 switch it
// between the looks a script meets: as it starts, the green button under the
// pointer, a message box hiding it, and lines of text to read. The tour binds Tessel to it; a new
// user can practise on it too. Everything it draws is in demo_scene.h.
#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

#include "tools/demo_scene.h"
#include "tools/demo_text_font.h"

namespace {

// Converts UTF-8 to UTF-16 in two passes. The first call, with no buffer, returns the length in
// wide characters, and the second fills a string of exactly that size. Empty input returns at once
// and makes neither call.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// A linear blend on each channel: step 0 gives `from` and step steps-1 gives `to` exactly. The
// divisor is clamped to 1, so one step never divides by zero. Example: red 30 to 120 over 480
// steps gives 30 + 90*240/479 = 75 at step 240, and 120 at step 479.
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
    // A new brush is made for each call and deleted after it, so no GDI object outlives a fill.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Text(HDC dc, RECT r, std::string_view text, uint32_t colour, UINT format) {
    // The text uses whatever font is selected and the background mode already set. PaintScene sets
    // TRANSPARENT first, so no box is filled behind the glyphs. DT_NOPREFIX keeps an '&' in a
    // caption from turning into an underline.
    SetTextColor(dc, colour);
    std::wstring wide = Wide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_NOPREFIX);
}

// `shade` darkens every colour of the button, its white parts too.
void PaintButton(HDC dc, const demo::Button& b, int shade = 0) {
    const uint32_t white = demo::Darker(demo::kWhite, shade);
    // The border colour fills the whole button, and the fill is drawn over it inset by kBorder on
    // each side, so a 120 × 40 button keeps a 2-pixel ring around a 116 × 36 fill.
    Fill(dc, b.left, b.top, b.width, b.height, demo::Darker(b.border, shade));
    Fill(dc, b.left + demo::kBorder, b.top + demo::kBorder, b.width - 2 * demo::kBorder,
         b.height - 2 * demo::kBorder, demo::Darker(b.fill, shade));
    // For the first button the badge spans x 128–133 and y 74–79 (24+120-10-6 = 128, 68+6 = 74).
    // SchemePoint's third point for it, (131, 77), falls inside.
    Fill(dc, b.left + b.width - demo::kBadgeRight - demo::kBadgeSize, b.top + demo::kBadgeTop,
         demo::kBadgeSize, demo::kBadgeSize, white);
    // The caption is drawn last so it lies over the fill, centred on the full button rectangle.
    Text(dc, {b.left, b.top, b.left + b.width, b.top + b.height}, b.caption, white,
         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The message box of the look Dialog: a frame, a title band, a line of text
// and its button.
void PaintDialog(HDC dc) {
    const int x = demo::kDialogLeft;
    const int y = demo::kDialogTop;
    Fill(dc, x, y, demo::kDialogWidth, demo::kDialogHeight, demo::kDialogFrame);
    // The band and the body are inset by one pixel, so the frame colour is left as a one-pixel
    // outline. The band covers rows y+1 to y+25, and the body starts right at y+26, with no line
    // between them.
    Fill(dc, x + 1, y + 1, demo::kDialogWidth - 2, demo::kDialogTitleHeight - 1, demo::kDialogTitleBand);
    Fill(dc, x + 1, y + demo::kDialogTitleHeight, demo::kDialogWidth - 2,
         demo::kDialogHeight - demo::kDialogTitleHeight - 1, demo::kDialogBody);
    Text(dc, {x + 10, y, x + demo::kDialogWidth, y + demo::kDialogTitleHeight}, demo::kDialogCaption,
         demo::kWhite, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    Text(dc,
         {x + 20, y + demo::kDialogTitleHeight + 14, x + demo::kDialogWidth,
          y + demo::kDialogTitleHeight + 34},
         demo::kDialogText, demo::kText, DT_LEFT | DT_SINGLELINE);
    // Drawn unshaded and last, so it lies on the body with the normal green button's exact
    // colours.
    PaintButton(dc, demo::kDialogButton);
}

void PaintIcon(HDC dc) {
    const int x = demo::kIconLeft;
    const int y = demo::kIconTop;
    const int s = demo::kIconSize;
    // The grain is placed by tile-local (i, j), so its pattern does not depend on where the icon
    // stands. The shadow lines come after the light ones, so only the top-left corner stays light
    // and the other three are shadow.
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
    // A null pen gives the disc and the diamond no outline. The diamond is drawn after the disc
    // and covers it where they overlap.
    HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, disc);
    HGDIOBJ oldPen = SelectObject(dc, none);
    Ellipse(dc, x + 3, y + 3, x + 24, y + 24);
    HBRUSH diamond = CreateSolidBrush(demo::kIconDiamond);
    SelectObject(dc, diamond);
    const POINT corners[] = {{x + 22, y + 12}, {x + 30, y + 21}, {x + 22, y + 30}, {x + 14, y + 21}};
    Polygon(dc, corners, 4);
    // The original brush and pen go back in before the created brushes are deleted, since a brush
    // still selected into a DC should not be deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(disc);
    DeleteObject(diamond);
}

// The text look: two panels below the title band, the lines drawn pixel by
// pixel from the bitmap font, so no smoothing can touch them.
void PaintText(HDC dc) {
    Fill(dc, demo::kPlainLeft, demo::kPlainTop, demo::kPlainWidth, demo::kPlainHeight, demo::kPlainColour);
    // The texture is chosen by panel-local (x, y). Ink goes on last, over both panels, at the
    // client coordinates ForEachInkPixel reports.
    for (int y = 0; y < demo::kTexturedHeight; ++y) {
        for (int x = 0; x < demo::kTexturedWidth; ++x) {
            SetPixelV(dc, demo::kTexturedLeft + x, demo::kTexturedTop + y,
                      demo::TextureDarkAt(x, y) ? demo::kTextureDark : demo::kTextureLight);
        }
    }
    for (const demo::TextLine& line : demo::kTextLines) {
        demo::ForEachInkPixel(line, [&](int x, int y) { SetPixelV(dc, x, y, demo::kInk); });
    }
}

void PaintScene(HDC dc, HFONT font, demo::Look look) {
    Fill(dc, 0, 0, demo::kClientWidth, demo::kClientHeight, demo::kBackground);
    for (int x = 0; x < demo::kClientWidth; ++x) {
        // One-pixel columns, each Blend(left, right, x, 480), so column 0 is exactly kBandLeft and
        // column 479 is kBandRight.
        Fill(dc, x, 0, 1, demo::kBandHeight, Blend(demo::kBandLeft, demo::kBandRight, x, demo::kClientWidth));
    }
    // The font and the transparent mode are set before any text is drawn. The old font is put back
    // on both return paths.
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    Text(dc, {16, 0, demo::kClientWidth, demo::kBandHeight}, demo::kTitle, demo::kWhite,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The text look keeps only the background and the title band; buttons, icon and panel are not
    // drawn.
    if (look == demo::Look::Text) {
        PaintText(dc);
        SelectObject(dc, oldFont);
        return;
    }
    for (int k = 0; k < static_cast<int>(std::size(demo::kButtons)); ++k) {
        const bool hovered = look == demo::Look::Hovered && k == demo::kHoveredButton;
        PaintButton(dc, demo::kButtons[k], hovered ? demo::kHoverShade : 0);
    }
    PaintIcon(dc);
    Text(dc, {demo::kTextLeft, demo::kTextTop, demo::kClientWidth, demo::kTextTop + 20}, demo::kTextLine1,
         demo::kText, DT_LEFT | DT_SINGLELINE);
    Text(dc, {demo::kTextLeft, demo::kTextTop + 20, demo::kClientWidth, demo::kTextTop + 40},
         demo::kTextLine2, demo::kText, DT_LEFT | DT_SINGLELINE);
    // Rows 0 to 83 of the panel, with row 0 in kPanelTopColour and row 83 in kPanelBottomColour.
    for (int y = 0; y < demo::kPanelHeight; ++y) {
        Fill(dc, demo::kPanelLeft, demo::kPanelTop + y, demo::kPanelWidth, 1,
             Blend(demo::kPanelTopColour, demo::kPanelBottomColour, y, demo::kPanelHeight));
    }
    // The dialog is drawn last so it covers the green button and whatever else lies under its
    // rectangle.
    if (look == demo::Look::Dialog) {
        PaintDialog(dc);
    }
    SelectObject(dc, oldFont);
}

// Drawn off-screen first, so the scene never shows half painted.
void PaintInto(HDC dc, demo::Look look) {
    // The bitmap is made compatible with the target DC and sized to the whole client area. A
    // height of -15 asks for characters 15 pixels tall, and NONANTIALIASED_QUALITY keeps glyph
    // edges free of blended colours.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, demo::kClientWidth, demo::kClientHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HFONT font =
        CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Microsoft YaHei");
    PaintScene(memory, font, look);
    BitBlt(dc, 0, 0, demo::kClientWidth, demo::kClientHeight, memory, 0, 0, SRCCOPY);
    // The bitmap is selected out before it is deleted. PaintScene has already restored the old
    // font, so the font is free to delete here.
    SelectObject(memory, old);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// The look on show, kept with the window.
demo::Look LookOf(HWND hwnd) { return static_cast<demo::Look>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// The look is kept in GWLP_USERDATA, which starts at 0 for a new window, that is Look::Normal.
LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            PaintInto(dc, LookOf(hwnd));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            // What a capture of the window's own content (PrintWindow) asks for.
            PaintInto(reinterpret_cast<HDC>(wp), LookOf(hwnd));
            return 0;
        case WM_CHAR:
            // '1' to '4' become 0 to 3, the enum order Normal, Hovered, Dialog, Text; other
            // characters are ignored. FALSE asks for no erase.
            if (wp >= L'1' && wp < L'1' + demo::kLookCount) {
                SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wp - L'1'));
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_ERASEBKGND:
            // Returning 1 skips the erase: PaintInto covers every client pixel, and an erase first
            // would flash.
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
    // The class has no background brush, which WM_ERASEBKGND's handling makes unnecessary.
    RegisterClassExW(&wc);

    // Without a sizing border or maximize box the window cannot be resized. AdjustWindowRectEx
    // grows the rectangle from client size to window size, so the client area is exactly 480 ×
    // 300.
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
    // GetMessageW returns 0 for WM_QUIT (posted at WM_DESTROY) and -1 on error, and the loop ends
    // on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
