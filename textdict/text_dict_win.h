// The window "字库": the text of a boxed range, enlarged, beside its
// binarised form; the colour list and its format; the glyph pieces cut from
// it, labelled from "字符" and added to the dictionary through the
// component's FetchWord and AddDict; the dictionary list with its pictures
// and warnings; live recognition (识别, 找字) through the component; and
// the dictionary files. One at a time; it owns itself once open.
#pragma once

#include <windows.h>

#include <optional>

#include "overlay/overlay.h"
#include "plugin/screen_source_win.h"
#include "scheme/scheme.h"

inline constexpr wchar_t kTextDictClass[] = L"TesselTextDict";

// What the window is opened on: nothing new (the dictionary and format last
// used), or a box on a frozen screen (the overlay's TextBox mode), its
// corners relative to `origin`'s top-left corner.
struct TextDictOpening {
    const PixelBuffer* frozen = nullptr;
    std::optional<RelativeRect> box;
    WindowBounds origin;
    // Or a text scheme kept in the library: its dictionary file is opened
    // and its range taken through the plug-in.
    const TextScheme* scheme = nullptr;
};

// Opens the window beside `owner` (or brings the open one forward) and
// shows the box when one is given.
HWND OpenTextDictWindow(HWND owner, const TextDictOpening& opening);
HWND FindTextDictWindow();

// For tests and the tour: the room of the two pictures (client pixels), and
// the client point at the middle of image pixel (x, y) of the enlarged range
// (or of its binarised form).
SIZE TextDictPictureRoom(HWND window);
POINT TextDictPixelPoint(HWND window, bool binarised, int x, int y);

// Hides `owner`, lets the author box a range on the frozen screen, and
// opens the window on it; Esc or the right button bring `owner` back
// unchanged. Positions are relative to the window in the handle box.
void BoxTextRange(HWND owner);
