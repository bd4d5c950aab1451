#include "app/text_menu_win.h"

#include "textdict/text_dict_win.h"

namespace {

constexpr std::string_view kTextMenuItems[] = {kTextDictMenuItem, kBoxTextMenuItem};

void OnTextDictItem(HWND source) { OpenTextDictWindow(source, TextDictOpening{}); }

// The main window hides while the range is boxed; the window "字库" opens
// beside it on the box.
void OnBoxTextItem(HWND source) { BoxTextRange(source); }

constexpr EventBinding kEvents[] = {
    {kTextDictMenuItem, UiEvent::Click, OnTextDictItem},
    {kBoxTextMenuItem, UiEvent::Click, OnBoxTextItem},
};

}  // namespace

std::span<const std::string_view> TextMenuItems() { return kTextMenuItems; }

EventTable TextMenuEvents() { return kEvents; }
