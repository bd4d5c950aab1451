/*
 * Builds a window's controls from its tables and keeps them placed, sized and scaled. Build
 * records one Entry per row in table order, then PlaceAll creates tab controls, adds each page as
 * a tab item, makes a page window over each tab's display area, and finally creates every other
 * control either in its page window or in the parent. Rescale and FollowClientSize run PlaceAll
 * again in move mode, which depends on entries_ lining up index for index with the table rows. The
 * set stores itself as a property of its parent, and RescaleControlSets reaches it through that
 * property. PageProc forwards the page windows' notifications to their parent.
 */
#include "platform/controls_win.h"

#include <commctrl.h>

#include "platform/check.h"
#include "platform/dpi_scale.h"
#include "platform/dpi_win.h"
#include "platform/picture_box_win.h"
#include "platform/text_win.h"

namespace {

// The window class, style and extended style that CreateWindowExW gets for one row.
struct Creation {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// Every control is a clipped child. Rows the user types into or clicks get WS_TABSTOP, except
// radios: only the kFirstInGroup radio gets WS_GROUP | WS_TABSTOP, so Tab enters a group once and
// the arrow keys move within it.
Creation CreationFor(const ControlRow& spec) {
    DWORD flags = WS_CHILD | WS_CLIPSIBLINGS;
    switch (spec.kind) {
        case ControlKind::Label:
            return {L"STATIC", flags | SS_LEFT | ((spec.flags & kNotify) ? SS_NOTIFY : 0u), 0};
        case ControlKind::Edit:
            return {L"EDIT",
                    flags | WS_TABSTOP | ES_AUTOHSCROLL | ((spec.flags & kReadOnly) ? ES_READONLY : 0u),
                    WS_EX_CLIENTEDGE};
        case ControlKind::MultiEdit:
            return {L"EDIT",
                    flags | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN |
                        ((spec.flags & kReadOnly) ? ES_READONLY : 0u),
                    WS_EX_CLIENTEDGE};
        case ControlKind::Button:
            return {L"BUTTON", flags | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case ControlKind::CheckBox:
            return {L"BUTTON", flags | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case ControlKind::Radio:
            return {L"BUTTON",
                    flags | BS_AUTORADIOBUTTON | ((spec.flags & kFirstInGroup) ? WS_GROUP | WS_TABSTOP : 0u),
                    0};
        case ControlKind::GroupBox:
            return {L"BUTTON", flags | BS_GROUPBOX, 0};
        case ControlKind::PictureBox:
            return {kPictureBoxClass, flags | ((spec.flags & kNotify) ? SS_NOTIFY : 0u), 0};
        case ControlKind::ComboBox:
            return {WC_COMBOBOXW, flags | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0};
        case ControlKind::Grid:
            return {WC_LISTVIEWW,
                    flags | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER |
                        ((spec.flags & kOwnerData) ? LVS_OWNERDATA : 0u),
                    WS_EX_CLIENTEDGE};
        case ControlKind::Tab:
            return {WC_TABCONTROLW, flags | WS_TABSTOP, 0};
        case ControlKind::Page:
            break;
        case ControlKind::Slider:
            return {TRACKBAR_CLASSW, flags | WS_TABSTOP | TBS_HORZ | TBS_BOTTOM, 0};
    }
    // Only Page rows reach this point, and place() is never called for them: PlaceAll creates page
    // windows with kPageClass instead.
    return {nullptr, 0, 0};
}

// Page and tab control a spec belongs to, following group boxes up.
void FindPage(const std::vector<ControlTable>& tables, const ControlRow& spec, std::string& page,
              std::string& tab) {
    // Walks up at most 8 parents. The first Page ancestor supplies its caption as `page` and its
    // own parent as `tab`; with no Page ancestor, both strings are left as they were. For example,
    // an Edit in a GroupBox on page "General" of tab "tabs" gets page="General" and tab="tabs".
    const ControlRow* parent = spec.parent.empty() ? nullptr : FindControlRow(tables, spec.parent);
    for (int depth = 0; parent != nullptr && depth < 8; ++depth) {
        if (parent->kind == ControlKind::Page) {
            page = std::string(parent->caption);
            tab = std::string(parent->parent);
            return;
        }
        parent = parent->parent.empty() ? nullptr : FindControlRow(tables, parent->parent);
    }
}

// Class of the page windows, which RegisterPageClass registers the first time it is needed.
constexpr wchar_t kPageClass[] = L"TesselTabPage";

// The window property under which a window keeps the ControlSet built in it.
constexpr wchar_t kControlSetProp[] = L"TesselControlSet";

// The 96-DPI font `design` at `dpi`.
HFONT ScaledFont(HFONT design, int dpi) {
    LOGFONTW lf{};
    // A null design font, or a GetObjectW failure, yields nullptr; Font() then falls back on the
    // design font.
    if (!design || GetObjectW(design, sizeof(lf), &lf) != sizeof(lf)) {
        return nullptr;
    }
    lf.lfHeight = ScaleLength(lf.lfHeight, dpi);
    lf.lfWidth = ScaleLength(lf.lfWidth, dpi);
    return CreateFontIndirectW(&lf);
}

// EnumChildWindows callback: the LPARAM carries the DPI, windows without the property are skipped,
// and TRUE keeps the enumeration going.
BOOL CALLBACK RescaleChild(HWND child, LPARAM dpi) {
    if (auto* set = static_cast<ControlSet*>(GetPropW(child, kControlSetProp))) {
        set->Rescale(static_cast<int>(dpi));
    }
    return TRUE;
}

// A tab page passes its controls' notifications on to the window that owns
// the tab control, so handlers do not care which page a control is on.
LRESULT CALLBACK PageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        // As it comes, naming the control: passed up by the default handling it
        // would name the page instead.
        case WM_CONTEXTMENU:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            // The parent's return value goes straight back to the control, so a brush the window
            // returns for WM_CTLCOLOR* reaches controls on a page too.
            return SendMessageW(GetParent(page), msg, wp, lp);
        default:
            return DefWindowProcW(page, msg, wp, lp);
    }
}

void RegisterPageClass() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Success here means the class already exists, so a later Build does not register it again.
    if (GetClassInfoExW(instance, kPageClass, &wc)) {
        return;
    }
    wc.lpfnWndProc = PageProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system-colour convention: colour index + 1 stands for that colour's brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPageClass;
    RegisterClassExW(&wc);
}

}  // namespace

// A negative height asks for a character height of 12 pixels, not a cell height. The caller owns
// the returned font.
HFONT CreateUiFont() {
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(lf.lfFaceName, L"Microsoft YaHei");
    return CreateFontIndirectW(&lf);
}

ControlSet::~ControlSet() {
    // Removes the property only if it still points at this set, so another set that was built
    // later on the same parent keeps its own property.
    if (parent_ && GetPropW(parent_, kControlSetProp) == this) {
        RemovePropW(parent_, kControlSetProp);
    }
}

void ControlSet::Build(HWND parent, std::vector<ControlTable> tables, HFONT font, int firstId) {
    RegisterPictureBoxClass();
    RegisterPageClass();
    // tables_ must be set before the entries and before PlaceAll, which both read it.
    tables_ = std::move(tables);
    parent_ = parent;
    designFont_ = font;
    dpi_ = DpiOfWindow(parent);
    // At the design DPI no copy is made, and Font() returns the design font.
    if (dpi_ != kDesignDpi) {
        scaledFont_.Reset(ScaledFont(font, dpi_));
    }

    // Ids follow table order.
    int id = firstId;
    // entries_ follows row order exactly; PlaceAll finds each row's entry by this position.
    for (ControlTable table : tables_) {
        for (const ControlRow& spec : table) {
            Entry entry;
            entry.name = std::string(spec.name);
            entry.kind = spec.kind;
            entry.id = id++;
            FindPage(tables_, spec, entry.page, entry.tab);
            entries_.push_back(std::move(entry));
        }
    }
    PlaceAll(true);
    // Group boxes lie below the controls they frame, tab controls below
    // their pages.
    for (const Entry& entry : entries_) {
        if (entry.kind == ControlKind::GroupBox) {
            // Putting group boxes at the bottom of the z-order means the controls they frame are
            // drawn over them.
            SetWindowPos(entry.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    for (const Entry& entry : entries_) {
        if (entry.kind == ControlKind::Tab) {
            SetWindowPos(entry.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // Page windows are created without WS_VISIBLE; this shows only the selected page of
            // each tab.
            ShowSelectedPage(entry.name);
        }
    }
    // The property is set last, so rescaling only ever reaches a set that is fully built.
    SetPropW(parent, kControlSetProp, this);
}

void ControlSet::Rescale(int dpi) {
    // A DPI that is not positive, an unchanged DPI, or a set that was never built are all ignored.
    if (dpi <= 0 || dpi == dpi_ || !parent_) {
        return;
    }
    dpi_ = dpi;
    scaledFont_.Reset(dpi == kDesignDpi ? nullptr : ScaledFont(designFont_, dpi));
    PlaceAll(false);
    for (const Entry& entry : entries_) {
        // Page windows never received a font, so they are skipped. TRUE redraws each control in
        // its new font.
        if (entry.hwnd && entry.kind != ControlKind::Page) {
            SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
        }
    }
}

void ControlSet::FollowClientSize() {
    // Without a layout, places do not depend on the client size, so there is nothing to redo.
    if (parent_ && layout_) {
        PlaceAll(false);
    }
}

ControlRect ControlSet::PlaceOf(std::string_view name) const {
    const ControlRow* spec = FindControlRow(tables_, name);
    // An unknown name gives an all-zero rectangle.
    if (!spec) {
        return ControlRect{0, 0, 0, 0};
    }
    if (layout_ && parent_) {
        RECT client{};
        GetClientRect(parent_, &client);
        return LaidOutRect(tables_, *spec, *layout_, dpi_, client.right, client.bottom);
    }
    return ScaleRect(ResolveRect(tables_, *spec), dpi_);
}

// Creates (or, for a new DPI, moves) the controls: tabs and their pages
// first, so that page contents can be placed inside their page windows.
void ControlSet::PlaceAll(bool create) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RECT client{};
    GetClientRect(parent_, &client);
    auto place = [&](const ControlRow& spec, Entry& entry, HWND owner, int offsetX, int offsetY) {
        ControlRect rect = layout_ ? LaidOutRect(tables_, spec, *layout_, dpi_, client.right, client.bottom)
                                   : ScaleRect(ResolveRect(tables_, spec), dpi_);
        // A drop-down list's height includes its open list.
        int height = spec.kind == ControlKind::ComboBox ? rect.height + ScaleLength(120, dpi_) : rect.height;
        if (!create) {
            // Move mode reuses the stored handle. Subtracting the owner's offset turns window
            // coordinates into page coordinates.
            SetWindowPos(entry.hwnd, nullptr, rect.left - offsetX, rect.top - offsetY, rect.width, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
        Creation creation = CreationFor(spec);
        DWORD style = creation.style;
        if (!(spec.flags & kHidden)) {
            style |= WS_VISIBLE;
        }
        if (spec.flags & kDisabled) {
            style |= WS_DISABLED;
        }
        // The id goes in as the HMENU, so WM_COMMAND and WM_NOTIFY carry it and FindById can
        // resolve it.
        entry.hwnd =
            CreateWindowExW(creation.exStyle, creation.className, ToWide(spec.caption).c_str(), style,
                            rect.left - offsetX, rect.top - offsetY, rect.width, height, owner,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance, nullptr);
        SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    };

    size_t index = 0;
    for (ControlTable table : tables_) {
        for (const ControlRow& spec : table) {
            Entry& entry = entries_[index++];
            // First pass: tab controls go in the parent. Each page row appends a tab item, so item
            // order follows table order. A page whose tab row comes later in the tables finds no
            // window yet and gets no item.
            if (spec.kind == ControlKind::Tab) {
                place(spec, entry, parent_, 0, 0);
            } else if (spec.kind == ControlKind::Page && create) {
                if (HWND tab = Find(spec.parent)) {
                    std::wstring text = ToWide(spec.caption);
                    TCITEMW item{};
                    item.mask = TCIF_TEXT;
                    item.pszText = text.data();
                    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
                    SendMessageW(tab, TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item));
                }
            }
        }
    }
    // Each page is a window over its tab control's display area.
    index = 0;
    for (ControlTable table : tables_) {
        for (const ControlRow& spec : table) {
            Entry& entry = entries_[index++];
            if (spec.kind != ControlKind::Page) {
                continue;
            }
            const ControlRow* tabSpec = FindControlRow(tables_, spec.parent);
            HWND tab = Find(spec.parent);
            if (!tabSpec || !tab) {
                continue;
            }
            // The page is placed from the tab's table rectangle, converted to the tab's display
            // area.
            const ControlRect tabRect = ScaleRect(ResolveRect(tables_, *tabSpec), dpi_);
            RECT area{0, 0, tabRect.width, tabRect.height};
            // With FALSE, TCM_ADJUSTRECT shrinks the tab's window rectangle (here 0,0,w,h) to its
            // display area. Adding the tab's position gives the area in the parent's coordinates.
            SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            const int x = tabRect.left + area.left;
            const int y = tabRect.top + area.top;
            if (!create) {
                SetWindowPos(entry.hwnd, nullptr, x, y, area.right - area.left, area.bottom - area.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                continue;
            }
            // Pages are children of the parent, not of the tab. WS_EX_CONTROLPARENT lets
            // dialog-style navigation go into their controls.
            entry.hwnd = CreateWindowExW(
                WS_EX_CONTROLPARENT, kPageClass, ToWide(spec.caption).c_str(), WS_CHILD | WS_CLIPSIBLINGS, x,
                y, area.right - area.left, area.bottom - area.top, parent_,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance, nullptr);
        }
    }
    // Everything else, inside its page window when it belongs to a page.
    index = 0;
    for (ControlTable table : tables_) {
        for (const ControlRow& spec : table) {
            Entry& entry = entries_[index++];
            if (spec.kind == ControlKind::Tab || spec.kind == ControlKind::Page) {
                continue;
            }
            HWND owner = parent_;
            int offsetX = 0, offsetY = 0;
            // A control on a page is owned by the first page window whose caption matches. The
            // offset is that page's origin in the parent's client coordinates: its screen
            // rectangle mapped back onto the parent.
            if (!entry.page.empty()) {
                for (const Entry& page : entries_) {
                    if (page.kind == ControlKind::Page && page.tab.empty() && page.hwnd &&
                        FindControlRow(tables_, page.name)->caption == entry.page) {
                        owner = page.hwnd;
                        RECT pagePlace;
                        GetWindowRect(page.hwnd, &pagePlace);
                        MapWindowPoints(HWND_DESKTOP, parent_, reinterpret_cast<POINT*>(&pagePlace), 2);
                        offsetX = pagePlace.left;
                        offsetY = pagePlace.top;
                        break;
                    }
                }
            }
            place(spec, entry, owner, offsetX, offsetY);
        }
    }
}

void RescaleControlSets(HWND window, int dpi) {
    // The window itself first, then every descendant, since EnumChildWindows visits grandchildren
    // too.
    RescaleChild(window, dpi);
    EnumChildWindows(window, RescaleChild, dpi);
}

HWND ControlSet::Find(std::string_view name) const {
    const Entry* entry = FindEntry(name);
    // Every name looked up is one of the tables': a name that is not is a
    // fault of the code, not of the author's input.
    TESSEL_CHECK(entry != nullptr, "no control named \"" + std::string(name) + "\"");
    // In builds where TESSEL_CHECK does not stop, a missing name yields nullptr.
    return entry ? entry->hwnd : nullptr;
}

// Linear search; the first entry with the name wins.
const ControlSet::Entry* ControlSet::FindEntry(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const ControlSet::Entry* ControlSet::FindById(int id) const {
    for (const Entry& entry : entries_) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

const ControlSet::Entry* ControlSet::FindByHwnd(HWND hwnd) const {
    for (const Entry& entry : entries_) {
        if (entry.hwnd == hwnd) {
            return &entry;
        }
    }
    return nullptr;
}

// The n-th page window naming this tab matches tab item n, because pass one inserted the items in
// the same order. When nothing is selected, TCM_GETCURSEL gives -1 and every page is hidden.
void ControlSet::ShowSelectedPage(std::string_view tabName) {
    HWND tab = Find(tabName);
    if (!tab) {
        return;
    }
    int selected = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    int pageIndex = 0;
    for (const Entry& entry : entries_) {
        if (entry.kind != ControlKind::Page || !entry.hwnd) {
            continue;
        }
        const ControlRow* spec = FindControlRow(tables_, entry.name);
        if (!spec || spec->parent != tabName) {
            continue;
        }
        // SW_SHOWNA shows the page without activating it.
        ShowWindow(entry.hwnd, pageIndex == selected ? SW_SHOWNA : SW_HIDE);
        ++pageIndex;
    }
}
