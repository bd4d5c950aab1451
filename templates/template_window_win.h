// The window "代码模板": the author's languages with their names and their
// two templates, a preview of what the current row and the current picture
// give, the first mistake shown before saving, and the shipped examples to
// restore. One at a time; it edits a copy and writes templateStore and the
// file only on "保存".
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "colour/code_gen.h"

struct TemplateWindowHooks {
    // The lines for the current row and for the picture page with the given
    // settings, or nothing when there is no row or picture name.
    std::function<std::optional<std::string>(const ActiveCodeSettings&)> schemeLine;
    std::function<std::optional<std::string>(const ActiveCodeSettings&)> pictureLine;
    // After templateStore took the saved languages.
    std::function<void()> saved;
};

inline constexpr wchar_t kTemplateWindowClass[] = L"TesselCodeTemplates";

// Opens the window over `owner` (or brings the open one forward).
HWND OpenTemplateWindow(HWND owner, TemplateWindowHooks hooks);
HWND FindTemplateWindow();
