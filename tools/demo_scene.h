// The practice target's scene, as data: the demo target paints it and the
// tour knows from it where the buttons and the icon are. Client coordinates
// of the demo window; colours as 0x00BBGGRR (the Win32 COLORREF order).
#pragma once

#include <cstdint>

namespace demo {

inline constexpr wchar_t kWindowClass[] = L"TesselDemoTarget";
inline constexpr char kTitle[] = "Tessel 练习目标";
inline constexpr int kClientWidth = 480;
inline constexpr int kClientHeight = 300;

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

inline constexpr uint32_t kBackground = Rgb(236, 240, 245);
inline constexpr uint32_t kText = Rgb(40, 44, 52);
inline constexpr uint32_t kWhite = Rgb(255, 255, 255);

// The title band: a horizontal gradient from kBandLeft to kBandRight.
inline constexpr int kBandHeight = 44;
inline constexpr uint32_t kBandLeft = Rgb(30, 80, 190);
inline constexpr uint32_t kBandRight = Rgb(120, 200, 250);

// A painted button: a two-pixel border, a flat fill, its caption in white
// and a small white badge near its top-right corner. The badge makes every
// button's corner a unique spot for a multi-point scheme.
struct Button {
    int left;
    int top;
    int width;
    int height;
    uint32_t border;
    uint32_t fill;
    const char* caption;
};
inline constexpr int kBorder = 2;
inline constexpr int kBadgeSize = 6;
inline constexpr int kBadgeRight = 10;  // from the button's right edge to the badge's right edge
inline constexpr int kBadgeTop = 6;

inline constexpr Button kButtons[] = {
    {24, 68, 120, 40, Rgb(140, 20, 20), Rgb(215, 55, 55), "开始"},
    {180, 68, 120, 40, Rgb(20, 100, 40), Rgb(55, 165, 80), "设置"},
    {336, 68, 120, 40, Rgb(20, 50, 140), Rgb(60, 110, 220), "退出"},
};

// The three points a scheme for button `b` picks, in client coordinates:
// the border's top-left pixel, the fill a little inside, the badge.
struct Point {
    int x;
    int y;
};
constexpr Point SchemePoint(const Button& b, int k) {
    switch (k) {
        case 0:
            return {b.left, b.top};
        case 1:
            return {b.left + 10, b.top + 10};
        default:
            return {b.left + b.width - kBadgeRight - kBadgeSize / 2, b.top + kBadgeTop + kBadgeSize / 2};
    }
}

// The looks a script meets on the same window, switched with the keys 1 to 4
// while the practice target has the focus. It starts Normal.
// - Hovered: the green button under the pointer, its whole face (border,
//   fill, badge and caption) darkened by kHoverShade on every channel.
// - Dialog: a message box over the buttons hides the green one; the box's
//   own button looks like it, with the same colours, size and badge, and
//   differs only in its caption.
// - Text: lines of digits and a few Chinese words in a crisp bitmap font on a
//   plain and on a textured panel (demo_text_font.h), to make a glyph
//   dictionary from and read with it.
enum class Look { Normal, Hovered, Dialog, Text };
inline constexpr int kLookCount = 4;
inline constexpr int kHoveredButton = 1;
inline constexpr int kHoverShade = 16;

// Every channel of `colour` minus `by`, kept at 0 and above.
constexpr uint32_t Darker(uint32_t colour, int by) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((colour >> shift) & 0xFF) - by;
        out |= static_cast<uint32_t>(c < 0 ? 0 : c) << shift;
    }
    return out;
}

inline constexpr int kDialogLeft = 110;
inline constexpr int kDialogTop = 58;
inline constexpr int kDialogWidth = 280;
inline constexpr int kDialogHeight = 148;
inline constexpr int kDialogTitleHeight = 26;
inline constexpr uint32_t kDialogFrame = Rgb(90, 96, 110);
inline constexpr uint32_t kDialogTitleBand = Rgb(60, 90, 150);
inline constexpr uint32_t kDialogBody = Rgb(250, 250, 252);
inline constexpr char kDialogCaption[] = "提示";
inline constexpr char kDialogText[] = "设置已保存。";
inline constexpr Button kDialogButton = {
    254, 126, 120, 40, kButtons[kHoveredButton].border, kButtons[kHoveredButton].fill, "确定"};

// The icon: a dark grained tile with a bevel, a yellow disc and a red
// diamond, 32 × 32. The grain makes the icon unlike itself moved by a pixel,
// so a search at similarity 0.9 finds it only at its own place, and the
// bevel gives it corners of different colours (four equal corners would
// make that colour transparent to a picture search).
inline constexpr int kIconLeft = 24;
inline constexpr int kIconTop = 132;
inline constexpr int kIconSize = 32;
inline constexpr uint32_t kIconTile = Rgb(35, 40, 60);
inline constexpr uint32_t kIconGrain = Rgb(75, 85, 115);
inline constexpr uint32_t kIconLight = Rgb(150, 160, 190);
inline constexpr uint32_t kIconShadow = Rgb(10, 10, 20);

// Whether tile pixel (x, y) shows the grain colour: a fixed scatter with
// no short period in either direction.
constexpr bool IconGrainAt(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 1u) != 0;
}
inline constexpr uint32_t kIconDisc = Rgb(250, 200, 40);
inline constexpr uint32_t kIconDiamond = Rgb(220, 40, 60);

// Two lines of text beside the icon.
inline constexpr int kTextLeft = 72;
inline constexpr int kTextTop = 134;
inline constexpr char kTextLine1[] = "练习窗口：取色、选范围、截图找图";
inline constexpr char kTextLine2[] = "Practice target: pick colours, find the icon";

// A vertical gradient panel along the bottom.
inline constexpr int kPanelLeft = 24;
inline constexpr int kPanelTop = 196;
inline constexpr int kPanelWidth = 432;
inline constexpr int kPanelHeight = 84;
inline constexpr uint32_t kPanelTopColour = Rgb(250, 240, 200);
inline constexpr uint32_t kPanelBottomColour = Rgb(240, 150, 60);

}  // namespace demo
