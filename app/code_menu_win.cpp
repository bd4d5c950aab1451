/*
 * Adds the author's languages to both dialect boxes, after the three built-in dialects, and
 * applies a chosen language to activeCodeSettings. It also opens the template window from "代码" and
 * loads templateStore at start. An item's index minus kFirstLanguageItem is its index in
 * templateStore.languages, so the items after the dialects must stay in the store's order.
 * RefreshLanguageBoxes rebuilds those items whenever the store changes, and keeps each box's
 * selection by its name.
 */
#include "app/code_menu_win.h"

#include <commctrl.h>

#include "colour/colour_layout.h"
#include "imagesearch/image_layout.h"
#include "platform/folders.h"
#include "colour/code_gen.h"
#include "colour/colour_page_win.h"
#include "imagesearch/image_page_win.h"
#include "platform/text_win.h"
#include "templates/code_templates.h"
#include "templates/template_window_win.h"
#include "ui/globals.h"
#include "ui/main_seam_win.h"

namespace {

constexpr const char* kDialectBoxes[] = {kDialectBox, kPictureDialectBox};
// The three dialects come first in both boxes.
constexpr int kFirstLanguageItem = 3;

constexpr std::string_view kCodeMenuItems[] = {kTemplatesMenuItem};

constexpr char kLanguageGoneMessagePrefix[] = "语言“";
constexpr char kLanguageGoneMessageSuffix[] =
    "”已删除或改名，代码框改选了易语言，“复制”和“生成代码”现在写易语言的代码。";

// Asks for the length first; an index that is not in the list gives CB_ERR, which returns an empty
// text. The buffer has room for the closing null, and the null is cut off after the copy.
std::string ComboItemText(HWND combo, int item) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return ToUtf8(text);
}

// Item 3 is the first language, so item 4 gives languages[1]. The dialect items, and any item past
// the end of the store, give nullptr.
const CodeLanguage* LanguageAt(int item) {
    const int index = item - kFirstLanguageItem;
    if (index < 0 || index >= static_cast<int>(templateStore.languages.size())) return nullptr;
    return &templateStore.languages[index];
}

// Beside the pages' own handlers, which take the three dialects.
void OnDialectBoxSelected(HWND source) {
    // The three dialect items give nullptr here; they are left to the pages' own handlers.
    if (const CodeLanguage* language =
            LanguageAt(static_cast<int>(SendMessageW(source, CB_GETCURSEL, 0, 0)))) {
        SelectLanguage(*language, activeCodeSettings);
    }
}

void AddLanguages(HWND combo) {
    for (const CodeLanguage& language : templateStore.languages) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(language.name).c_str()));
    }
}

void OnMainWindowCreated(HWND) {
    for (const char* box : kDialectBoxes) AddLanguages(MainControl(box));
}

void OnTemplatesItem(HWND source) {
    TemplateWindowHooks hooks;
    hooks.schemeLine = SchemeCodeForCurrentRow;
    hooks.pictureLine = PictureCodeForPage;
    // The hook refreshes the boxes after a save, so a language that was renamed or deleted shows
    // up there at once.
    hooks.saved = RefreshLanguageBoxes;
    OpenTemplateWindow(source, std::move(hooks));
}

constexpr EventBinding kEvents[] = {
    {"MainWindow", UiEvent::Created, OnMainWindowCreated},
    {kDialectBoxes[0], UiEvent::Selected, OnDialectBoxSelected},
    {kDialectBoxes[1], UiEvent::Selected, OnDialectBoxSelected},
    {kTemplatesMenuItem, UiEvent::Click, OnTemplatesItem},
};

}  // namespace

std::span<const std::string_view> CodeMenuItems() { return kCodeMenuItems; }

EventTable CodeMenuEvents() { return kEvents; }

std::string LoadCodeTemplates() {
    // Resetting first means a reload keeps nothing of the old store, saveRefused included.
    templateStore = TemplateStore{};
    templateStore.folder = folders.dataFolder;
    // Without a data folder the shipped languages are used, and there is no message to show.
    if (templateStore.folder.empty()) {
        templateStore.languages = ShippedLanguages();
        return {};
    }
    TemplateFileLoad load = LoadTemplateFile(templateStore.folder);
    templateStore.languages = std::move(load.languages);
    templateStore.saveRefused = load.saveRefused;
    return load.message;
}

void RefreshLanguageBoxes() {
    // A language counts as active only when the dialect is not built-in and authorLine is set.
    const bool languageActive =
        !IsBuiltInDialect(activeCodeSettings.dialect) && activeCodeSettings.authorLine;
    const CodeLanguage* active = nullptr;
    for (const CodeLanguage& language : templateStore.languages) {
        if (languageActive && language.name == activeCodeSettings.dialect) active = &language;
    }
    std::string gone;  // a language a box showed that is no more
    for (const char* box : kDialectBoxes) {
        HWND combo = MainControl(box);
        // The shown item's text is read before the items are removed, because the selection is
        // found again by its name.
        const int shown = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        const std::string shownText = shown >= 0 ? ComboItemText(combo, shown) : std::string();
        // Deletes every item from index 3 onward, which leaves the three dialects.
        while (SendMessageW(combo, CB_GETCOUNT, 0, 0) > kFirstLanguageItem) {
            SendMessageW(combo, CB_DELETESTRING, kFirstLanguageItem, 0);
        }
        AddLanguages(combo);
        // A dialect that was shown stays selected, and no selection (-1) stays cleared. A language
        // that was shown is found again by its name. For example, if the box showed "Lua" and Lua
        // is now languages[0], the box selects item 3; if Lua is gone, it selects item 0 and
        // `gone` becomes "Lua".
        int select = shown < kFirstLanguageItem ? shown : 0;
        for (size_t i = 0; shown >= kFirstLanguageItem && i < templateStore.languages.size(); ++i) {
            if (templateStore.languages[i].name == shownText)
                select = kFirstLanguageItem + static_cast<int>(i);
        }
        if (shown >= kFirstLanguageItem && select == 0) gone = shownText;
        SendMessageW(combo, CB_SETCURSEL, select, 0);
    }
    // An active language that is still in the store takes its newly saved templates again through
    // SelectLanguage.
    if (active) {
        SelectLanguage(*active, activeCodeSettings);
    } else if (languageActive) {
        // The language is gone: back to the first dialect, as the boxes show.
        SelectDialect(0);
    }
    // The author is told, in the window where the deletion was saved.
    if (!gone.empty()) {
        // The message goes to the window that is active when the save happened; without one, it
        // goes to the main window.
        HWND owner = GetActiveWindow();
        ShowMessage(owner != nullptr ? owner : MainHwnd(),
                    kLanguageGoneMessagePrefix + gone + kLanguageGoneMessageSuffix);
    }
}
