/*
 * Drives the running application's colour page through Win32 messages and checks what the scheme
 * grid, its per-row buttons, the range edits, the result box and the clipboard show. The
 * ColourPage fixture starts a RunningApp session in SetUp and reads or pokes controls by name. Its
 * helpers convert between the table's 1-based data rows, where the header counts as row 0, and the
 * list view's 0-based items. Tests change the page through buttons as a user would, or through
 * calls such as SetCurrentRowRange and AddPointToCurrentRow that act on currentRow, then read back
 * what is shown. PaintedWindow puts a known two-colour target on screen so a row's test can search
 * for it.
 */
#include "colour/colour_layout.h"
#include "colour/colour_page_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "app/main_window_win.h"
#include "colour/code_gen.h"
#include "colour/colour_table.h"
#include "imagesearch/image_layout.h"
#include "platform/text_win.h"
#include "plugin/builtin_component_win.h"
#include "plugin/dm_plugin.h"
#include "tests/support/gui_win.h"

namespace {

// Listed in the order a SearchRange's four values land in the edits, so RangeEditTexts lines up
// with a four-element array built from the same range.
constexpr std::array<const char*, 4> kRangeEdits = {kRangeLeftEdit, kRangeTopEdit, kRangeRightEdit,
                                                    kRangeBottomEdit};

class ColourPage : public ::testing::Test {
protected:
    // A failed start ends the test here instead of letting later steps fail on null control
    // handles.
    void SetUp() override { ASSERT_TRUE(session_.Started()); }

    HWND Grid() const { return session_.Control(kPointGrid); }
    HWND Control(const char* name) const { return session_.Control(name); }

    // Grid row count with the header, as the table counts it.
    int RowCount() const { return static_cast<int>(SendMessageW(Grid(), LVM_GETITEMCOUNT, 0, 0)) + 1; }

    // Text of a cell of grid row `row` (1-based data row).
    std::string Cell(int row, int column) const {
        // The 256-character buffer caps what is read at 255 characters plus the terminator; longer
        // cell text comes back cut short.
        wchar_t text[256] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 256;
        // List view items are 0-based and the header is not an item, so data row 1 is item 0.
        SendMessageW(Grid(), LVM_GETITEMTEXTW, row - 1, reinterpret_cast<LPARAM>(&item));
        return ToUtf8(text);
    }

    std::vector<std::string> Serials() const {
        std::vector<std::string> serials;
        // Starts at 1 and stops before RowCount, which includes the header, so only data rows are
        // read.
        for (int row = 1; row < RowCount(); ++row) {
            serials.push_back(Cell(row, 0));
        }
        return serials;
    }

    void NewRows(int count) {
        for (int i = 0; i < count; ++i) {
            // Each click runs the page's own New handler, so the row limit and the button rebuild
            // happen as they would for a user.
            ClickButton(Control(kNewButton));
        }
    }

    // The grid cursor moves to a data row as a click on it moves it.
    void MoveCursorTo(int row) {
        LVITEMW state{};
        // Setting focus and selection together mirrors a click; the tests rely on this alone
        // moving currentRow.
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(Grid(), LVM_SETITEMSTATE, row - 1, reinterpret_cast<LPARAM>(&state));
    }

    std::array<std::string, 4> RangeEditTexts() const {
        return {TextOf(Control(kRangeEdits[0])), TextOf(Control(kRangeEdits[1])),
                TextOf(Control(kRangeEdits[2])), TextOf(Control(kRangeEdits[3]))};
    }

    // Chooses a dialect in a combo box as the author does.
    void ChooseDialect(const char* box, int index) {
        HWND combo = Control(box);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would
        // raise is sent to the combo's parent by hand.
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }

    // Rectangle of a window relative to the grid's top-left corner.
    RECT RelativeToGrid(HWND hwnd) const {
        RECT grid;
        RECT r;
        GetWindowRect(Grid(), &grid);
        GetWindowRect(hwnd, &r);
        // Subtracting the grid's screen origin makes both corners grid-relative; window rects
        // include borders, so the grid's own border is part of the offsets.
        OffsetRect(&r, -grid.left, -grid.top);
        return r;
    }

    // Owns the started application for one test; each test gets a fresh session.
    RunningApp session_;
};

// Five data rows is the limit: RowCount reaches 6 with the header, and a sixth New click shows a
// message box instead of adding a row.
TEST_F(ColourPage, NewRowsUpToTheLimitThenTheMessage) {
    EXPECT_EQ(RowCount(), 1);
    // With no rows there is nothing for the range and points buttons to fill, so both start
    // disabled.
    EXPECT_FALSE(IsWindowEnabled(Control(kRangeButton)));
    EXPECT_FALSE(IsWindowEnabled(Control(kPointsButton)));

    NewRows(1);
    EXPECT_TRUE(IsWindowEnabled(Control(kRangeButton)));
    EXPECT_TRUE(IsWindowEnabled(Control(kPointsButton)));
    NewRows(4);
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(Serials(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Cell(5, 1), "");
    EXPECT_EQ(Cell(5, 2), "");
    // Each new row becomes the current one, so after five clicks row 5 is current.
    EXPECT_EQ(currentRow, 5);
    EXPECT_EQ(RowButtons(RowAction::Test).size(), 5u);
    EXPECT_EQ(RowButtons(RowAction::Copy).size(), 5u);
    EXPECT_EQ(RowButtons(RowAction::Delete).size(), 5u);

    {
        // Captures the text of the message box the refused click opens; it only lives inside this
        // block.
        MessageBoxWatcher watcher;
        NewRows(1);
        EXPECT_EQ(watcher.Text(), "已达到最大上限,请先删除其他再添加");
    }
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(RowButtons(RowAction::Test).size(), 5u);

    // With one row gone there is room again.
    ClickButton(RowButtons(RowAction::Delete)[0]);
    EXPECT_EQ(RowCount(), 5);
    NewRows(1);
    EXPECT_EQ(RowCount(), 6);
    // The freed slot is refilled at the end, and serials stay 1 to 5 with no gap.
    EXPECT_EQ(Serials(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(ColourPage, GridHasItsColumnsAndRowHeights) {
    RECT grid;
    GetWindowRect(Grid(), &grid);
    // The outer size includes a 1-pixel border on each side: 490 wide gives the 488-pixel client
    // checked below.
    EXPECT_EQ(grid.right - grid.left, 490);
    EXPECT_EQ(grid.bottom - grid.top, 146);

    HWND header = reinterpret_cast<HWND>(SendMessageW(Grid(), LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    RECT headerRect = RelativeToGrid(header);
    // The header starts just inside the grid's top border.
    EXPECT_EQ(headerRect.top, 1);
    // The header row ends where the first data row starts (some list view
    // versions leave a gap below the header control; it counts as header).
    EXPECT_LE(headerRect.bottom, 25);
    EXPECT_GE(headerRect.bottom, 21);

    const struct {
        const char* header;
        int width;
    } columns[] = {{"序号", 40}, {"范围", 130}, {"颜色值", 211}, {"操作", 107}};
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t text[32] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = 32;
        SendMessageW(Grid(), LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        EXPECT_EQ(ToUtf8(text), columns[i].header);
        EXPECT_EQ(column.cx, columns[i].width) << columns[i].header;
    }

    // Header and five rows fill the grid: no scroll bar steals a column.
    NewRows(5);
    RECT client;
    GetClientRect(Grid(), &client);
    // The four column widths add up to 40 + 130 + 211 + 107 = 488, exactly the client width, and
    // 144 = 6 × 24 holds the header band plus five 24-pixel rows.
    EXPECT_EQ(client.right, 488);
    EXPECT_EQ(client.bottom, 144);
    for (int row = 1; row <= 5; ++row) {
        RECT item{};
        // LVM_GETITEMRECT reads which rectangle to return from the left field on input.
        item.left = LVIR_BOUNDS;
        SendMessageW(Grid(), LVM_GETITEMRECT, row - 1, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.bottom - item.top, 24) << "row " << row;
        // Row 1 starts at y 24 because the header band takes the first 24 pixels.
        EXPECT_EQ(item.top, 24 * row) << "row " << row;
    }
}

TEST_F(ColourPage, RowButtonsStandOverTheirRows) {
    NewRows(5);
    // Row buttons are children of the grid's parent page, not of the grid, so their parent and hit
    // tests are checked against the page.
    HWND page = GetParent(Grid());
    const std::vector<HWND>* lists[] = {&RowButtons(RowAction::Test), &RowButtons(RowAction::Copy),
                                        &RowButtons(RowAction::Delete)};
    const struct {
        const char* caption;
        int left;  // in page coordinates, as the grid's 2 is
    } kinds[] = {{"调试", 384}, {"复制", 418}, {"删除", 452}};

    for (int row = 1; row <= 5; ++row) {
        RECT item{};
        item.left = LVIR_BOUNDS;
        SendMessageW(Grid(), LVM_GETITEMRECT, row - 1, reinterpret_cast<LPARAM>(&item));
        // The item rectangle is mapped to screen coordinates so it can be compared with the
        // button's window rect.
        MapWindowPoints(Grid(), HWND_DESKTOP, reinterpret_cast<POINT*>(&item), 2);
        for (int kind = 0; kind < 3; ++kind) {
            HWND button = (*lists[kind])[row - 1];
            SCOPED_TRACE(std::string(kinds[kind].caption) + " of row " + std::to_string(row));
            ASSERT_TRUE(IsWindow(button));
            EXPECT_EQ(GetParent(button), page);
            EXPECT_TRUE(IsWindowVisible(button));
            EXPECT_EQ(TextOf(button), kinds[kind].caption);
            RECT r = RelativeToGrid(button);
            // Page lefts become grid-relative by subtracting 2, so the test button at 384 sits at
            // 382.
            EXPECT_EQ(r.left, kinds[kind].left - 2);
            // Row r's item starts at 24 × r, and the 22-pixel button sits 2 pixels into its
            // 24-pixel row.
            EXPECT_EQ(r.top, 24 * row + 2);
            EXPECT_EQ(r.right - r.left, 35);
            EXPECT_EQ(r.bottom - r.top, 22);

            // Inside its row, and what a click there hits.
            RECT onScreen;
            GetWindowRect(button, &onScreen);
            EXPECT_GE(onScreen.top, item.top);
            EXPECT_LE(onScreen.bottom, item.bottom);
            POINT centre{(onScreen.left + onScreen.right) / 2, (onScreen.top + onScreen.bottom) / 2};
            ScreenToClient(page, &centre);
            // The topmost visible child at the button's centre must be the button itself, which
            // shows the grid does not cover it and a click there reaches it.
            EXPECT_EQ(ChildWindowFromPointEx(page, centre, CWP_SKIPINVISIBLE), button);

            // The tag carries the row and the button's own handle, so both can be read back from
            // the button.
            std::optional<RowTagParts> tag = ParseRowTag(RowButtonTag(button));
            ASSERT_TRUE(tag.has_value());
            EXPECT_EQ(tag->row, row);
            EXPECT_EQ(tag->handle, reinterpret_cast<std::intptr_t>(button));
            // Rows below 10 are written with a leading zero, two digits in all.
            EXPECT_EQ(RowButtonTag(button).substr(0, 2), "0" + std::to_string(row));
        }
    }
}

TEST_F(ColourPage, DeletingAMiddleRowRenumbersAndRebuildsButtons) {
    NewRows(4);
    for (int row = 1; row <= 4; ++row) {
        // Each row is made current before its range is set, giving every row a distinct range such
        // as 2,2,102,102 that shows which rows survive the delete.
        currentRow = row;
        SetCurrentRowRange(SearchRange{row, row, 100 + row, 100 + row});
    }
    HWND oldRow4Test = RowButtons(RowAction::Test)[3];

    // Deleting row 2 moves rows 3 and 4 up to become rows 2 and 3.
    ClickButton(RowButtons(RowAction::Delete)[1]);
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(Serials(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Cell(1, 1), "1,1,101,101");
    EXPECT_EQ(Cell(2, 1), "3,3,103,103");
    EXPECT_EQ(Cell(3, 1), "4,4,104,104");
    // After a delete the last remaining row becomes current, here 3.
    EXPECT_EQ(currentRow, 3);
    // Buttons are destroyed and created again rather than moved, so the old handle no longer names
    // a window.
    EXPECT_FALSE(IsWindow(oldRow4Test));
    ASSERT_EQ(RowButtons(RowAction::Test).size(), 3u);
    ASSERT_EQ(RowButtons(RowAction::Copy).size(), 3u);
    ASSERT_EQ(RowButtons(RowAction::Delete).size(), 3u);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(RelativeToGrid(RowButtons(RowAction::Test)[row - 1]).top, 24 * row + 2);
        EXPECT_EQ(RelativeToGrid(RowButtons(RowAction::Copy)[row - 1]).top, 24 * row + 2);
        EXPECT_EQ(RelativeToGrid(RowButtons(RowAction::Delete)[row - 1]).top, 24 * row + 2);
        // Tags are rewritten with the new row numbers, so each button acts on the row it now
        // stands over.
        EXPECT_EQ(ParseRowTag(RowButtonTag(RowButtons(RowAction::Delete)[row - 1]))->row, row);
    }

    // The first row's button now deletes the first row.
    ClickButton(RowButtons(RowAction::Delete)[0]);
    EXPECT_EQ(Serials(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Cell(1, 1), "3,3,103,103");
    // Deleting row 2 and then row 1 empties the table; with no row left currentRow is 0 and the
    // pick buttons disable again.
    ClickButton(RowButtons(RowAction::Delete)[1]);
    ClickButton(RowButtons(RowAction::Delete)[0]);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(currentRow, 0);
    EXPECT_TRUE(RowButtons(RowAction::Test).empty());
    EXPECT_FALSE(IsWindowEnabled(Control(kRangeButton)));
    EXPECT_FALSE(IsWindowEnabled(Control(kPointsButton)));
}

TEST_F(ColourPage, OverlayWritesFillTheCurrentRowAndTheRangeEdits) {
    // No row yet: only the edits take the range.
    SetCurrentRowRange(SearchRange{10, 20, 300, 400});
    EXPECT_EQ(RangeEditTexts(), (std::array<std::string, 4>{"10", "20", "300", "400"}));
    EXPECT_EQ(RowCount(), 1);

    NewRows(1);
    SetCurrentRowRange(SearchRange{-5, 0, 640, 480});
    EXPECT_EQ(Cell(1, 1), "-5,0,640,480");
    // With a row present, the same call writes both the row's range cell and the four edits.
    EXPECT_EQ(RangeEditTexts(), (std::array<std::string, 4>{"-5", "0", "640", "480"}));

    std::string colour = "0000FF";
    AddPointToCurrentRow(ColourPoint{100, 100}, colour);
    // The colour is passed by reference and comes back reordered: 0000FF becomes FF0000.
    EXPECT_EQ(colour, "FF0000");
    EXPECT_EQ(Cell(1, 2), "FF0000");
    colour = "00FF00";
    AddPointToCurrentRow(ColourPoint{105, 97}, colour);
    colour = "123456";
    AddPointToCurrentRow(ColourPoint{98, 107}, colour);
    // Offsets are from the first point (100, 100): 105 − 100 = 5 and 97 − 100 = −3; (98, 107)
    // gives −2|7, and 123456 is stored as 563412.
    EXPECT_EQ(Cell(1, 2), "FF0000,5|-3|00FF00,-2|7|563412");

    // The cursor brings a row's range back into the edits, or "0".
    NewRows(1);
    MoveCursorTo(2);
    EXPECT_EQ(currentRow, 2);
    EXPECT_EQ(TextOf(Control(kSerialLabel)), "2");
    // Row 2 has no range yet, so every edit shows 0.
    EXPECT_EQ(RangeEditTexts(), (std::array<std::string, 4>{"0", "0", "0", "0"}));
    MoveCursorTo(1);
    EXPECT_EQ(currentRow, 1);
    EXPECT_EQ(TextOf(Control(kSerialLabel)), "1");
    EXPECT_EQ(RangeEditTexts(), (std::array<std::string, 4>{"-5", "0", "640", "480"}));
}

TEST_F(ColourPage, RowCopyPutsTheCodeLineOnTheClipboard) {
    // Each dialect gets distinct result, object and coordinate names, so the expected lines show
    // which dialect produced them.
    settings.yiyuyan = {"易语言", "返回值", true, "大漠", "x", "y"};
    settings.anjian = {"按键", "dm_ret", true, "dm", "intX", "intY"};
    settings.lewan = {"乐玩", "ret", true, true, "lw", "x", "y"};
    NewRows(2);
    currentRow = 1;
    SetCurrentRowRange(SearchRange{0, 0, 800, 600});
    std::string colour = "0000FF";
    AddPointToCurrentRow(ColourPoint{10, 10}, colour);
    colour = "00FF00";
    AddPointToCurrentRow(ColourPoint{15, 7}, colour);
    currentRow = 2;
    SetCurrentRowRange(SearchRange{1, 2, 3, 4});
    colour = "ABCDEF";
    // Row 2 has a single point, so the offsets argument in its expected lines is an empty string.
    AddPointToCurrentRow(ColourPoint{0, 0}, colour);

    const struct {
        const char* box;
        int selection;
        int row;
        const char* line;
    } cases[] = {
        {kDialectBox, 1, 1,
         "dm_ret = dm.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,intX,intY)"},
        {kDialectBox, 0, 1, "返回值 = 大漠.FindMultiColor(0,0,800,600,\"FF0000\",\"5|-3|00FF00\",0.9,0,x,y)"},
        {kDialectBox, 2, 2, "ret = lw.图色_找色多点(1,2,3,4,\"EFCDAB\",\"\",0.9,0,x,y,0,真,0,0,0)"},
        // The image page's box chooses the dialect of these lines too.
        {kPictureDialectBox, 1, 2, "dm_ret = dm.FindMultiColor(1,2,3,4,\"EFCDAB\",\"\",0.9,0,intX,intY)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ChooseDialect(c.box, c.selection);
        // The clipboard and result box are reset before each click, so a match proves this click
        // wrote them.
        SetClipboardText(session_.Main(), "stale");
        ShowStatus("");
        ClickButton(RowButtons(RowAction::Copy)[c.row - 1]);
        EXPECT_EQ(GetClipboardText(session_.Main()), c.line);
        EXPECT_EQ(TextOf(Control(kResultBox)), "代码已复制到剪辑版");
        // A copy click also makes its own row current.
        EXPECT_EQ(currentRow, c.row);
    }

    // The confirmation stays beside the number of the row it is about.
    ClickButton(RowButtons(RowAction::Copy)[0]);
    // The wait gives any delayed page update time to run; the message must outlast it while row 1
    // stays current.
    PumpFor(500);
    EXPECT_EQ(TextOf(Control(kSerialLabel)), "1");
    EXPECT_EQ(TextOf(Control(kResultBox)), "代码已复制到剪辑版");

    // A move to another row takes it away.
    currentRow = 2;
    // Setting currentRow directly is enough: after the pump the serial label follows it and the
    // result box is cleared.
    PumpFor(500);
    EXPECT_EQ(TextOf(Control(kSerialLabel)), "2");
    EXPECT_EQ(TextOf(Control(kResultBox)), "");
}

TEST_F(ColourPage, RowWithoutPointsGeneratesNothing) {
    NewRows(1);
    SetCurrentRowRange(SearchRange{0, 0, 10, 10});
    // Waits for the serial label to show row 1 before the baseline clipboard and status are set.
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Control(kSerialLabel)) == "1"; }));
    SetClipboardText(session_.Main(), "unchanged");
    ShowStatus("before");
    // Neither copy nor test on a row with no colour points may write the clipboard or the result
    // box.
    ClickButton(RowButtons(RowAction::Copy)[0]);
    ClickButton(RowButtons(RowAction::Test)[0]);
    EXPECT_EQ(GetClipboardText(session_.Main()), "unchanged");
    EXPECT_EQ(TextOf(Control(kResultBox)), "before");
}

constexpr wchar_t kPaintedClass[] = L"TesselColourPageTestTarget";
// RGB takes red, green, blue, so in the BBGGRR text the overlay samples kLeftColour reads 563412
// and kRightColour reads EFCDAB.
constexpr COLORREF kLeftColour = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kRightColour = RGB(0xAB, 0xCD, 0xEF);

// Paints in WM_ERASEBKGND, splitting the client at half its width: in a 40-pixel window x 0–19 is
// kLeftColour and x 20–39 kRightColour; returning 1 reports the background as erased.
LRESULT CALLBACK PaintedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(hwnd, &r);
        HDC dc = reinterpret_cast<HDC>(wp);
        RECT left = r;
        left.right = r.right / 2;
        RECT right = r;
        right.left = r.right / 2;
        HBRUSH leftBrush = CreateSolidBrush(kLeftColour);
        HBRUSH rightBrush = CreateSolidBrush(kRightColour);
        FillRect(dc, &left, leftBrush);
        FillRect(dc, &right, rightBrush);
        DeleteObject(leftBrush);
        DeleteObject(rightBrush);
        return 1;
    }
    if (msg == WM_MOUSEACTIVATE) {
        // Clicks do not activate the target, so the application under test keeps the focus.
        return MA_NOACTIVATE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// An always-on-top window at (x, y), its left half kLeftColour, its right
// half kRightColour.
class PaintedWindow {
public:
    PaintedWindow(int x, int y, int width, int height) {
        WNDCLASSEXW cls{sizeof(cls)};
        cls.lpfnWndProc = PaintedProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = kPaintedClass;
        RegisterClassExW(&cls);
        // Topmost keeps it above the application window; tool-window and no-activate keep it off
        // the taskbar and from taking focus.
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPaintedClass, L"",
                                WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr, cls.hInstance,
                                nullptr);
        UpdateWindow(hwnd_);
        // Pumping messages lets the window erase and paint before any pixel is sampled.
        PumpFor(150);
    }
    // Destroying on scope exit takes the target off screen before the next test runs.
    ~PaintedWindow() { DestroyWindow(hwnd_); }

private:
    HWND hwnd_ = nullptr;
};

TEST_F(ColourPage, RowTestFindsAPaintedScheme) {
    // The test is about the row's test, not about how the plug-in came to
    // be: the built-in component serves as the plug-in object.
    plugin.Attach(CreateBuiltinComponent().Get());
    ASSERT_TRUE(plugin.IsCreated());
    // At (900, 600) and 40×40, the left half covers x 900–919 and the right half x 920–939, all
    // inside the range 880,580–960,660 set below.
    PaintedWindow target(900, 600, 40, 40);
    NewRows(2);
    currentRow = 1;
    SetCurrentRowRange(SearchRange{880, 580, 960, 660});
    // As the overlay samples them: BBGGRR.
    std::string colour = "563412";
    // (910, 610) lies in the left half; (930, 612) is 20 right and 2 down, in the right half.
    AddPointToCurrentRow(ColourPoint{910, 610}, colour);
    colour = "EFCDAB";
    AddPointToCurrentRow(ColourPoint{930, 612}, colour);
    // BBGGRR input is stored reordered: 563412 becomes 123456 and EFCDAB becomes ABCDEF, matching
    // the painted RGB values.
    ASSERT_EQ(schemeTable.rows[0].colourList, "123456,20|2|ABCDEF");

    ClickButton(RowButtons(RowAction::Test)[0]);
    const std::string result = TextOf(Control(kResultBox));
    // The first pixel of the left half with the right half 20 pixels on.
    EXPECT_TRUE(std::regex_match(result, std::regex("识别坐标：900,600\r\n耗时：[0-9]+ms"))) << result;
    EXPECT_EQ(currentRow, 1);

    // A scheme that is nowhere shows the plug-in's "not found" position.
    currentRow = 2;
    SetCurrentRowRange(SearchRange{880, 580, 960, 660});
    colour = "00FF00";  // pure green, shown nowhere
    AddPointToCurrentRow(ColourPoint{0, 0}, colour);
    ClickButton(RowButtons(RowAction::Test)[1]);
    const std::string missing = TextOf(Control(kResultBox));
    EXPECT_TRUE(std::regex_match(missing, std::regex("识别坐标：-1,-1\r\n耗时：[0-9]+ms"))) << missing;
}

TEST_F(ColourPage, RangeButtonCopiesTheEditsAndDirectionIsRefilled) {
    const char* texts[] = {"1", "22", "333", "4444"};
    for (int i = 0; i < 4; ++i) {
        // Each edit is typed into as a user would; the copy joins the four texts unchanged with
        // commas.
        TypeText(Control(kRangeEdits[i]), texts[i]);
    }
    SetClipboardText(session_.Main(), "stale");
    ClickButton(Control(kCopyRangeButton));
    EXPECT_EQ(GetClipboardText(session_.Main()), "1,22,333,4444");
    EXPECT_EQ(TextOf(Control(kResultBox)), "复制成功");

    HWND direction = Control(kDirectionEdit);
    TypeText(direction, "3");
    EXPECT_EQ(TextOf(direction), "3");
    TypeText(direction, "");
    // Emptying the direction edit makes the page write 0 back into it.
    EXPECT_EQ(TextOf(direction), "0");
}

TEST_F(ColourPage, ImageRangeLabelFollowsTheRangeEdits) {
    HWND label = Control(kSummaryRangeLabel);
    // The label is looked up by name and may be absent, in which case the test is skipped rather
    // than failed.
    if (label == nullptr) {
        GTEST_SKIP() << "the image search page has no 标签_找图范围 in this build";
    }
    TypeText(Control(kRangeRightEdit), "77");
    // Edits not typed into read 0, so typing only the right edit gives 0,0,77,0.
    EXPECT_EQ(TextOf(label), "0,0,77,0");
    NewRows(1);
    SetCurrentRowRange(SearchRange{5, 6, 7, 8});
    EXPECT_EQ(TextOf(label), "5,6,7,8");
}

}  // namespace
