// TEMP: not committed. Opens the window for a screenshot.
#include <windows.h>
#include <gtest/gtest.h>
#include "platform/text_win.h"
#include "tests/support/gui_win.h"
#include "textdict/text_dict_layout.h"
#include "textdict/text_dict_win.h"
#include "plugin/screen_source_win.h"
#include "tools/demo_text_font.h"
#include "platform/control_table.h"
#include <vector>

// Opens the text dictionary window over a painted demo screen and keeps it on screen for a while
// so it can be looked at.
TEST(ZzLook, Window) {
    RunningApp session;
    ASSERT_TRUE(session.Started());
    // Moves the main window to the screen origin and keeps its size.
    SetWindowPos(session.Main(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PixelBuffer frozen;
    frozen.width = 480; frozen.height = 300;
    // The frozen screen is a 480×300 white picture; the demo texture and the demo text ink are
    // drawn into it next.
    frozen.pixels.assign(480 * 300, 0xFFFFFF);
    for (int y = 0; y < demo::kTexturedHeight; ++y)
        for (int x = 0; x < demo::kTexturedWidth; ++x)
            frozen.pixels[(demo::kTexturedTop + y) * 480 + demo::kTexturedLeft + x] = demo::TextureDarkAt(x, y) ? 0xA0BEB0 : 0xC8DED6;
    for (const demo::TextLine& line : demo::kTextLines)
        demo::ForEachInkPixel(line, [&](int x, int y) { frozen.pixels[y * 480 + x] = 0x1428A0; });
    TextDictOpening opening;
    // The window keeps a pointer to frozen, which outlives it because the window is destroyed
    // before the test returns.
    opening.frozen = &frozen;
    opening.box = RelativeRect{30, 66, 120, 140};
    HWND w = OpenTextDictWindow(session.Main(), opening);
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // LOOK_FORMAT, when set, fills the colour format edit box before the window is shown.
    const char* fmt = getenv("LOOK_FORMAT");
    if (fmt) SetWindowTextUtf8(GetDlgItem(w, ControlIdOf(std::vector<ControlTable>{TextDictControls()}, kColourFormatEdit)), fmt);
    // The window stays up for LOOK_MS milliseconds, or 15000 when that variable is unset.
    PumpFor(atoi(getenv("LOOK_MS") ? getenv("LOOK_MS") : "15000"));
    DestroyWindow(w);
}
