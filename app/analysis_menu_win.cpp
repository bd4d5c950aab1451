#include "app/analysis_menu_win.h"

#include <commctrl.h>

#include <string_view>

#include "autoscheme/auto_scheme_text.h"
#include "autoscheme/auto_scheme_win.h"
#include "platform/text_win.h"

namespace {

constexpr char kAnalysisMenuCaption[] = "分析";
constexpr char kMatchAnalysisItem[] = "匹配分析";
constexpr int kMatchAnalysisId = 300;
constexpr int kAutoSchemeId = 301;

HMENU BuildAnalysisPopup() {
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING | MF_GRAYED, kMatchAnalysisId, ToWide(kMatchAnalysisItem).c_str());
    AppendMenuW(popup, MF_STRING, kAutoSchemeId, ToWide(kAutoSchemeItem).c_str());
    return popup;
}

} // namespace

void AppendAnalysisMenu(HMENU bar) {
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildAnalysisPopup()),
                ToWide(kAnalysisMenuCaption).c_str());
}

bool OnAnalysisCommand(int id, HWND owner) {
    if (id == kAutoSchemeId) {
        OnAutoSchemeItem(owner);
        return true;
    }
    return id == kMatchAnalysisId;
}

void ShowSchemeRowMenu(HWND owner, HWND grid, int item, POINT screen) {
    if (item < 0) return;
    // Focusing the row makes it current, as a click on it does.
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(grid, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    HMENU popup = BuildAnalysisPopup();
    const int chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    DestroyMenu(popup);
    OnAnalysisCommand(chosen, owner);
}
