#include "colour/colour_page_win.h"

#include <commctrl.h>

#include <array>
#include <optional>

#include "binding/binding_win.h"
#include "colour/code_gen.h"
#include "colour/colour_layout.h"
#include "overlay/capture_overlay_win.h"
#include "platform/dpi_scale.h"
#include "platform/event_list.h"
#include "platform/text_win.h"
#include "plugin/dm_plugin.h"
#include "ui/globals.h"
#include "ui/main_seam_win.h"

ColourSchemeTable schemeTable;

namespace {

// The rows' buttons, one list a kind (see RowButtons).
std::vector<HWND> testButtons;
std::vector<HWND> copyButtons;
std::vector<HWND> deleteButtons;

constexpr char kRowTimer[] = "时钟1";
constexpr UINT kRowTimerInterval = 200;

// 编辑框_左X, 左Y, 右X, 右Y.
constexpr std::array<const char*, 4> kRangeEdits = {kRangeLeftEdit, kRangeTopEdit, kRangeRightEdit,
                                                    kRangeBottomEdit};

constexpr UINT_PTR kHeaderSubclassId = 1;

HWND Grid() { return MainControl(kPointGrid); }

// Programmatic changes of the grid move its focus now and then (an item
// inserted or deleted); only the author's moves are cursor moves.
bool gridUpdating = false;

struct GridUpdate {
    GridUpdate() { gridUpdating = true; }
    ~GridUpdate() { gridUpdating = false; }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;
};

void SetCellText(int item, int column, const std::string& text) {
    std::wstring wide = ToWide(text);
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = wide.data();
    SendMessageW(Grid(), LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
}

// The windows that show a row hear of its changes here.
EventList<std::int32_t, ColourPage::RowChange> rowEvents;

// Columns 0 to 2 of grid row `row` from the table; whoever shows the row
// hears that it changed.
void MirrorRow(std::int32_t row) {
    const ColourScheme* scheme = SchemeAt(schemeTable, row);
    if (scheme == nullptr) {
        return;
    }
    SetCellText(row - 1, 0, SerialText(row));
    SetCellText(row - 1, 1, scheme->rangeText);
    SetCellText(row - 1, 2, scheme->colourList);
    rowEvents.Announce(row, ColourPage::RowChange::Changed);
}

void AppendGridRow(std::int32_t row) {
    GridUpdate update;
    std::wstring serial = ToWide(SerialText(row));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row - 1;
    item.pszText = serial.data();
    SendMessageW(Grid(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

std::string RangeEditsText() {
    return JoinRangeEdits(MainControlText(kRangeEdits[0]), MainControlText(kRangeEdits[1]),
                          MainControlText(kRangeEdits[2]), MainControlText(kRangeEdits[3]));
}

void SetRangeEdits(const std::array<std::string, 4>& texts) {
    for (size_t i = 0; i < kRangeEdits.size(); ++i) {
        SetMainControlText(kRangeEdits[i], texts[i]);
    }
}

// The boxes 编辑框_相似度 and 编辑框_方向 show the similarity and direction
// of row `row`; what the author then types there belongs to that row.
void ShowRowValues(std::int32_t row) {
    const ColourScheme* scheme = SchemeAt(schemeTable, row);
    if (scheme == nullptr) return;
    // Copies: setting a box makes its change handler write into the row.
    const std::string similarity = scheme->similarity;
    const std::string direction = scheme->direction;
    if (MainControlText(kSimilarityEdit) != similarity) SetMainControlText(kSimilarityEdit, similarity);
    if (MainControlText(kDirectionEdit) != direction) SetMainControlText(kDirectionEdit, direction);
}

// The current row's own similarity or direction follows its box.
ColourScheme* CurrentRowForEdit() { return const_cast<ColourScheme*>(SchemeAt(schemeTable, currentRow)); }

void EnablePickButtons(bool enable) {
    EnableWindow(MainControl(kRangeButton), enable);
    EnableWindow(MainControl(kPointsButton), enable);
}

// The indicator of 时钟1: 标签_序号 follows currentRow, and a result shown
// for another row goes.
void SyncRowIndicator() {
    const std::string serial = SerialText(currentRow);
    if (MainControlText(kSerialLabel) != serial) {
        SetMainControlText(kSerialLabel, serial);
        ShowStatus("");
    }
}

// ---- Row buttons -------------------------------------------------------

// A length of the page's layout at the scale MainWindow's controls have now.
int Scaled(int value) { return ScaleLength(value, MainDpi()); }

// Where the grid stands in the window that holds it (the page).
POINT GridOrigin(HWND grid) {
    RECT place;
    GetWindowRect(grid, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(grid), reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top};
}

// A copy of the hidden template button: same class, style, font and command
// id (so its clicks reach the template's handler), placed over the grid's
// column "操作" in the page window and above the grid. The row goes into the
// button's user data; with its handle that is the row tag.
HWND CreateRowButton(const RowButtonPlacement& placement) {
    HWND grid = Grid();
    HWND templ = MainControl(kRowButtonTemplate);
    if (grid == nullptr || templ == nullptr) {
        return nullptr;
    }
    HWND page = GetParent(grid);
    const POINT origin = GridOrigin(grid);
    RECT size;
    GetWindowRect(templ, &size);
    const DWORD style =
        (static_cast<DWORD>(GetWindowLongPtrW(templ, GWL_STYLE)) | WS_VISIBLE | WS_CLIPSIBLINGS) &
        ~WS_DISABLED;
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(templ, GWL_EXSTYLE));
    HWND button = CreateWindowExW(exStyle, L"BUTTON", ToWide(placement.caption).c_str(), style,
                                  origin.x + Scaled(placement.rect.left) - Scaled(kGridLeft),
                                  origin.y + Scaled(placement.rect.top) - Scaled(kGridTop),
                                  size.right - size.left, size.bottom - size.top, page,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(templ))),
                                  GetModuleHandleW(nullptr), nullptr);
    if (button == nullptr) {
        return nullptr;
    }
    SendMessageW(button, WM_SETFONT, SendMessageW(templ, WM_GETFONT, 0, 0), FALSE);
    SetWindowLongPtrW(button, GWLP_USERDATA, placement.row);
    SetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return button;
}

void CreateRowButtons(std::int32_t row) {
    for (const RowButtonPlacement& placement : RowButtonsOf(row)) {
        HWND button = CreateRowButton(placement);
        switch (placement.action) {
            case RowAction::Test:
                testButtons.push_back(button);
                break;
            case RowAction::Copy:
                copyButtons.push_back(button);
                break;
            case RowAction::Delete:
                deleteButtons.push_back(button);
                break;
        }
    }
}

void DestroyRowButtons() {
    for (std::vector<HWND>* list : {&testButtons, &copyButtons, &deleteButtons}) {
        for (HWND button : *list) {
            if (IsWindow(button)) {
                DestroyWindow(button);
            }
        }
        list->clear();
    }
}

// ---- Grid set-up ----------------------------------------------------------

// Keeps the grid's header at the height in its subclass data, so that the
// first data row starts one row height below the grid's top and every row
// (and the row buttons placed by row number) lines up with the page's
// 24-pixel grid.
LRESULT CALLBACK HeaderProc(HWND header, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR height) {
    if (msg == HDM_LAYOUT) {
        LRESULT result = DefSubclassProc(header, msg, wp, lp);
        auto* layout = reinterpret_cast<HDLAYOUT*>(lp);
        if (layout && layout->prc && layout->pwpos) {
            layout->pwpos->cy = static_cast<int>(height);
            layout->prc->top = layout->pwpos->y + static_cast<int>(height);
        }
        return result;
    }
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(header, HeaderProc, id);
    }
    return DefSubclassProc(header, msg, wp, lp);
}

void SetHeaderHeight(HWND grid, int height) {
    if (HWND header = reinterpret_cast<HWND>(SendMessageW(grid, LVM_GETHEADER, 0, 0))) {
        SetWindowSubclass(header, HeaderProc, kHeaderSubclassId, static_cast<DWORD_PTR>(height));
    }
    // A size change makes the list view lay out its header again, now
    // through the subclass.
    RECT place;
    GetWindowRect(grid, &place);
    const int width = place.right - place.left;
    const int gridHeight = place.bottom - place.top;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    SetWindowPos(grid, nullptr, 0, 0, width, gridHeight - 1, flags);
    SetWindowPos(grid, nullptr, 0, 0, width, gridHeight, flags);
}

// Client rectangle of the first item, or nothing while there is none.
std::optional<RECT> FirstItemRect(HWND grid) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    if (!SendMessageW(grid, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds))) {
        return std::nullopt;
    }
    return bounds;
}

// Rows are kGridRowHeight tall and start right below a header of the same
// height. A list view's report rows are as tall as its small image list
// plus what the common controls version adds, and some versions leave a gap
// below the header when grid lines are on; both are measured on a probe
// item and evened out, the header taking the gap.
void FixRowGeometry(HWND grid) {
    const int rowHeight = Scaled(kGridRowHeight);
    GridUpdate update;
    LVITEMW probe{};
    probe.mask = LVIF_TEXT;
    probe.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(grid, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&probe));
    int imageHeight = rowHeight;
    for (int attempt = 0; attempt < 3 && imageHeight >= 1; ++attempt) {
        HIMAGELIST images = ImageList_Create(1, imageHeight, ILC_COLOR32, 0, 1);
        HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
            SendMessageW(grid, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
        if (old) {
            ImageList_Destroy(old);
        }
        const std::optional<RECT> item = FirstItemRect(grid);
        const int measured = item ? item->bottom - item->top : 0;
        if (measured == rowHeight || measured <= 0) {
            break;
        }
        imageHeight += rowHeight - measured;
    }
    int headerHeight = rowHeight;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<RECT> item = FirstItemRect(grid);
        if (!item || item->top == rowHeight) {
            break;
        }
        headerHeight -= item->top - rowHeight;
        if (headerHeight < 1) {
            break;
        }
        SetHeaderHeight(grid, headerHeight);
    }
    // Only the probe goes: the rows stand when the scale changes.
    SendMessageW(grid, LVM_DELETEITEM, 0, 0);
}

// Column edges are scaled, not widths, so that the columns still fill the
// scaled grid exactly.
int ColumnWidth(int index) {
    int designLeft = 0;
    for (int i = 0; i < index; ++i) {
        designLeft += kSchemeColumns[i].width;
    }
    return Scaled(designLeft + kSchemeColumns[index].width) - Scaled(designLeft);
}

// The grid: a one-pixel frame (its columns fill the 490 pixels exactly,
// and header plus five rows its 146), the four columns, rows and header of
// 24 pixels.
void SetUpGrid(HWND grid) {
    LONG_PTR exStyle = GetWindowLongPtrW(grid, GWL_EXSTYLE);
    SetWindowLongPtrW(grid, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    LONG_PTR style = GetWindowLongPtrW(grid, GWL_STYLE);
    SetWindowLongPtrW(grid, GWL_STYLE, style | WS_BORDER | WS_CLIPSIBLINGS);
    SendMessageW(grid, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    int index = 0;
    for (const GridColumn& column : kSchemeColumns) {
        std::wstring header = ToWide(column.header);
        LVCOLUMNW spec{};
        spec.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        spec.fmt = LVCFMT_LEFT;
        spec.cx = ColumnWidth(index);
        spec.pszText = header.data();
        spec.iSubItem = index;
        SendMessageW(grid, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&spec));
        ++index;
    }
    SetHeaderHeight(grid, Scaled(kGridRowHeight));
    FixRowGeometry(grid);
}

// ---- Handlers ---------------------------------------------------------------

void OnMainWindowCreated(HWND) {
    // The table lives as long as the window: a new window starts empty.
    schemeTable = ColourSchemeTable{};
    testButtons.clear();
    copyButtons.clear();
    deleteButtons.clear();
    currentRow = 0;
    firstPoint = ColourPoint{};
    if (HWND grid = Grid()) {
        SetUpGrid(grid);
    }
    EnablePickButtons(false);
    SetMainTimer(kRowTimer, kRowTimerInterval);
}

// Columns, rows, header and the row buttons follow the window's new scale.
void OnMainWindowDpiChanged(HWND) {
    HWND grid = Grid();
    if (!grid) {
        return;
    }
    for (int index = 0; index < static_cast<int>(std::size(kSchemeColumns)); ++index) {
        SendMessageW(grid, LVM_SETCOLUMNWIDTH, index, ColumnWidth(index));
    }
    SetHeaderHeight(grid, Scaled(kGridRowHeight));
    FixRowGeometry(grid);
    DestroyRowButtons();
    for (std::int32_t row = 1; row < GridRowCount(schemeTable); ++row) {
        CreateRowButtons(row);
    }
}

void OnNewButton(HWND) { NewScheme(); }

void OnTemplateButton(HWND source) { OnRowButton(source); }

void OnCursorMoved(HWND) {
    if (!gridUpdating) {
        OnGridCursorMoved();
    }
}

void OnCopyRange(HWND) {
    if (SetClipboardText(MainHwnd(), RangeEditsText())) {
        ShowStatus(kRangeCopiedStatus);
    }
}

void OnDirectionChanged(HWND source) {
    if (std::optional<std::string> refill = DirectionAfterEdit(GetWindowTextUtf8(source))) {
        SetWindowTextUtf8(source, *refill);  // changes again, and comes back here
        return;
    }
    if (ColourScheme* row = CurrentRowForEdit()) row->direction = GetWindowTextUtf8(source);
}

void OnSimilarityChanged(HWND source) {
    if (ColourScheme* row = CurrentRowForEdit()) row->similarity = GetWindowTextUtf8(source);
}

void OnRowTimer(HWND) { SyncRowIndicator(); }

void OnDialectSelected(HWND source) {
    SelectDialect(static_cast<int>(SendMessageW(source, CB_GETCURSEL, 0, 0)));
}

// The overlay hides MainWindow while it is open (MainWindow owns it) and
// shows it again when it closes; picks and the range go to the current row.
// A closed or minimised window in the handle box opens nothing: its row's
// positions are relative to it.
void OnPickPoints(HWND) {
    if (!HandleBoxWindowReady(MainHwnd())) return;
    OverlayRequest request{CaptureMode::Points, OverlayOwner::HideOwner, MainHwnd(), HandleBoxWindowBounds(),
                           folders.pluginFolder};
    request.onPick = [](const PickedPoint& pick) {
        std::string colour = pick.colour;
        AddPointToCurrentRow(ColourPoint{pick.point.x, pick.point.y}, colour);
    };
    OpenCaptureOverlay(std::move(request));
}

void OnPickRange(HWND) {
    if (!HandleBoxWindowReady(MainHwnd())) return;
    OverlayRequest request{CaptureMode::Range, OverlayOwner::HideOwner, MainHwnd(), HandleBoxWindowBounds(),
                           folders.pluginFolder};
    request.onRange = [](const RelativeRect& range) { SetCurrentRowRange(range); };
    OpenCaptureOverlay(std::move(request));
}

// The image search page binds 组合框_抓图 to SelectDialect and keeps its
// 标签_找图范围 current from the range edits' changes itself.
constexpr EventBinding kEvents[] = {
    {"MainWindow", UiEvent::Created, OnMainWindowCreated},
    {"MainWindow", UiEvent::DpiChanged, OnMainWindowDpiChanged},
    {kNewButton, UiEvent::Click, OnNewButton},
    {kRowButtonTemplate, UiEvent::Click, OnTemplateButton},
    {kPointGrid, UiEvent::CursorMoved, OnCursorMoved},
    {kCopyRangeButton, UiEvent::Click, OnCopyRange},
    {kDirectionEdit, UiEvent::Changed, OnDirectionChanged},
    {kSimilarityEdit, UiEvent::Changed, OnSimilarityChanged},
    {kRowTimer, UiEvent::Timer, OnRowTimer},
    {kDialectBox, UiEvent::Selected, OnDialectSelected},
    {kPointsButton, UiEvent::Click, OnPickPoints},
    {kRangeButton, UiEvent::Click, OnPickRange},
};

}  // namespace

EventTable ColourEvents() { return kEvents; }

// ---- The page's operations ---------------------------------------------------

void ShowStatus(const std::string& text) { SetMainControlText(kResultBox, text); }

void NewScheme() {
    const std::optional<std::int32_t> row = NewScheme(schemeTable, currentRow);
    if (!row) {
        ShowMessage(MainHwnd(), kRowLimitMessage);
        return;
    }
    // A new row is made with what the boxes say now.
    ColourScheme& made = schemeTable.rows[static_cast<size_t>(*row - 1)];
    made.similarity = MainControlText(kSimilarityEdit);
    made.direction = MainControlText(kDirectionEdit);
    EnablePickButtons(true);
    AppendGridRow(*row);
    CreateRowButtons(*row);
}

bool AddSchemeRow(const ColourScheme& scheme) {
    const std::optional<std::int32_t> row = NewScheme(schemeTable, currentRow);
    if (!row) {
        return false;
    }
    schemeTable.rows[static_cast<size_t>(*row - 1)] = scheme;
    EnablePickButtons(true);
    AppendGridRow(*row);
    MirrorRow(*row);
    CreateRowButtons(*row);
    // The range edits show the current row's range, as a cursor move does.
    const std::optional<std::array<std::string, 4>> range = SplitRangeText(scheme.rangeText);
    SetRangeEdits(range ? *range
                        : std::array<std::string, 4>{kDefaultRangeEdit, kDefaultRangeEdit, kDefaultRangeEdit,
                                                     kDefaultRangeEdit});
    ShowRowValues(*row);
    return true;
}

void OnRowButton(HWND clicked) {
    const std::optional<RowButtonHit> hit = ResolveRowButton(schemeTable, RowButtonTag(clicked), clicked,
                                                             testButtons, copyButtons, deleteButtons);
    if (!hit) {
        return;
    }
    currentRow = hit->row;
    // The indicator follows at once, so the result about to be shown for
    // this row is not taken for a stale one at the timer's next tick.
    SyncRowIndicator();
    ShowRowValues(currentRow);
    switch (hit->action) {
        case RowAction::Test:
            TestScheme();
            break;
        case RowAction::Copy:
            GenerateSchemeCode();
            break;
        case RowAction::Delete:
            if (DeleteSchemeRow(schemeTable, currentRow, currentRow)) {
                GridUpdate update;
                SendMessageW(Grid(), LVM_DELETEITEM, hit->row - 1, 0);
            }
            RebuildRowButtons();
            rowEvents.Announce(hit->row, ColourPage::RowChange::Deleted);
            break;
    }
}

void RebuildRowButtons() {
    DestroyRowButtons();
    const std::int32_t rowCount = GridRowCount(schemeTable);
    if (rowCount == 1) {
        currentRow = 0;
        EnablePickButtons(false);
        return;
    }
    for (std::int32_t row = 1; row < rowCount; ++row) {
        MirrorRow(row);
        CreateRowButtons(row);
    }
    currentRow = rowCount - 1;
    ShowRowValues(currentRow);
}

void OnGridCursorMoved() {
    HWND grid = Grid();
    const int focused =
        static_cast<int>(SendMessageW(grid, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const std::int32_t cursorRow = focused < 0 ? -1 : focused + 1;
    const std::optional<CursorMove> move = OnGridCursorMoved(schemeTable, cursorRow, currentRow);
    if (!move) {
        return;
    }
    SetMainControlText(kSerialLabel, move->serialCaption);
    SetRangeEdits(move->rangeEdits);
    ShowRowValues(currentRow);
}

bool MakeRowCurrent(std::int32_t row) {
    if (SchemeAt(schemeTable, row) == nullptr) {
        return false;
    }
    {
        // The grid's cursor goes to the row too, quietly: the row is made
        // current below whether or not the cursor was there already.
        GridUpdate update;
        LVITEMW state{};
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(Grid(), LVM_SETITEMSTATE, row - 1, reinterpret_cast<LPARAM>(&state));
    }
    const std::optional<CursorMove> move = OnGridCursorMoved(schemeTable, row, currentRow);
    if (!move) {
        return false;
    }
    SetMainControlText(kSerialLabel, move->serialCaption);
    SetRangeEdits(move->rangeEdits);
    ShowRowValues(currentRow);
    return true;
}

void SetCurrentRowRange(const RelativeRect& range) {
    SetCurrentRowRange(SearchRange{range.left, range.top, range.right, range.bottom});
}

void SetCurrentRowRange(SearchRange range) {
    SetRangeEdits(RangeEditTexts(range));
    if (SetCurrentRowRange(schemeTable, currentRow, range)) {
        MirrorRow(currentRow);
    }
}

void AddPointToCurrentRow(ColourPoint point, std::string& colour) {
    if (AddPointToCurrentRow(schemeTable, currentRow, firstPoint, point, colour)) {
        MirrorRow(currentRow);
    }
}

void SetCurrentRowColours(ColourPoint first, const std::string& colourList) {
    if (SetCurrentRowColours(schemeTable, currentRow, firstPoint, first, colourList)) {
        MirrorRow(currentRow);
    }
}

void TestScheme() {
    const ColourScheme* scheme = SchemeAt(schemeTable, currentRow);
    if (scheme == nullptr) {
        return;
    }
    const std::optional<SchemeTestArgs> args =
        ComposeSchemeTest(scheme->rangeText, scheme->colourList, scheme->similarity, scheme->direction);
    if (!args) {
        return;
    }
    // The plug-in's own "not found" position, so a call that never reached
    // a plug-in does not read as a find at the screen's corner.
    std::int32_t foundX = -1;
    std::int32_t foundY = -1;
    const ULONGLONG start = GetTickCount64();
    plugin.FindMultiColor(args->x1, args->y1, args->x2, args->y2, args->firstColour, args->offsetColours,
                          args->similarity, args->direction, foundX, foundY);
    const ULONGLONG elapsed = GetTickCount64() - start;
    std::string result = SchemeTestResultText(foundX, foundY, static_cast<std::int64_t>(elapsed));
    // A miss in a window that is gone or minimised says why, under the result.
    if (const std::string note = SchemeTestNote(BoundWindowState()); !note.empty()) result += "\r\n" + note;
    ShowStatus(result);
}

std::optional<std::string> SchemeCodeForCurrentRow(const ActiveCodeSettings& active) {
    const ColourScheme* scheme = SchemeAt(schemeTable, currentRow);
    if (scheme == nullptr) {
        return std::nullopt;
    }
    return GenerateSchemeCode(active, scheme->rangeText, scheme->colourList, scheme->similarity,
                              scheme->direction);
}

void GenerateSchemeCode() {
    const std::optional<std::string> line = SchemeCodeForCurrentRow(activeCodeSettings);
    if (!line) {
        return;
    }
    if (line->empty()) {
        ShowMessage(MainHwnd(), kEmptyLanguageLineMessage);
        return;
    }
    if (SetClipboardText(MainHwnd(), *line)) {
        ShowStatus(kCodeCopiedStatus);
    }
}

const std::vector<HWND>& RowButtons(RowAction kind) {
    switch (kind) {
        case RowAction::Test:
            return testButtons;
        case RowAction::Copy:
            return copyButtons;
        case RowAction::Delete:
            break;
    }
    return deleteButtons;
}

std::string RowButtonTag(HWND button) {
    return RowTag(static_cast<std::int32_t>(GetWindowLongPtrW(button, GWLP_USERDATA)),
                  reinterpret_cast<std::intptr_t>(button));
}

void ResetColourPage() {
    rowEvents.Clear();
    schemeTable = ColourSchemeTable{};
    testButtons.clear();
    copyButtons.clear();
    deleteButtons.clear();
    currentRow = 0;
    firstPoint = ColourPoint{};
    activeCodeSettings = ActiveCodeSettings{};
}

// ---- The page's scheme values ---------------------------------------------------

namespace ColourPage {

std::optional<ColourScheme> CurrentScheme() { return SchemeOfRow(currentRow); }

std::optional<ColourScheme> SchemeOfRow(std::int32_t row) {
    const ColourScheme* scheme = SchemeAt(schemeTable, row);
    if (scheme == nullptr) return std::nullopt;
    return *scheme;
}

bool ShowScheme(const ColourScheme& scheme) { return AddSchemeRow(scheme); }

bool SetRowSimilarity(std::int32_t row, const std::string& similarity) {
    ColourScheme* scheme = const_cast<ColourScheme*>(SchemeAt(schemeTable, row));
    if (scheme == nullptr) return false;
    scheme->similarity = similarity;
    if (row == currentRow) ShowRowValues(row);
    return true;
}

bool SetRowColours(std::int32_t row, ColourPoint first, const std::string& colourList) {
    if (!SetCurrentRowColours(schemeTable, row, firstPoint, first, colourList)) return false;
    MirrorRow(row);
    return true;
}

void ShowStatus(const std::string& text) { ::ShowStatus(text); }

int ListenToRows(RowListener listener) { return rowEvents.Subscribe(std::move(listener)); }

void StopListening(int ticket) { rowEvents.Unsubscribe(ticket); }

std::function<bool()> StillHolds(std::int32_t row, const ColourScheme& scheme) {
    return [row, range = scheme.rangeText, colours = scheme.colourList] {
        const ColourScheme* now = SchemeAt(schemeTable, row);
        return now != nullptr && now->rangeText == range && now->colourList == colours;
    };
}

}  // namespace ColourPage
