/*
 * Connects the library functions to the windows: saving a table row, a picture or a text scheme
 * under a name asked for in a modal name box, the resizable owner-data library window, opening and
 * saving other library files, keeping the table's rows at close, and pasting code into the table
 * and the library. All of these share the global schemeLibrary, which they reload or change only
 * through the library's own functions. Before a name is asked for, the library is read again so
 * that lookups see the file as it is. After a change made outside the library window, WM_APP is
 * posted to that window so it refreshes from schemeLibrary.
 */
#include "library/library_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "colour/code_gen.h"
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"
#include "colour/colour_table.h"
#include "imagesearch/image_layout.h"
#include "imagesearch/image_page_win.h"
#include "imagesearch/image_search.h"
#include "library/code_reader.h"
#include "library/library_layout.h"
#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/file_io.h"
#include "platform/picture_box_win.h"
#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "ui/globals.h"
#include "ui/main_seam_win.h"
#include "ui/page_names.h"

// The one library the whole program works on; its path stays empty when there is no
// application-data folder, and the close paths check for that before writing.
Library schemeLibrary;

namespace {

constexpr char kPictureNamePrefix[] = "图片";
constexpr char kTextNamePrefix[] = "文字";

// Messages.
constexpr char kNoRowMessage[] = "请先在表格中选中一行方案，再保存到方案库。";
constexpr char kEmptyRowMessage[] = "这一行还没有范围和颜色，没有可保存的内容。";
constexpr char kReplaceQuestion[] = "方案库中已有名为“%s”的条目，要替换它吗？";
constexpr char kDeleteQuestion[] = "要从方案库中删除“%s”吗？";
constexpr char kSavedStatus[] = "已保存到方案库：";
constexpr char kNoSelectionMessage[] = "请先在列表中选中一个条目。";
constexpr char kNoLineMessage[] = "这个条目还没有范围和颜色，生成不了代码。";
constexpr char kNothingToCopyMessage[] = "方案库中没有能生成代码的条目。";
constexpr char kNotALibraryMessage[] = "这个文件不是能读取的方案库，没有打开，也没有改动它：\r\n";
constexpr char kLoadedStatus[] = "已载入：";
constexpr char kTextEntryMessage[] = "文字方案请在“方案库”窗口中载入，它会在“字库”窗口中打开。";
constexpr char kPastedRowsStatus[] = "已读回代码：%d 行进入表格";
constexpr char kPastedLibraryStatus[] = "，%d 行表格已满，存入方案库";
constexpr char kPastedPictureStatus[] = "已读回找图代码";
constexpr char kPastedExtraPictures[] = "（只填入了第一行找图代码，其余 %d 行找图代码未使用）";
constexpr char kCountStatus[] = "共 %d 个条目，显示 %d 个";
constexpr char kReadOnlyMark[] = "（只读）";
// Mask set but state zero: sent with index -1, it clears selection and focus from every row of the
// list.
const LVITEMW kClearSelection = [] {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    return item;
}();

constexpr char kFileFilter[] = "方案库 (*.json)|*.json|所有文件 (*.*)|*.*|";

// Closing when the rows cannot be kept in the library.
constexpr char kRowsNotKeptQuestion[] =
    "表格中的 %s 行方案没能存入方案库“上次关闭时”：\r\n%s\r\n\r\n"
    "选“是”把它们存到另一个方案库文件后关闭；选“否”不保存，直接关闭；选“取消”不关闭。";
constexpr char kNoLibraryReason[] = "没有打开的方案库。";
constexpr char kKeptRowsFileName[] = "上次关闭时.json";
constexpr char kCreateLibraryQuestion[] = "方案库文件“%s”不存在，要新建它吗？";

// Puts `text` in place of the first "%s" of `pattern`, copied literally, so a name holding "%" is
// never read as a format; two calls fill a pattern's two "%s" in order.
std::string Format(const char* pattern, const std::string& text) {
    std::string out;
    const std::string_view p(pattern);
    const size_t at = p.find("%s");
    out.append(p.substr(0, at)).append(text).append(p.substr(at + 2));
    return out;
}

// snprintf with one int; the result is cut to 255 bytes by the buffer.
std::string FormatNumber(const char* pattern, int number) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

// True only for the Yes button of a question box.
bool AskYesNo(HWND owner, const std::string& text) {
    return MessageBoxW(owner, ToWide(text).c_str(), L"提示", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// "YYYY-MM-DD HH:MM:SS" of the local time now.
std::string NowText() {
    // %02u pads each field to two digits, so 9:05:03 is written as 09:05:03 and the texts sort in
    // time order.
    SYSTEMTIME now;
    GetLocalTime(&now);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return buffer;
}

// Shows the failure's message against `library`, which is the program's own by default;
// KeepRowsElsewhere passes the other file's library instead. Returns whether the change was Done,
// so callers go on only then.
bool ReportChange(HWND owner, LibraryChangeStatus status, const Library& library = schemeLibrary) {
    if (status == LibraryChangeStatus::Done) return true;
    ShowMessage(owner, ChangeMessage(status, library));
    return false;
}

// Cuts the note's path after its last separator to get its folder, makes that folder, then writes
// the current library's path there so the next start opens it. Without an application-data folder,
// nothing is remembered.
void RememberLibrary() {
    if (folders.appDataFolder.empty()) return;
    const std::string note = LastLibraryNotePath(folders.appDataFolder);
    const std::string folder = note.substr(0, note.find_last_of("\\/") + 1);
    EnsureDirectoryAt(folder);
    WriteWholeFileAtomic(note, schemeLibrary.path);
}

// The program's library is replaced whatever the status (a corrupt file leaves an empty library, a
// newer one a read-only one); the open's message, if there is one, is shown afterwards.
void OpenLibraryFile(HWND owner, const std::string& path) {
    LibraryOpenResult opened = OpenLibrary(path);
    const std::string message = OpenMessage(opened);
    schemeLibrary = std::move(opened.library);
    if (!message.empty()) ShowMessage(owner, message);
}

LibraryEntry EntryOfRow(const ColourScheme& row) { return EntryOfScheme(row); }

// The prefix with the smallest number from 1 that no loaded entry has: with "图片1" taken and "图片2"
// free, it gives "图片2". It reads schemeLibrary as it is, without reloading.
std::string FreeName(const char* prefix) {
    std::string name;
    for (int n = 1;; ++n) {
        name = prefix + std::to_string(n);
        if (FindEntry(schemeLibrary, name) == nullptr) return name;
    }
}

// Asks for the name, offers to replace an entry of that name, saves.
bool SaveWithName(HWND owner, LibraryEntry entry, const std::string& offered,
                  const std::string& pictureBytes) {
    ReloadLibrary(schemeLibrary);  // so the offered name and the question see the file as it is
    // A name refused (none typed, or "否" to replacing) is asked for again
    // with what was typed still in the box.
    std::string typed = offered;
    // EmptyName is only a starting value; the loop leaves with the status of the last save.
    LibraryChangeStatus status = LibraryChangeStatus::EmptyName;
    for (;;) {
        // Cancelling the name box cancels the whole save, and nothing is written.
        const std::optional<std::string> name = AskName(owner, kNameBoxSaveCaption, typed);
        if (!name) return false;
        typed = *name;
        // The text as typed is kept for the next round, while the trimmed name is what the library
        // stores and compares.
        entry.name = TrimEntryName(*name);
        bool replace = false;
        // An empty name skips the question and goes on to SaveEntry, which refuses it with
        // EmptyName so that the loop asks again.
        if (!entry.name.empty() && FindEntry(schemeLibrary, entry.name) != nullptr) {
            // Answering no to replacing asks for another name instead of giving up.
            if (!AskYesNo(owner, Format(kReplaceQuestion, entry.name))) continue;
            replace = true;
        }
        // SaveEntry reads the file again, so with replace false it can still answer NameExists for
        // a name that turned up after the reload above.
        status = SaveEntry(schemeLibrary, entry, pictureBytes, replace, NowText());
        if (status == LibraryChangeStatus::NameExists) {
            // Another Tessel saved that name in the meantime.
            if (!AskYesNo(owner, Format(kReplaceQuestion, entry.name))) continue;
            status = SaveEntry(schemeLibrary, entry, pictureBytes, true, NowText());
        }
        // Only EmptyName loops again; every other status, Done or a failure, ends the asking.
        if (status != LibraryChangeStatus::EmptyName) break;
        ShowMessage(owner, ChangeMessage(status, schemeLibrary));
    }
    if (!ReportChange(owner, status)) return false;
    // Only picture and scheme saves report on a page; a text save shows no status here.
    if (entry.kind == EntryKind::Picture) {
        PicturePage::ShowStatus(kSavedStatus + entry.name);
    } else if (entry.kind == EntryKind::Scheme) {
        ColourPage::ShowStatus(kSavedStatus + entry.name);
    }
    // WM_APP makes an open library window refresh; it is posted, so the refresh runs after this
    // returns.
    if (HWND window = FindThreadWindow(kLibraryWindowClass)) PostMessageW(window, WM_APP, 0, 0);
    return true;
}

// Refuses a missing row, or one with neither range nor colours, before the name box opens; the
// offered name is the next free "方案N".
bool SaveRow(HWND owner) {
    const std::optional<ColourScheme> row = ColourPage::CurrentScheme();
    if (!row) {
        ShowMessage(owner, kNoRowMessage);
        return false;
    }
    if (row->rangeText.empty() && row->colourList.empty()) {
        ShowMessage(owner, kEmptyRowMessage);
        return false;
    }
    return SaveWithName(owner, EntryOfRow(*row), NextSchemeName(schemeLibrary.entries), {});
}

// The offered name comes from FirstPictureName of the page's scheme, or is the first free "图片N"
// when that is empty; the bitmap goes along as a byte string for SaveEntry to write.
bool SavePicture(HWND owner) {
    const std::vector<uint8_t> picture = PicturePage::CurrentPicture();
    if (picture.empty()) {
        ShowMessage(owner, kNoScreenshotMessage);
        return false;
    }
    const PictureScheme scheme = PicturePage::CurrentScheme();
    LibraryEntry entry = EntryOfScheme(scheme);
    std::string offered = FirstPictureName(scheme);
    if (offered.empty()) offered = FreeName(kPictureNamePrefix);
    return SaveWithName(owner, entry, offered, std::string(picture.begin(), picture.end()));
}

// Shows a picture entry (or a pasted picture line) on the picture page; the
// picture itself when there are bytes for it.
void FillPicturePage(const LibraryEntry& entry, const std::string& pictureBytes) {
    // Only for picture entries: their SchemeOfEntry holds a PictureScheme, and std::get throws
    // bad_variant_access for any other alternative.
    PicturePage::ShowScheme(std::get<PictureScheme>(SchemeOfEntry(entry)),
                            std::vector<uint8_t>(pictureBytes.begin(), pictureBytes.end()));
}

// A scheme entry (or a pasted line) as a new row; false when the table is full.
bool AddRowOf(const LibraryEntry& entry) {
    // Only for scheme entries, whose SchemeOfEntry holds a ColourScheme; the page's ShowScheme
    // answers false when no row is free.
    return ColourPage::ShowScheme(std::get<ColourScheme>(SchemeOfEntry(entry)));
}

// ---- The name box ------------------------------------------------------------------

class NameBox : public WindowBase {
public:
    // The edit starts with `offered`; `result` is set only by OK, which is how AskName tells OK
    // from cancel.
    explicit NameBox(std::string offered) : offered_(std::move(offered)) {}

    std::optional<std::string> result;

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_CREATE: {
                font_.Reset(CreateUiFont());
                controls_.Build(Hwnd(), {NameBoxControls()}, font_.Get());
                HWND edit = controls_.Find(kNameBoxEdit);
                SetWindowTextUtf8(edit, offered_);
                // The OK button gets the default-button style so that it shows as the one Enter
                // presses; Enter itself arrives as IDOK through the dialog keys.
                SetWindowLongPtrW(
                    controls_.Find(kNameBoxOk), GWL_STYLE,
                    GetWindowLongPtrW(controls_.Find(kNameBoxOk), GWL_STYLE) | BS_DEFPUSHBUTTON);
                UseDialogKeys();
                SetFocus(edit);
                // The whole offered text is selected, so typing replaces it at once.
                SendMessageW(edit, EM_SETSEL, 0, -1);
                return 0;
            }
            case WM_COMMAND: {
                const int id = LOWORD(wp);
                HWND source = reinterpret_cast<HWND>(lp);
                // IDOK comes from Enter with no source window; a click on the button comes with
                // the button's handle. Either way the edit is read before the window is destroyed.
                if (id == IDOK || (source != nullptr && source == controls_.Find(kNameBoxOk))) {
                    result = GetWindowTextUtf8(controls_.Find(kNameBoxEdit));
                    DestroyWindow(Hwnd());
                } else if (id == IDCANCEL ||
                           (source != nullptr && source == controls_.Find(kNameBoxCancel))) {
                    DestroyWindow(Hwnd());
                }
                return 0;
            }
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

private:
    std::string offered_;
    ScopedFont font_;
    ControlSet controls_;
};

// ---- The window "方案库" --------------------------------------------------------

class LibraryWindow : public WindowBase {
public:
    // Either callback may be null: Analyse then does nothing, and loading a text entry shows a
    // message instead.
    LibraryWindow(EntryAnalysis analyse, TextSchemeOpener openText)
        : analyse_(analyse), openText_(openText) {}

    // Rebuilds the view from schemeLibrary without reading the file. It filters the entries, keeps
    // the selected entry selected by its name (or else selects the first shown row), and updates
    // the path label, the counts and the preview.
    void Refresh() {
        HWND grid = Control(kLibraryGrid);
        const std::string filter = GetWindowTextUtf8(Control(kLibraryFilterEdit));
        // The name is taken before shown_ changes, while the list's rows still match the old
        // positions.
        const std::string selected = SelectedName();
        shown_ = FilterEntries(schemeLibrary.entries, filter);
        SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
        // The list keeps no texts: it asks for those of the rows it draws.
        SendMessageW(grid, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&kClearSelection));
        // An owner-data list: only the count is set here, and the texts are asked for later
        // through LVN_GETDISPINFOW.
        SendMessageW(grid, LVM_SETITEMCOUNT, shown_.size(), 0);
        // With shown entries at 3, 7 and 9 and the selected name at 7, select becomes 1; a name
        // that is no longer shown leaves the first row selected.
        int select = shown_.empty() ? -1 : 0;
        for (size_t i = 0; i < shown_.size(); ++i) {
            if (schemeLibrary.entries[shown_[i]].name == selected) select = static_cast<int>(i);
        }
        if (select >= 0) Select(select);
        // Drawing is off during the changes, so the list does not paint between clearing and
        // reselecting.
        SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(grid, nullptr, TRUE);
        std::string path = schemeLibrary.path;
        if (schemeLibrary.readOnly) path += kReadOnlyMark;
        SetWindowTextUtf8(Control(kLibraryPathLabel), path);
        char counts[128];
        std::snprintf(counts, sizeof counts, kCountStatus, static_cast<int>(schemeLibrary.entries.size()),
                      static_cast<int>(shown_.size()));
        SetWindowTextUtf8(Control(kLibraryStatusLabel), counts);
        ShowPreview();
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_CREATE:
                OnCreate();
                return 0;
            case WM_SIZE:
                Arrange();
                return 0;
            case WM_DPICHANGED:
                Arrange();
                return 0;
            case WM_GETMINMAXINFO: {
                auto* info = reinterpret_cast<MINMAXINFO*>(lp);
                // The smallest outer size is scaled for the window's DPI, keeping the button row
                // whole.
                info->ptMinTrackSize = {ScaleForWindow(Hwnd(), kLibraryMinWidth),
                                        ScaleForWindow(Hwnd(), kLibraryMinHeight)};
                return 0;
            }
            case WM_APP:  // the library changed elsewhere (a save from the main window)
                Refresh();
                return 0;
            case WM_COMMAND:
                OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
                return 0;
            case WM_NOTIFY:
                return OnNotify(*reinterpret_cast<NMHDR*>(lp));
            case WM_ACTIVATE:
                // Back from another window (or another Tessel's change): the file
                // may hold more now.
                if (LOWORD(wp) != WA_INACTIVE && Control(kLibraryGrid) != nullptr) {
                    ReloadLibrary(schemeLibrary);
                    Refresh();
                }
                return WindowBase::HandleMessage(msg, wp, lp);
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

    // The window object lives on the heap and frees itself after its last message;
    // OpenLibraryWindow gives up its unique_ptr to allow this.
    void OnFinalMessage() override { delete this; }

private:
    HWND Control(std::string_view name) const { return controls_.Find(name); }

    void OnCreate() {
        font_.Reset(CreateUiFont());
        controls_.Build(Hwnd(), {LibraryControls()}, font_.Get());
        HWND grid = Control(kLibraryGrid);
        SendMessageW(grid, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                     LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        const int dpi = DpiOfWindow(grid);
        int designLeft = 0;
        for (size_t i = 0; i < std::size(kLibraryColumns); ++i) {
            std::wstring header = ToWide(kLibraryColumns[i].header);
            LVCOLUMNW spec{};
            spec.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            // Each width is the scaled right edge minus the scaled left edge, so rounding errors
            // do not add up across the columns.
            spec.cx = ScaleLength(designLeft + kLibraryColumns[i].width, dpi) - ScaleLength(designLeft, dpi);
            designLeft += kLibraryColumns[i].width;
            spec.pszText = header.data();
            spec.iSubItem = static_cast<int>(i);
            SendMessageW(grid, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&spec));
        }
        UseDialogKeys();
        Refresh();
        SetFocus(grid);
    }

    // The list and the preview take what the window gives; the buttons and
    // the count stay below the list.
    void Arrange() {
        HWND grid = Control(kLibraryGrid);
        // Without the grid the controls are not built, and there is nothing to move.
        if (grid == nullptr) return;
        RECT client;
        GetClientRect(Hwnd(), &client);
        const int dpi = controls_.Dpi();
        const auto s = [dpi](int v) { return ScaleLength(v, dpi); };
        const ControlRect gridPlace = controls_.PlaceOf(kLibraryGrid);
        const ControlRect buttonPlace = controls_.PlaceOf(kLibraryLoadButton);
        const ControlRect statusPlace = controls_.PlaceOf(kLibraryStatusLabel);
        // Laid out from the bottom up: the status label 8 units above the client's bottom, the
        // buttons 6 units above the status label, and the list reaching down to 10 units above the
        // buttons, never less than 40 units high.
        const int statusTop = client.bottom - s(8) - statusPlace.height;
        const int buttonTop = statusTop - s(6) - buttonPlace.height;
        const int gridHeight = std::max(s(40), buttonTop - s(10) - gridPlace.top);
        const int previewWidth = s(kLibraryPreviewWidth);
        // The list gets the width left after its left margin, a 10-unit right margin, a 6-unit gap
        // and the preview; in design units, a 764-wide client gives 764 - 10 - 10 - 6 - 120 = 618,
        // the width in the table.
        const int gridWidth =
            std::max(s(100), static_cast<int>(client.right) - s(10) - gridPlace.left - s(6) - previewWidth);
        MoveWindow(grid, gridPlace.left, gridPlace.top, gridWidth, gridHeight, TRUE);
        const ControlRect preview = controls_.PlaceOf(kLibraryPreview);
        MoveWindow(Control(kLibraryPreview), gridPlace.left + gridWidth + s(6), preview.top, previewWidth,
                   std::min(preview.height, gridHeight), TRUE);
        for (const char* button : {kLibraryLoadButton, kLibraryRenameButton, kLibraryDeleteButton,
                                   kLibraryAnalyseButton, kLibraryCopyButton, kLibraryCopyAllButton}) {
            const ControlRect place = controls_.PlaceOf(button);
            // The buttons keep their horizontal places and sizes; only their top follows the
            // window's height.
            MoveWindow(Control(button), place.left, buttonTop, place.width, place.height, TRUE);
        }
        MoveWindow(Control(kLibraryStatusLabel), statusPlace.left, statusTop,
                   std::max(s(100), static_cast<int>(client.right) - s(20)), statusPlace.height, TRUE);
        MoveWindow(Control(kLibraryPathLabel), controls_.PlaceOf(kLibraryPathLabel).left,
                   controls_.PlaceOf(kLibraryPathLabel).top,
                   std::max(s(100), static_cast<int>(client.right) - s(20)),
                   controls_.PlaceOf(kLibraryPathLabel).height, TRUE);
    }

    // The index of the first selected row of the list, or -1 when there is none.
    int SelectedIndex() const {
        return static_cast<int>(
            SendMessageW(Control(kLibraryGrid), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }

    // Maps a list row through shown_ to its entry; empty when nothing is selected or the row lies
    // beyond shown_.
    std::string SelectedName() const {
        const int index = SelectedIndex();
        if (index < 0 || index >= static_cast<int>(shown_.size())) return {};
        return schemeLibrary.entries[shown_[static_cast<size_t>(index)]].name;
    }

    void Select(int index) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(Control(kLibraryGrid), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
        SendMessageW(Control(kLibraryGrid), LVM_ENSUREVISIBLE, index, FALSE);
    }

    // The selected entry as the file holds it now; a message when none is.
    std::optional<LibraryEntry> Selected() {
        const std::string name = SelectedName();
        if (name.empty()) {
            ShowMessage(Hwnd(), kNoSelectionMessage);
            return std::nullopt;
        }
        // The name is looked up again, and a copy of the entry is returned, so later changes to
        // schemeLibrary do not reach it.
        const LibraryEntry* entry = FindEntry(schemeLibrary, name);
        if (entry == nullptr) {
            ShowMessage(Hwnd(), ChangeMessage(LibraryChangeStatus::NotFound, schemeLibrary));
            return std::nullopt;
        }
        return *entry;
    }

    // Only a selected picture entry gives bytes; for any other kind, and for no selection, the
    // picture box gets empty bytes.
    void ShowPreview() {
        const std::string name = SelectedName();
        const LibraryEntry* entry = name.empty() ? nullptr : FindEntry(schemeLibrary, name);
        std::string bytes;
        if (entry != nullptr && entry->kind == EntryKind::Picture)
            bytes = ReadEntryPicture(schemeLibrary, *entry);
        SetPictureBytes(Control(kLibraryPreview), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    // The columns follow kLibraryColumns' order; column 3 shows a picture entry's file name and
    // every other kind's colours text.
    std::string CellText(const LibraryEntry& entry, int column) const {
        switch (column) {
            case 0:
                return entry.name;
            case 1:
                return std::string(KindCaption(entry.kind));
            case 2:
                return entry.range;
            case 3:
                return entry.kind == EntryKind::Picture ? entry.pictureFile : entry.colours;
            case 4:
                return entry.similarity;
            case 5:
                return entry.direction;
            case 6:
                return entry.changed;
            default:
                return {};
        }
    }

    LRESULT OnNotify(NMHDR& header) {
        if (header.hwndFrom != Control(kLibraryGrid)) return 0;
        switch (header.code) {
            case LVN_GETDISPINFOW: {
                auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
                const int index = info.item.iItem;
                // Only rows the list draws are asked for, and each index is checked against shown_
                // before it is used.
                if ((info.item.mask & LVIF_TEXT) && index >= 0 && index < static_cast<int>(shown_.size()) &&
                    info.item.cchTextMax > 0) {
                    const std::wstring text = ToWide(CellText(
                        schemeLibrary.entries[shown_[static_cast<size_t>(index)]], info.item.iSubItem));
                    // At most cchTextMax - 1 characters are copied, then a null: with cchTextMax
                    // at 260, a 300-character name shows its first 259.
                    const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
                    std::copy_n(text.data(), n, info.item.pszText);
                    info.item.pszText[n] = L'\0';
                }
                return 0;
            }
            case LVN_ITEMCHANGED: {
                const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
                // Only a row becoming selected changes the preview; a row losing its selection
                // leaves the preview as it was.
                if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED)) ShowPreview();
                return 0;
            }
            case NM_DBLCLK:
                Load();
                return 0;
            case LVN_KEYDOWN: {
                const auto& key = reinterpret_cast<NMLVKEYDOWN&>(header);
                // F2 renames and Delete deletes, as the buttons do.
                if (key.wVKey == VK_F2) Rename();
                if (key.wVKey == VK_DELETE) Delete();
                return 0;
            }
            default:
                return 0;
        }
    }

    void OnCommand(int id, int code, HWND source) {
        // Commands with no source window (the dialog keys), or with the id IDOK, are handled as
        // keys, not as controls.
        if (source == nullptr || id == IDOK) {
            // Enter: in the list it loads; in the filter box it goes to the list.
            if (id == IDOK) {
                if (GetFocus() == Control(kLibraryFilterEdit) && !shown_.empty()) {
                    SetFocus(Control(kLibraryGrid));
                } else {
                    Load();
                }
            } else if (id == IDCANCEL) {
                // Escape closes the library window.
                DestroyWindow(Hwnd());
            }
            return;
        }
        if (source == Control(kLibraryFilterEdit)) {
            if (code == EN_CHANGE) Refresh();
            return;
        }
        // From here on, only clicks on the buttons count.
        if (code != BN_CLICKED) return;
        if (source == Control(kLibraryLoadButton)) Load();
        if (source == Control(kLibraryRenameButton)) Rename();
        if (source == Control(kLibraryDeleteButton)) Delete();
        if (source == Control(kLibraryAnalyseButton)) Analyse();
        if (source == Control(kLibraryCopyButton)) CopyCode();
        if (source == Control(kLibraryCopyAllButton)) CopyAllCode();
    }

    // The status line changes only when LoadEntry has succeeded.
    void Load() {
        if (const auto entry = Selected()) {
            if (LoadEntry(Hwnd(), *entry, openText_)) {
                SetWindowTextUtf8(Control(kLibraryStatusLabel), kLoadedStatus + entry->name);
            }
        }
    }

    void Rename() {
        const auto entry = Selected();
        if (!entry) return;
        // A name refused (none, or another entry's) is asked for again with
        // what was typed still in the box.
        std::string typed = entry->name;
        for (;;) {
            const std::optional<std::string> name = AskName(Hwnd(), kNameBoxRenameCaption, typed);
            if (!name) return;
            typed = *name;
            const std::string trimmed = TrimEntryName(*name);
            // An unchanged name is no rename, and nothing is written.
            if (trimmed == entry->name) return;
            // RenameEntry reads the file again, so it can also find the new name taken by another
            // Tessel.
            const LibraryChangeStatus status = RenameEntry(schemeLibrary, entry->name, trimmed, NowText());
            if (status == LibraryChangeStatus::EmptyName || status == LibraryChangeStatus::NameExists) {
                ShowMessage(Hwnd(), ChangeMessage(status, schemeLibrary));
                continue;
            }
            if (!ReportChange(Hwnd(), status)) return;
            Refresh();
            // After Refresh, the renamed entry is selected again by its new name, if the filter
            // still shows it.
            for (size_t i = 0; i < shown_.size(); ++i) {
                if (schemeLibrary.entries[shown_[i]].name == trimmed) Select(static_cast<int>(i));
            }
            return;
        }
    }

    void Delete() {
        const auto entry = Selected();
        if (!entry || !AskYesNo(Hwnd(), Format(kDeleteQuestion, entry->name))) return;
        // The row index is taken before the delete so that the selection stays at that place:
        // deleting the last of 5 shown rows (index 4) selects the new last row, index 3.
        const int index = SelectedIndex();
        if (ReportChange(Hwnd(), DeleteEntry(schemeLibrary, entry->name))) {
            Refresh();
            if (!shown_.empty()) Select(std::min(index, static_cast<int>(shown_.size()) - 1));
        }
    }

    void Analyse() {
        const auto entry = Selected();
        if (!entry || analyse_ == nullptr) return;
        // The analysis gets the picture's bytes as well, which are empty when the file is missing.
        analyse_(Hwnd(), *entry, ReadEntryPicture(schemeLibrary, *entry));
    }

    void CopyCode() {
        const auto entry = Selected();
        if (!entry) return;
        // No line means the entry holds too little for code; an empty line means the chosen code
        // language has no line for it. Each case gets its own message.
        const std::optional<std::string> line = EntryCodeLine(*entry, activeCodeSettings);
        if (!line) {
            ShowMessage(Hwnd(), kNoLineMessage);
            return;
        }
        if (line->empty()) {
            ShowMessage(Hwnd(), kEmptyLanguageLineMessage);
            return;
        }
        // The status says the code was copied only when the clipboard took the text.
        if (SetClipboardText(Hwnd(), *line))
            SetWindowTextUtf8(Control(kLibraryStatusLabel), kCodeCopiedStatus);
    }

    void CopyAllCode() {
        // Covers every entry of the library, not only the ones the filter shows.
        const std::string all = AllEntriesCode(schemeLibrary.entries, activeCodeSettings);
        if (all.empty()) {
            ShowMessage(Hwnd(), kNothingToCopyMessage);
            return;
        }
        if (SetClipboardText(Hwnd(), all)) SetWindowTextUtf8(Control(kLibraryStatusLabel), kCodeCopiedStatus);
    }

    EntryAnalysis analyse_;
    TextSchemeOpener openText_;
    ScopedFont font_;
    ControlSet controls_;
    // The positions in schemeLibrary.entries of the rows the list shows, in order: row i of the
    // list is entries[shown_[i]]. Refresh must rebuild it after any change to the entries, or rows
    // point at the wrong entries.
    std::vector<size_t> shown_;
};

// How AskLibraryFile's box behaves: Open uses the open box, and both other uses use the save box
// with a file name offered.
enum class FileBoxUse {
    Open,
    SaveAs,    // the library goes there whole: replacing a file is asked first
    KeepRows,  // rows are added to the library there, or a new one is made
};

// A file box for a library file; nothing when cancelled.
std::optional<std::string> AskLibraryFile(HWND owner, FileBoxUse use) {
    const bool save = use != FileBoxUse::Open;
    std::wstring filter = ToWide(kFileFilter);
    // The filter uses "|" where the common dialog wants nulls; the trailing "|" becomes one null,
    // and the wstring's own terminator adds the second that ends the list.
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    // A buffer of MAX_PATH * 4 characters; a save box starts with the offered file name at its
    // front, and the rest stays nulls.
    std::wstring file(MAX_PATH * 4, L'\0');
    if (save) {
        const std::wstring offered =
            ToWide(use == FileBoxUse::KeepRows ? kKeptRowsFileName : kDefaultLibraryFileName);
        std::copy(offered.begin(), offered.end(), file.begin());
    }
    OPENFILENAMEW box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = owner;
    box.lpstrFilter = filter.c_str();
    box.lpstrFile = file.data();
    box.nMaxFile = static_cast<DWORD>(file.size());
    box.lpstrDefExt = L"json";
    // Only SaveAs asks before overwriting a file, because KeepRows adds to an existing library
    // rather than replacing it.
    box.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (use == FileBoxUse::SaveAs ? OFN_OVERWRITEPROMPT : 0);
    const BOOL chosen = save ? GetSaveFileNameW(&box) : GetOpenFileNameW(&box);
    if (!chosen) return std::nullopt;
    // The chosen path ends at the buffer's first null.
    return ToUtf8(std::wstring_view(file.c_str()));
}

}  // namespace

// ---- Start and close --------------------------------------------------------------

void OpenStartLibrary(HWND owner) {
    // Starts from an empty library with no path, which is what stays when there is no
    // application-data folder.
    schemeLibrary = Library{};
    if (folders.appDataFolder.empty()) return;
    std::string path = DefaultLibraryPath(folders.appDataFolder);
    const std::optional<std::string> noted = ReadWholeFile(LastLibraryNotePath(folders.appDataFolder));
    // The note is used only when it is one non-empty line; otherwise, or when it cannot be read,
    // the default library opens.
    if (noted && !noted->empty() && noted->find('\n') == std::string::npos) path = *noted;
    OpenLibraryFile(owner, path);
}

namespace {

// The table's rows that hold anything.
std::vector<LibraryEntry> RowsToKeep() {
    std::vector<LibraryEntry> rows;
    for (const ColourScheme& row : schemeTable.rows) {
        // Rows with neither range nor colours are skipped, as SaveRow refuses them too.
        if (row.rangeText.empty() && row.colourList.empty()) continue;
        rows.push_back(EntryOfRow(row));
    }
    return rows;
}

// The rows into the group "上次关闭时" of the library file the author
// chooses (made when it is not there); a message when that fails too.
bool KeepRowsElsewhere(HWND owner, const std::vector<LibraryEntry>& rows) {
    const std::optional<std::string> path = AskLibraryFile(owner, FileBoxUse::KeepRows);
    if (!path) return false;
    // An existing file must read as a library before any rows are added to it.
    if (FileExistsAt(*path)) {
        // Another program's file is left as it is.
        const std::optional<std::string> bytes = ReadWholeFile(*path);
        if (!bytes || ParseLibraryText(*bytes).status == LibraryReadStatus::Corrupt) {
            ShowMessage(owner, kNotALibraryMessage + *path);
            return false;
        }
    }
    // A library holding only the path: KeepLastClosed reads the file itself before changing it.
    Library other;
    other.path = *path;
    // A failure is reported against the other file, not the program's library.
    return ReportChange(owner, KeepLastClosed(other, rows, NowText()), other);
}

}  // namespace

// Returns whether closing may go on: true when no row needs keeping, when the rows were kept, or
// when the user chose to drop them; false on Cancel.
bool KeepRowsBeforeClose(HWND owner) {
    const std::vector<LibraryEntry> rows = RowsToKeep();
    if (rows.empty()) return true;
    const std::string reason =
        schemeLibrary.path.empty()
            ? std::string(kNoLibraryReason)
            : ChangeMessage(KeepLastClosed(schemeLibrary, rows, NowText()), schemeLibrary);
    if (reason.empty()) return true;
    // The count first, then the reason, each into the next "%s".
    const std::string question =
        Format(Format(kRowsNotKeptQuestion, std::to_string(rows.size())).c_str(), reason);
    for (;;) {
        switch (MessageBoxW(owner, ToWide(question).c_str(), L"提示", MB_YESNOCANCEL | MB_ICONWARNING)) {
            case IDNO:
                return true;
            case IDYES:
                if (KeepRowsElsewhere(owner, rows)) return true;
                break;  // cancelled or failed: ask again
            // Cancel, or closing the box, keeps Tessel open.
            default:
                return false;
        }
    }
}

// Keeps the rows without asking anyone: the status is ignored, and with no rows the group stays as
// it was.
void KeepRowsAtClose() {
    if (schemeLibrary.path.empty()) return;
    // Nobody to ask: a library that cannot take them stays as it is.
    KeepLastClosed(schemeLibrary, RowsToKeep(), NowText());
}

// ---- Menu actions ---------------------------------------------------------------------

void SaveCurrentToLibrary(HWND owner) {
    // While the picture page is shown, its picture is saved; otherwise the table's current row is.
    if (PicturePage::Shown()) {
        SavePicture(owner);
    } else {
        SaveRow(owner);
    }
}

void SaveRowToLibrary(HWND owner) { SaveRow(owner); }

bool SaveTextScheme(HWND owner, const TextScheme& scheme) {
    // A text entry is offered the first free "文字N" and carries no picture bytes.
    return SaveWithName(owner, EntryOfScheme(scheme), FreeName(kTextNamePrefix), {});
}

HWND OpenLibraryWindow(HWND owner, EntryAnalysis analyse, TextSchemeOpener openText) {
    // One library window per thread: opening it again restores and brings forward the one already
    // open.
    if (HWND open = FindThreadWindow(kLibraryWindowClass)) {
        ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return open;
    }
    // The file is read again before the window lists it.
    ReloadLibrary(schemeLibrary);
    auto window = std::make_unique<LibraryWindow>(analyse, openText);
    // Wholly on the work area of the main window's monitor, centred over it.
    const POINT at = CenteredPosition(owner, kLibraryWidth, kLibraryHeight);
    const DWORD style = WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX;
    if (!window->CreateTopLevel(kLibraryWindowClass, kLibraryCaption, style, 0, at.x, at.y, kLibraryWidth,
                                kLibraryHeight, owner)) {
        return nullptr;
    }
    LibraryWindow* created = window.release();  // the window owns it now
    ShowWindow(created->Hwnd(), SW_SHOW);
    return created->Hwnd();
}

// The clipboard's text is read through `read`, and a refusal stops the paste before anything
// changes. The first picture line fills the picture page, scheme lines fill free table rows, and
// lines beyond the table go into the library in one write.
void PasteCode(HWND owner, PastedCodeReader read) {
    const PastedCode pasted = read(GetClipboardText(owner));
    if (const std::string refusal = PasteRefusalMessage(pasted); !refusal.empty()) {
        ShowMessage(owner, refusal);
        return;
    }
    int intoTable = 0;
    int intoLibrary = 0;
    int pictures = 0;
    // Lines beyond the table's rows go into the library together, in one
    // write, after the table is full.
    std::vector<LibraryEntry> overflow;
    for (const CodeLineFields& line : pasted.lines) {
        LibraryEntry entry = EntryFromCode(line);
        if (line.isPicture) {
            // Only the first picture line fills the page; the others are only counted for the
            // status.
            if (pictures++ == 0) {
                // A picture of that file in the library comes with it.
                std::string bytes;
                for (const LibraryEntry& known : schemeLibrary.entries) {
                    if (known.kind == EntryKind::Picture &&
                        known.pictureFile == PictureLabelText(entry.name)) {
                        bytes = ReadEntryPicture(schemeLibrary, known);
                        break;
                    }
                }
                FillPicturePage(entry, bytes);
            }
            continue;
        }
        if (AddRowOf(entry)) {
            ++intoTable;
            continue;
        }
        overflow.push_back(std::move(entry));
    }
    if (!overflow.empty()) {
        const int count = static_cast<int>(overflow.size());
        // intoLibrary stays 0 when the write failed, so the status counts only lines that landed.
        if (ReportChange(owner, SaveNewSchemes(schemeLibrary, std::move(overflow), NowText())))
            intoLibrary = count;
    }
    if (intoTable + intoLibrary > 0) {
        // 5 rows into the table and 2 into the library give "已读回代码：5 行进入表格，2 行表格已满，存入方案库".
        std::string status = FormatNumber(kPastedRowsStatus, intoTable);
        if (intoLibrary > 0) status += FormatNumber(kPastedLibraryStatus, intoLibrary);
        ColourPage::ShowStatus(status);
    }
    if (pictures > 0) {
        std::string status = kPastedPictureStatus;
        // With 3 picture lines, the status adds that 2 of them were not used.
        if (pictures > 1) status += FormatNumber(kPastedExtraPictures, pictures - 1);
        PicturePage::ShowStatus(status);
    }
    // Posted whenever a library window is open, whether or not anything went into the library.
    if (HWND window = FindThreadWindow(kLibraryWindowClass)) PostMessageW(window, WM_APP, 0, 0);
    // A flag the rows cannot hold is said, not dropped without a word.
    if (const std::string notice = ClickFlagNotice(pasted, activeCodeSettings.clickWhenFound);
        !notice.empty())
        ShowMessage(owner, notice);
}

// Opens `path` as the program's library, remembers it for the next start and tells an open library
// window to refresh.
void UseLibraryAt(HWND owner, const std::string& path) {
    OpenLibraryFile(owner, path);
    RememberLibrary();
    if (HWND window = FindThreadWindow(kLibraryWindowClass)) PostMessageW(window, WM_APP, 0, 0);
}

void SaveLibraryTo(HWND owner, const std::string& path) {
    // The path is remembered, and the window refreshed, only when SaveLibraryAs succeeded; the
    // library then lives at the new path.
    if (!ReportChange(owner, SaveLibraryAs(schemeLibrary, path))) return;
    RememberLibrary();
    if (HWND window = FindThreadWindow(kLibraryWindowClass)) PostMessageW(window, WM_APP, 0, 0);
}

void OpenChosenLibrary(HWND owner, const std::string& path) {
    // A chosen file that is not a library is neither opened nor renamed aside, unlike a corrupt
    // file met by OpenLibrary.
    if (FileExistsAt(path)) {
        const std::optional<std::string> bytes = ReadWholeFile(path);
        if (!bytes || ParseLibraryText(*bytes).status == LibraryReadStatus::Corrupt) {
            ShowMessage(owner, kNotALibraryMessage + path);
            return;
        }
    } else {
        // A mistyped name must not quietly become an empty library that is
        // remembered for the next start.
        if (!AskYesNo(owner, Format(kCreateLibraryQuestion, path))) return;
        // The new file is written at once as an empty library, so it exists when it is opened and
        // remembered.
        if (!WriteWholeFileAtomic(path, LibraryToText({}))) {
            // A library holding only the path lets the message name the file that could not be
            // written.
            ShowMessage(owner, ChangeMessage(LibraryChangeStatus::WriteFailed, Library{path, {}, false}));
            return;
        }
    }
    UseLibraryAt(owner, path);
}

void OpenOtherLibrary(HWND owner) {
    if (const auto path = AskLibraryFile(owner, FileBoxUse::Open)) OpenChosenLibrary(owner, *path);
}

void SaveLibraryAsOther(HWND owner) {
    if (const auto path = AskLibraryFile(owner, FileBoxUse::SaveAs)) SaveLibraryTo(owner, *path);
}

// A text entry goes to the opener, when there is one; a picture entry goes to the picture page
// with its bitmap; a scheme entry becomes a new table row, with a message when the table is full.
// Returns whether the entry was shown.
bool LoadEntry(HWND owner, const LibraryEntry& entry, TextSchemeOpener openText) {
    if (entry.kind == EntryKind::Text) {
        if (openText == nullptr) {
            ShowMessage(owner, kTextEntryMessage);
            return false;
        }
        openText(owner, std::get<TextScheme>(SchemeOfEntry(entry)));
        return true;
    }
    if (entry.kind == EntryKind::Picture) {
        FillPicturePage(entry, ReadEntryPicture(schemeLibrary, entry));
        PicturePage::ShowStatus(kLoadedStatus + entry.name);
        return true;
    }
    if (!AddRowOf(entry)) {
        ShowMessage(owner, kRowLimitMessage);
        return false;
    }
    // The rows live on the first page.
    ShowMainPage(MainPage::Colour);
    ColourPage::ShowStatus(kLoadedStatus + entry.name);
    return true;
}

// Shows the name box, modal over `owner`. Returns the text in the edit as it was typed, untrimmed,
// or nothing when the box was cancelled or could not be made.
std::optional<std::string> AskName(HWND owner, std::string_view caption, std::string_view offered) {
    auto box = std::make_unique<NameBox>(std::string(offered));
    const POINT at = CenteredPosition(owner, kNameBoxWidth, kNameBoxHeight);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (!box->CreateTopLevel(kNameBoxClass, caption, style, WS_EX_DLGMODALFRAME, at.x, at.y, kNameBoxWidth,
                             kNameBoxHeight, owner)) {
        return std::nullopt;
    }
    ShowWindow(box->Hwnd(), SW_SHOW);
    RunModalLoop(owner, box->Hwnd());
    // `result` was set by the OK handler before the box was destroyed.
    return box->result;
}
