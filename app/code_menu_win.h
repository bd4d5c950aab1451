// The menu "代码" and the author's languages in both dialect boxes: the
// boxes list the three dialects, then the languages of templateStore;
// choosing a language makes the code of both pages use its templates.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "ui/events_win.h"

inline constexpr char kCodeMenuCaption[] = "代码";
inline constexpr char kTemplatesMenuItem[] = "代码模板…";

// The items of "代码", in order.
std::span<const std::string_view> CodeMenuItems();
EventTable CodeMenuEvents();

// templateStore from the file in folders.dataFolder (the shipped examples
// without one). The message to show once the main window is up, or empty.
std::string LoadCodeTemplates();

// The dialect boxes again after templateStore changed; an active language
// that is still there takes its saved templates.
void RefreshLanguageBoxes();
