// The table of multi-point colour schemes on the "多点找色" page: its rows,
// the row buttons' places and tags, and the two operations through which the
// capture overlay writes into it.
//
// The rows live in a ColourSchemeTable that the page owns and mirrors into
// its grid; the functions here take the table and the program-wide state
// (currentRow, firstPoint) as arguments and report what changed, so the page
// only turns its events into these calls and redraws. Nothing here touches a
// window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/colour_layout.h"
#include "scheme/scheme.h"
#include "ui/globals.h"

struct ColourSchemeTable {
    std::vector<ColourScheme> rows;  // grid row r (1-based, below the header) is rows[r - 1]
};

// The grid's columns, left to right; its place and row height are in the
// page's control table (colour_layout.h).
struct GridColumn {
    const char* header;
    int width;
};
inline constexpr GridColumn kSchemeColumns[] = {
    {"序号", 40},
    {"范围", 130},
    {"颜色值", 211},
    {"操作", 107},
};

inline constexpr int kMaxSchemeRows = 5;  // the grid never holds more than 6 rows, header included
inline constexpr char kRowLimitMessage[] = "已达到最大上限,请先删除其他再添加";
inline constexpr char kRangeCopiedStatus[] = "复制成功";  // after 按钮_范围 copied the range
inline constexpr char kDefaultRangeEdit[] = "0";          // a range edit with no range

// ---- Row buttons -------------------------------------------------------

enum class RowAction { Test, Copy, Delete };

inline constexpr int kRowButtonWidth = 35;
inline constexpr int kRowButtonHeight = 22;

struct RowButtonSpec {
    RowAction action;
    const char* caption;
    int left;
};
inline constexpr RowButtonSpec kRowButtons[] = {
    {RowAction::Test, "调试", 384},
    {RowAction::Copy, "复制", 418},
    {RowAction::Delete, "删除", 452},
};

// One button to create for a row: caption, place (page coordinates) and what
// it does.
struct RowButtonPlacement {
    std::int32_t row = 0;
    RowAction action = RowAction::Test;
    const char* caption = "";
    ControlRect rect{};
};

// The three buttons of grid row `row`, in the order 调试, 复制, 删除, inside
// column "操作" of a grid whose top is gridTop.
std::array<RowButtonPlacement, 3> RowButtonsOf(std::int32_t row, int gridTop = kGridTop);

// Every row's three buttons, row by row: what the page creates after a row
// was deleted (the rows below it moved up and were renumbered).
std::vector<RowButtonPlacement> AllRowButtons(const ColourSchemeTable& table, int gridTop = kGridTop);

// A row button's tag: the row as two digits ("01" … "05"), then at once the
// button's window handle in decimal.
std::string RowTag(std::int32_t row, std::intptr_t handle);

struct RowTagParts {
    std::int32_t row = 0;
    std::intptr_t handle = 0;
};
// Nothing unless the tag is two digits followed by a decimal handle.
std::optional<RowTagParts> ParseRowTag(std::string_view tag);

struct RowButtonHit {
    std::int32_t row = 0;
    RowAction action = RowAction::Test;
};

// Which row and action a clicked row button stands for: the row from its
// tag, the action from the list that holds its handle (element i of each list
// belongs to row i + 1). Nothing when the tag names no row of the table or
// the handle is in none of the lists, so a stale click cannot act on the
// header or on a row that is gone.
template <class Handle>
std::optional<RowButtonHit> ResolveRowButton(const ColourSchemeTable& table, std::string_view tag,
                                             Handle clicked, const std::vector<Handle>& testButtons,
                                             const std::vector<Handle>& copyButtons,
                                             const std::vector<Handle>& deleteButtons) {
    const std::optional<RowTagParts> parts = ParseRowTag(tag);
    if (!parts || parts->row < 1 || parts->row > static_cast<std::int32_t>(table.rows.size()))
        return std::nullopt;
    for (size_t i = 0; i < testButtons.size(); ++i) {
        if (testButtons[i] == clicked) return RowButtonHit{parts->row, RowAction::Test};
        if (i < copyButtons.size() && copyButtons[i] == clicked)
            return RowButtonHit{parts->row, RowAction::Copy};
        if (i < deleteButtons.size() && deleteButtons[i] == clicked)
            return RowButtonHit{parts->row, RowAction::Delete};
    }
    return std::nullopt;
}

// ---- Texts -------------------------------------------------------------

// Swaps the outer pairs of a colour text, BBGGRR to RRGGBB: the last two
// characters, then characters 3 and 4, then the first two. The result is
// also stored back into `colour`. Shorter texts give what those pieces hold.
std::string BgrToRgb(std::string& colour);

// Serial text of a row (column 0, and 标签_序号): the number in decimal.
std::string SerialText(std::int32_t row);

// ---- Table operations -----------------------------------------------------

// Grid row count as the grid reports it: the data rows and the header.
std::int32_t GridRowCount(const ColourSchemeTable& table);

// The scheme of grid row `row`, or null for the header, 0 or a row that is
// not there.
const ColourScheme* SchemeAt(const ColourSchemeTable& table, std::int32_t row);

// 选取范围 and 开始抓点 are usable while the table has a row.
bool PickButtonsEnabled(const ColourSchemeTable& table);

// "新建": appends an empty row and makes it current; returns its row number.
// Nothing when the table is full: the page shows kRowLimitMessage and the
// table and currentRow stay as they were.
std::optional<std::int32_t> NewScheme(ColourSchemeTable& table, std::int32_t& currentRow);

// "删除" of row `row`: the rows below move up (their serials are their new
// positions) and the last row becomes current, or 0 when none is left.
// False, with nothing changed, for a row that is not there.
bool DeleteSchemeRow(ColourSchemeTable& table, std::int32_t row, std::int32_t& currentRow);

// What a grid cursor move shows.
struct CursorMove {
    std::string serialCaption;              // 标签_序号
    std::array<std::string, 4> rangeEdits;  // 编辑框_左X, 左Y, 右X, 右Y
};
// The cursor moved to grid row `cursorRow` (-1: none). A data row becomes
// current and its range goes to the range edits ("0" four times when it has
// no usable range). Nothing changes for -1, the header or a row that is not
// there.
std::optional<CursorMove> OnGridCursorMoved(const ColourSchemeTable& table, std::int32_t cursorRow,
                                            std::int32_t& currentRow);

// A point picked by the overlay. `colour` is the sampled BBGGRR text; it is
// reordered in place to RRGGBB. The point goes to row `currentRow`: the first
// point of a row stores its colour and becomes the row's origin (and
// firstPoint); every further one appends ",dx|dy|RRGGBB" measured from that
// origin. Returns whether the row changed; with no current row (0 or a row
// that is not there) only the colour text is reordered.
bool AddPointToCurrentRow(ColourSchemeTable& table, std::int32_t currentRow, ColourPoint& firstPoint,
                          ColourPoint point, std::string& colour);

// A whole colour list chosen at once (learned from screenshots) replaces
// the colours of row `currentRow`, as if its points had been picked one by
// one: `first` (the first point's place) becomes the row's origin and
// firstPoint. Returns whether a row changed.
bool SetCurrentRowColours(ColourSchemeTable& table, std::int32_t currentRow, ColourPoint& firstPoint,
                          ColourPoint first, const std::string& colourList);

// A range confirmed in the overlay: it becomes the range of row `currentRow`
// when there is one. Returns whether a row changed; the range edits always
// take RangeEditTexts(range).
bool SetCurrentRowRange(ColourSchemeTable& table, std::int32_t currentRow, const SearchRange& range);

// Text to put back into 编辑框_方向 after its content changed: "0" when it
// was emptied, nothing otherwise.
std::optional<std::string> DirectionAfterEdit(std::string_view directionText);
