/*
 * Runs the top-level window in which the author edits code languages and their templates. It works
 * on a copy of templateStore.languages. Each field edit goes into the current language through
 * TakeField. Every change reruns Refresh, which shows the first problem found by CheckLanguages
 * and rebuilds the preview through the hooks. Only Save writes the file and copies the list back
 * into the store; Close compares the copy with the store and asks about unsaved changes.
 * OpenTemplateWindow keeps one such window per thread, and the object deletes itself on its final
 * message.
 */
#include "templates/template_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls_win.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/scoped_win.h"
#include "platform/text_win.h"
#include "platform/window_win.h"
#include "ui/globals.h"
#include "templates/code_templates.h"
#include "templates/template_window_layout.h"

namespace {

constexpr char kGridHeader[] = "语言";
constexpr char kNewLanguageStem[] = "新语言";
constexpr char kNotSavedBecause[] = "模板有错误，没有保存：\r\n";
constexpr char kNoFolderMessage[] = "找不到保存代码模板的文件夹，模板没有保存";
constexpr char kSaveRefusedMessage[] =
    "原来的代码模板文件无法读取，也没能改名保留；为了不覆盖它，模板没有保存。请先移走该文件：\r\n";
constexpr char kWriteFailedMessage[] = "代码模板没有保存，无法写入文件：\r\n";
constexpr char kSavedText[] = "已保存到 ";
constexpr char kAskSaveMessage[] = "代码模板已修改，是否保存？";
constexpr char kPreviewScheme[] = "多点找色：\r\n";
constexpr char kPreviewPicture[] = "\r\n找图：\r\n";
constexpr char kPreviewNoRow[] = "（没有当前行，或当前行没有范围和颜色）";
constexpr char kPreviewNoPicture[] = "（找图页还没有填写图片保存名称）";
constexpr char kPreviewBroken[] = "（模板有错误）";
constexpr COLORREF kErrorColour = RGB(200, 0, 0);

// Template text as the edit box shows it: CR LF between lines.
std::string ForEditBox(std::string_view text) {
    std::string shown;
    for (char c : text) {
        // A CR goes before each LF, so the text is expected in normalised form; text already
        // holding CR LF would end up with CR CR LF.
        if (c == '\n') shown += '\r';
        shown += c;
    }
    return shown;
}

// The edit box's character index (UTF-16 units, CR LF between lines) of a
// line and column (from 1, in characters) of the normalised text.
int EditIndexOf(std::string_view text, int line, int column) {
    int index = 0;
    int atLine = 1;
    int atColumn = 1;
    for (size_t i = 0; i < text.size();) {
        // The loop stops on reaching the asked position; a position past the end yields the index
        // of the text's end.
        if (atLine == line && atColumn == column) break;
        const auto byte = static_cast<unsigned char>(text[i]);
        // Each LF counts 2 because the box holds CR LF between lines.
        if (byte == '\n') {
            index += 2;
            ++atLine;
            atColumn = 1;
            ++i;
            continue;
        }
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        index += length == 4 ? 2 : 1;
        ++atColumn;
        i += length;
    }
    return index;
}

// Once created, the window owns this object: OnFinalMessage deletes it.
class TemplateWindow : public WindowBase {
public:
    // The store's list is copied, so edits stay out of templateStore until Save succeeds.
    explicit TemplateWindow(TemplateWindowHooks hooks)
        : hooks_(std::move(hooks)), languages_(templateStore.languages) {}

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_CREATE:
                OnCreate();
                return 0;
            case WM_COMMAND:
                OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
                return 0;
            case WM_NOTIFY:
                OnNotify(*reinterpret_cast<const NMHDR*>(lp));
                return 0;
            case WM_SIZE:
                PlaceControls();
                return 0;
            case WM_DPICHANGED:
                // The controls are rescaled from the table; the extra size
                // follows from the new client area.
                PlaceControls();
                return 0;
            // Keeps the client area at least 740 × 440 at the window's DPI, so the layout's extra
            // height never drops below −70.
            case WM_GETMINMAXINFO: {
                auto* info = reinterpret_cast<MINMAXINFO*>(lp);
                const SIZE smallest = OuterSizeFor(kTemplateMinClientWidth, kTemplateMinClientHeight);
                info->ptMinTrackSize = {smallest.cx, smallest.cy};
                return 0;
            }
            // Only the error label turns red, and only while errorShown_ holds an error; the saved
            // note uses the same label in the default colour.
            case WM_CTLCOLORSTATIC:
                if (reinterpret_cast<HWND>(lp) == Control(kTemplateErrorLabel) && !errorShown_.empty()) {
                    HDC dc = reinterpret_cast<HDC>(wp);
                    SetTextColor(dc, kErrorColour);
                    SetBkMode(dc, TRANSPARENT);
                    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
                }
                return WindowBase::HandleMessage(msg, wp, lp);
            // Goes through Close so unsaved edits are asked about.
            case WM_CLOSE:
                Close();
                return 0;
            default:
                return WindowBase::HandleMessage(msg, wp, lp);
        }
    }

    void OnFinalMessage() override { delete this; }

public:
    // The outer size for a client area of width × height at the window's scale.
    SIZE OuterSizeFor(int width, int height) const {
        // Before the window has a handle, the system DPI is used.
        const int dpi = Hwnd() ? DpiOfWindow(Hwnd()) : SystemDpi();
        RECT rect{0, 0, ScaleLength(width, dpi), ScaleLength(height, dpi)};
        AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

    // Its background is never painted over its controls, which move on
    // every size change.
    static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

private:
    HWND Control(std::string_view name) const { return controls_.Find(name); }

    void OnCreate() {
        font_.Reset(CreateUiFont());
        // Controls come from the table; the grid then gets one full-row-select column 170 units
        // wide, and FillGrid(0) selects the first language.
        controls_.Build(Hwnd(), {TemplateWindowControls()}, font_.Get());
        UseDialogKeys();
        HWND grid = Control(kLanguageGrid);
        SendMessageW(grid, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        std::wstring header = ToWide(kGridHeader);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = ScaleForWindow(grid, 170);
        column.pszText = header.data();
        SendMessageW(grid, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        FillGrid(0);
    }

    void PlaceControls() {
        if (!Hwnd()) return;
        RECT client;
        GetClientRect(Hwnd(), &client);
        const int dpi = controls_.Dpi();
        // The client size is brought back to 96-DPI units and held at the smallest size, so the
        // extra width is never below 0 and the extra height never below −70. A client of 1200 ×
        // 900 pixels at 144 DPI is 800 × 600 units, giving an extra of 60 × 90.
        const int extraWidth =
            std::max(kTemplateMinClientWidth, UnscaleLength(client.right, dpi)) - kTemplateClientWidth;
        const int extraHeight =
            std::max(kTemplateMinClientHeight, UnscaleLength(client.bottom, dpi)) - kTemplateClientHeight;
        // Every table row is moved, labels included, so a DPI change rescales all of them.
        for (const ControlRow& spec : TemplateWindowControls()) {
            const ControlRect place = ScaleRect(TemplateControlPlace(spec, extraWidth, extraHeight), dpi);
            MoveWindow(Control(spec.name), place.left, place.top, place.width, place.height, TRUE);
        }
    }

    // ---- the list and the fields -------------------------------------

    void FillGrid(int select) {
        HWND grid = Control(kLanguageGrid);
        SendMessageW(grid, LVM_DELETEALLITEMS, 0, 0);
        for (size_t i = 0; i < languages_.size(); ++i) {
            std::wstring text = ToWide(languages_[i].name);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = text.data();
            SendMessageW(grid, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        // Resetting current_ makes SelectRow see a change and reload the fields, even when the
        // same index now holds another language, as after a delete.
        current_ = -1;
        // With an empty list, the fields are shown blank and disabled.
        if (languages_.empty()) {
            ShowLanguage();
            return;
        }
        // The clamp keeps the row inside the list: deleting the last of three rows (index 2)
        // selects index 1.
        SelectRow(std::clamp(select, 0, static_cast<int>(languages_.size()) - 1));
    }

    void SelectRow(int row) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(Control(kLanguageGrid), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
        SendMessageW(Control(kLanguageGrid), LVM_ENSUREVISIBLE, row, FALSE);
        // Setting the state sends LVN_ITEMCHANGED, which OnNotify may already have turned into
        // ShowLanguage; this check keeps the fields from loading twice.
        if (current_ != row) {
            current_ = row;
            ShowLanguage();
        }
    }

    // Returns null when no row is current or the index is outside the list.
    CodeLanguage* Current() {
        return current_ >= 0 && current_ < static_cast<int>(languages_.size()) ? &languages_[current_]
                                                                               : nullptr;
    }

    void ShowLanguage() {
        // loading_ stops the EN_CHANGE notes that setting the edit texts sends from being taken
        // back as edits.
        loading_ = true;
        const CodeLanguage* language = Current();
        const CodeLanguage empty;
        // With no language, a default CodeLanguage fills the fields.
        const CodeLanguage& shown = language ? *language : empty;
        SetWindowTextUtf8(Control(kLanguageNameEdit), shown.name);
        SetWindowTextUtf8(Control(kReturnNameEdit), shown.returnName);
        SetWindowTextUtf8(Control(kObjectNameEdit), shown.objectName);
        SetWindowTextUtf8(Control(kReturnXEdit), shown.returnX);
        SetWindowTextUtf8(Control(kReturnYEdit), shown.returnY);
        SendMessageW(Control(kHasReturnBox), BM_SETCHECK, shown.hasReturn ? BST_CHECKED : BST_UNCHECKED, 0);
        SetWindowTextUtf8(Control(kMultiPointTemplateEdit), ForEditBox(shown.multiPointTemplate));
        SetWindowTextUtf8(Control(kPictureTemplateEdit), ForEditBox(shown.pictureTemplate));
        for (const char* name :
             {kLanguageNameEdit, kReturnNameEdit, kObjectNameEdit, kReturnXEdit, kReturnYEdit,
              kMultiPointTemplateEdit, kPictureTemplateEdit, kHasReturnBox, kDeleteLanguageButton}) {
            // The fields, the result check box and the delete button are usable only while a
            // language is current.
            EnableWindow(Control(name), language != nullptr);
        }
        loading_ = false;
        Refresh();
    }

    // A field was edited: the copy takes it.
    void TakeField(std::string_view name, HWND source) {
        CodeLanguage* language = Current();
        if (language == nullptr || loading_) return;
        const std::string text = GetWindowTextUtf8(source);
        // A renamed language is also renamed in its grid row.
        if (name == kLanguageNameEdit) {
            language->name = text;
            std::wstring shown = ToWide(text);
            LVITEMW item{};
            item.iSubItem = 0;
            item.pszText = shown.data();
            SendMessageW(Control(kLanguageGrid), LVM_SETITEMTEXTW, current_, reinterpret_cast<LPARAM>(&item));
        } else if (name == kReturnNameEdit) {
            language->returnName = text;
        } else if (name == kObjectNameEdit) {
            language->objectName = text;
        } else if (name == kReturnXEdit) {
            language->returnX = text;
        } else if (name == kReturnYEdit) {
            language->returnY = text;
        } else if (name == kMultiPointTemplateEdit) {
            // Templates are kept normalised (LF only, trailing breaks removed), the form
            // ParseTemplate and EditIndexOf expect.
            language->multiPointTemplate = NormaliseTemplateText(text);
        } else if (name == kPictureTemplateEdit) {
            language->pictureTemplate = NormaliseTemplateText(text);
        }
        Refresh();
    }

    // The first mistake in the red line, and the preview.
    void Refresh() {
        const auto problem = CheckLanguages(languages_);
        errorShown_ = problem ? problem->problem.message : std::string();
        // With no problem, the line shows the last save note, so the note stays until an error
        // replaces it.
        if (errorShown_.empty()) {
            SetWindowTextUtf8(Control(kTemplateErrorLabel), savedNote_);
        } else {
            SetWindowTextUtf8(Control(kTemplateErrorLabel), errorShown_);
        }
        // Repainting makes WM_CTLCOLORSTATIC choose the colour again when switching between error
        // and note.
        InvalidateRect(Control(kTemplateErrorLabel), nullptr, TRUE);
        SetWindowTextUtf8(Control(kPreviewEdit), PreviewText());
    }

    std::string PreviewText() const {
        if (current_ < 0 || current_ >= static_cast<int>(languages_.size())) return {};
        const CodeLanguage& language = languages_[current_];
        ActiveCodeSettings active;
        // The settings come from the language being edited, but the click choice comes from the
        // program's active settings.
        SelectLanguage(language, active);
        active.clickWhenFound = activeCodeSettings.clickWhenFound;
        auto line = [&](CodeKind kind, const auto& hook, const char* none) -> std::string {
            const CodeTemplate shown = TemplateOf(language, kind);
            // A template that does not parse shows the broken note without calling the hook.
            if (ParseTemplate(shown.text, kind).error) return kPreviewBroken;
            // A missing hook, or a hook that returns nothing, shows the `none` text.
            const std::optional<std::string> text = hook ? hook(active) : std::nullopt;
            return text ? *text : none;
        };
        return kPreviewScheme + line(CodeKind::MultiPoint, hooks_.schemeLine, kPreviewNoRow) +
               kPreviewPicture + line(CodeKind::Picture, hooks_.pictureLine, kPreviewNoPicture);
    }

    // ---- commands --------------------------------------------------------

    void OnCommand(int id, int code, HWND source) {
        // IDCANCEL goes through Close, so unsaved changes are asked about as with the close
        // button.
        if (id == IDCANCEL) {
            Close();
            return;
        }
        const ControlSet::Entry* entry = controls_.FindById(id);
        if (entry == nullptr) return;
        const std::string& name = entry->name;
        if (code == EN_CHANGE) {
            TakeField(name, source);
        } else if (code == BN_CLICKED) {
            if (name == kHasReturnBox) {
                if (CodeLanguage* language = Current()) {
                    language->hasReturn = SendMessageW(source, BM_GETCHECK, 0, 0) == BST_CHECKED;
                    Refresh();
                }
            } else if (name == kNewLanguageButton) {
                AddLanguage();
            } else if (name == kDeleteLanguageButton) {
                if (Current()) {
                    languages_.erase(languages_.begin() + current_);
                    // Refilling at the same index makes the next language current, or the new last
                    // one when the end was deleted.
                    FillGrid(current_);
                }
            } else if (name == kRestoreExamplesButton) {
                RestoreExamples();
            } else if (name == kSaveTemplatesButton) {
                Save();
            } else if (name == kCloseTemplatesButton) {
                Close();
            }
        }
    }

    void OnNotify(const NMHDR& header) {
        // Only a newly selected row counts; deselections and the row already current are ignored.
        if (header.hwndFrom != Control(kLanguageGrid) || header.code != LVN_ITEMCHANGED) return;
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
            change.iItem != current_) {
            current_ = change.iItem;
            ShowLanguage();
        }
    }

    void AddLanguage() {
        CodeLanguage language;
        language.returnName = "ret";
        language.objectName = "dm";
        language.returnX = "x";
        language.returnY = "y";
        // Takes the first free numbered name: with 新语言1 and 新语言2 taken, it picks 新语言3.
        for (int n = 1;; ++n) {
            language.name = kNewLanguageStem + std::to_string(n);
            const bool taken =
                std::any_of(languages_.begin(), languages_.end(),
                            [&](const CodeLanguage& other) { return other.name == language.name; });
            if (!taken) break;
        }
        languages_.push_back(std::move(language));
        FillGrid(static_cast<int>(languages_.size()) - 1);
        // The name box gets focus with all its text selected, so typing replaces the generated
        // name.
        SetFocus(Control(kLanguageNameEdit));
        SendMessageW(Control(kLanguageNameEdit), EM_SETSEL, 0, -1);
    }

    // The shipped examples replace the languages of their names, or join
    // the list; the author's other languages stay.
    void RestoreExamples() {
        for (const CodeLanguage& example : ShippedLanguages()) {
            auto same = std::find_if(languages_.begin(), languages_.end(), [&](const CodeLanguage& language) {
                return language.name == example.name;
            });
            if (same != languages_.end()) {
                *same = example;
            } else {
                languages_.push_back(example);
            }
        }
        // Keeps the current row index; a list that was empty starts at 0.
        FillGrid(std::max(current_, 0));
        ShowLanguage();
    }

    // Shows the first mistake in its box with the caret on it.
    void MarkProblem(const ListProblem& problem) {
        SelectRow(static_cast<int>(problem.index));
        const CodeLanguage& language = languages_[problem.index];
        // Problems outside the two templates point to the name box, with its whole text selected.
        const char* field = kLanguageNameEdit;
        const std::string* text = nullptr;
        if (problem.problem.field == LanguageProblem::Field::MultiPoint) {
            field = kMultiPointTemplateEdit;
            text = &language.multiPointTemplate;
        } else if (problem.problem.field == LanguageProblem::Field::Picture) {
            field = kPictureTemplateEdit;
            text = &language.pictureTemplate;
        }
        HWND box = Control(field);
        SetFocus(box);
        if (text && problem.problem.where) {
            // The problem's line and column refer to the normalised text; EditIndexOf turns them
            // into the box's index, and one character there is selected.
            const int at = EditIndexOf(*text, problem.problem.where->line, problem.problem.where->column);
            SendMessageW(box, EM_SETSEL, at, at + 1);
            SendMessageW(box, EM_SCROLLCARET, 0, 0);
        } else {
            SendMessageW(box, EM_SETSEL, 0, -1);
        }
    }

    bool Save() {
        // The checks run in order, and each failure leaves the store and the file untouched:
        // template errors, no folder, a refused earlier file, then a failed write.
        if (const auto problem = CheckLanguages(languages_)) {
            MarkProblem(*problem);
            ShowMessage(Hwnd(), kNotSavedBecause + problem->problem.message);
            return false;
        }
        if (templateStore.folder.empty()) {
            ShowMessage(Hwnd(), kNoFolderMessage);
            return false;
        }
        const std::string path = templateStore.folder + kTemplatesFileName;
        if (templateStore.saveRefused) {
            ShowMessage(Hwnd(), kSaveRefusedMessage + path);
            return false;
        }
        if (!SaveTemplateFile(templateStore.folder, languages_)) {
            ShowMessage(Hwnd(), kWriteFailedMessage + path);
            return false;
        }
        // The store takes the copy only after the write succeeds, so a later Close finds nothing
        // unsaved.
        templateStore.languages = languages_;
        savedNote_ = kSavedText + path;
        Refresh();
        if (hooks_.saved) hooks_.saved();
        return true;
    }

    void Close() {
        if (languages_ != templateStore.languages) {
            const int answer = MessageBoxW(Hwnd(), ToWide(kAskSaveMessage).c_str(), ToWide("提示").c_str(),
                                           MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel, or Yes followed by a failed save, keeps the window open; No drops the copy.
            if (answer == IDCANCEL || (answer == IDYES && !Save())) return;
        }
        DestroyWindow(Hwnd());
    }

    TemplateWindowHooks hooks_;
    std::vector<CodeLanguage> languages_;  // the copy being edited
    int current_ = -1;
    bool loading_ = false;
    std::string errorShown_;
    std::string savedNote_;
    ScopedFont font_;
    ControlSet controls_;
};

}  // namespace

// Only one template window is open per thread; it is found by its class.
HWND FindTemplateWindow() { return FindThreadWindow(kTemplateWindowClass); }

HWND OpenTemplateWindow(HWND owner, TemplateWindowHooks hooks) {
    if (HWND open = FindTemplateWindow()) {
        ShowWindow(open, SW_RESTORE);
        SetForegroundWindow(open);
        return open;
    }
    auto window = std::make_unique<TemplateWindow>(std::move(hooks));
    // Sizes at 96 DPI; CreateTopLevel scales them to the monitor.
    RECT outer{0, 0, kTemplateOpenClientWidth, kTemplateOpenClientHeight};
    AdjustWindowRectEx(&outer, TemplateWindow::kStyle, FALSE, 0);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // The outer size is centred on the owner, or on whatever CenteredPosition picks when there is
    // none.
    const POINT at = CenteredPosition(owner, width, height);
    if (!window->CreateTopLevel(kTemplateWindowClass, kTemplateWindowCaption, TemplateWindow::kStyle, 0, at.x,
                                at.y, width, height, owner)) {
        // On failure the unique_ptr still owns the object and frees it.
        return nullptr;
    }
    HWND hwnd = window.release()->Hwnd();  // the window owns it now
    // Wholly on the work area of the owner's monitor, smaller when it must be.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT placed;
    GetWindowRect(hwnd, &placed);
    // Shrinks the window to the work area and then pulls it inside. For a work area 728 high and a
    // window 820 high, h becomes 728 and y is clamped to the area's top.
    if (GetMonitorInfoW(MonitorFromWindow(owner ? owner : hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        const int w = std::min<int>(placed.right - placed.left, work.right - work.left);
        const int h = std::min<int>(placed.bottom - placed.top, work.bottom - work.top);
        const int x = std::clamp<int>(placed.left, work.left, work.right - w);
        const int y = std::clamp<int>(placed.top, work.top, work.bottom - h);
        SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}
