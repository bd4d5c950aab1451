/*
 * Supplies the "方案库" menu: its captions in order, a table that binds each caption's click to a
 * handler, and the scheme grid's extra row item. MainWindow gives each item an id from its
 * position in LibraryMenuItems and dispatches a click by caption, so kItems and kEvents must use
 * the same captions, and no caption may appear twice.
 */
#include "app/library_menu_win.h"

#include "app/analysis_menu_win.h"
#include "app/code_languages.h"
#include "library/library_win.h"
#include "textdict/text_dict_win.h"
#include "ui/main_seam_win.h"
#include "templates/code_templates.h"
#include "ui/globals.h"

namespace {

constexpr std::string_view kSaveCurrentItem = "保存当前方案…";
constexpr std::string_view kOpenWindowItem = "打开方案库";
constexpr std::string_view kPasteCodeItem = "粘贴代码";
constexpr std::string_view kOpenOtherItem = "打开其他方案库…";
constexpr std::string_view kSaveAsItem = "另存方案库为…";
constexpr std::string_view kSaveRowItem = "保存到方案库…";

// This order sets the menu ids the main window assigns. kSaveRowItem is left out because it
// belongs to the grid's context menu, not to this menu.
constexpr std::string_view kItems[] = {kSaveCurrentItem, kOpenWindowItem, kPasteCodeItem, kOpenOtherItem,
                                       kSaveAsItem};

// "匹配分析" of a library entry: the explorer, as on a row or the picture.
void AnalyseEntry(HWND owner, const LibraryEntry& entry, const std::string& pictureBytes) {
    // The picture arrives as a string of bytes and is turned into a byte vector of the same length
    // for the explorer.
    AnalyseScheme(owner, entry.name, SchemeOfEntry(entry),
                  std::vector<uint8_t>(pictureBytes.begin(), pictureBytes.end()));
}

void OnSaveCurrent(HWND source) { SaveCurrentToLibrary(source); }
// "载入" of a text entry: the window 字库 on it, beside the main window.
void OpenTextEntry(HWND, const TextScheme& scheme) {
    // Only the scheme's address is stored, so the scheme must outlive the call that opens the
    // window.
    TextDictOpening opening;
    opening.scheme = &scheme;
    OpenTextDictWindow(MainHwnd(), opening);
}

// The library window receives the two actions for its entries, so it can analyse or load them
// without knowing this menu.
void OnOpenWindow(HWND source) { OpenLibraryWindow(source, AnalyseEntry, OpenTextEntry); }
// Pasted lines may be the three dialects' or the author's own languages'.
PastedCode ReadDialectsAndLanguages(std::string_view text) {
    return ReadPastedCodeWithLanguages(text, templateStore.languages);
}

void OnPasteCode(HWND source) { PasteCode(source, ReadDialectsAndLanguages); }
void OnOpenOther(HWND source) { OpenOtherLibrary(source); }
void OnSaveAs(HWND source) { SaveLibraryAsOther(source); }

constexpr EventBinding kEvents[] = {
    {kSaveCurrentItem, UiEvent::Click, OnSaveCurrent}, {kOpenWindowItem, UiEvent::Click, OnOpenWindow},
    {kPasteCodeItem, UiEvent::Click, OnPasteCode},     {kOpenOtherItem, UiEvent::Click, OnOpenOther},
    {kSaveAsItem, UiEvent::Click, OnSaveAs},
};

// The grid's extra item calls SaveRowToLibrary directly and is not routed through an EventBinding.
constexpr GridMenuExtra kGridExtras[] = {{kSaveRowItem, SaveRowToLibrary}};

}  // namespace

std::span<const std::string_view> LibraryMenuItems() { return kItems; }

EventTable LibraryMenuEvents() { return kEvents; }

std::span<const GridMenuExtra> SchemeGridMenuExtras() { return kGridExtras; }
