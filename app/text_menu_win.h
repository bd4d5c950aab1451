// The menu "文字" after "代码": the window "字库" on the dictionary used
// last, and "框选文字", which boxes a range on the frozen screen and opens
// the window on it.
#pragma once

#include <span>
#include <string_view>

#include "ui/events_win.h"

inline constexpr char kTextMenuCaption[] = "文字";
inline constexpr char kTextDictMenuItem[] = "字库…";
inline constexpr char kBoxTextMenuItem[] = "框选文字";

// The items of "文字", in order.
std::span<const std::string_view> TextMenuItems();
EventTable TextMenuEvents();
