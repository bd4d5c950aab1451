/*
 * Implements the scheme table's pure operations: where each row's three buttons go and how their
 * tags encode row and handle, the BBGGRR-to-RRGGBB reorder, and the row edits (new, delete, cursor
 * move, picked point, whole colour list, range). Every edit takes the table plus references to the
 * current row and first point, checks the row with IsDataRow, and changes nothing when the check
 * fails. The functions use their own currentRow and firstPoint parameters, not the globals of the
 * same names defined here.
 */
#include "colour/colour_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

// Program-wide current row, 1-based; 0 means no row is current.
std::int32_t currentRow = 0;
ColourPoint firstPoint;

namespace {

// Valid rows run from 1 to the row count; 0 (the header), -1 and anything past the end are
// rejected.
bool IsDataRow(const ColourSchemeTable& table, std::int32_t row) {
    return row >= 1 && row <= static_cast<std::int32_t>(table.rows.size());
}

}  // namespace

// ---- Row buttons -------------------------------------------------------

std::array<RowButtonPlacement, 3> RowButtonsOf(std::int32_t row, int gridTop) {
    std::array<RowButtonPlacement, 3> buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const RowButtonSpec& spec = kRowButtons[i];
        buttons[i].row = row;
        buttons[i].action = spec.action;
        buttons[i].caption = spec.caption;
        // The top is one grid row height per row below gridTop, so row 1 sits under the header,
        // plus 2 pixels.
        buttons[i].rect = {spec.left, gridTop + kGridRowHeight * row + 2, kRowButtonWidth, kRowButtonHeight};
    }
    return buttons;
}

std::vector<RowButtonPlacement> AllRowButtons(const ColourSchemeTable& table, int gridTop) {
    std::vector<RowButtonPlacement> buttons;
    const auto rowCount = static_cast<std::int32_t>(table.rows.size());
    // Starts at 1 so the header row gets no buttons.
    for (std::int32_t row = 1; row <= rowCount; ++row) {
        const auto rowButtons = RowButtonsOf(row, gridTop);
        buttons.insert(buttons.end(), rowButtons.begin(), rowButtons.end());
    }
    return buttons;
}

std::string RowTag(std::int32_t row, std::intptr_t handle) {
    char serial[16];
    // Row 3 with handle 1234 gives "031234".
    std::snprintf(serial, sizeof serial, "%02d", static_cast<int>(row));
    return serial + std::to_string(handle);
}

std::optional<RowTagParts> ParseRowTag(std::string_view tag) {
    // At least two serial digits and one handle digit are needed.
    if (tag.size() < 3) return std::nullopt;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isDigit(tag[0]) || !isDigit(tag[1])) return std::nullopt;
    RowTagParts parts;
    parts.row = (tag[0] - '0') * 10 + (tag[1] - '0');
    const std::string_view handleText = tag.substr(2);
    const auto [end, ec] =
        std::from_chars(handleText.data(), handleText.data() + handleText.size(), parts.handle);
    // The whole remainder must parse: "0312x" fails here, while "031234" gives row 3 and handle
    // 1234.
    if (ec != std::errc() || end != handleText.data() + handleText.size()) return std::nullopt;
    return parts;
}

// ---- Texts -------------------------------------------------------------

std::string BgrToRgb(std::string& colour) {
    // "0A0B0C" gives "0C0B0A". Texts longer than six keep only the outer pairs and characters 3–4,
    // so "11223344" gives "442211". Short texts repeat pieces: "AB" gives "ABAB" and "ABC" gives
    // "BCCAB", which is why two extra characters are reserved.
    const std::string_view text = colour;
    const size_t n = text.size();
    const std::string_view last2 = n >= 2 ? text.substr(n - 2) : text;
    const std::string_view middle = n > 2 ? text.substr(2, 2) : std::string_view();
    const std::string_view first2 = text.substr(0, std::min<size_t>(2, n));
    std::string swapped;
    swapped.reserve(n + 2);
    swapped.append(last2).append(middle).append(first2);
    colour = swapped;
    return swapped;
}

std::string SerialText(std::int32_t row) { return std::to_string(row); }

// ---- Table operations -----------------------------------------------------

std::int32_t GridRowCount(const ColourSchemeTable& table) {
    // The +1 counts the header row.
    return static_cast<std::int32_t>(table.rows.size()) + 1;
}

const ColourScheme* SchemeAt(const ColourSchemeTable& table, std::int32_t row) {
    return IsDataRow(table, row) ? &table.rows[static_cast<size_t>(row - 1)] : nullptr;
}

bool PickButtonsEnabled(const ColourSchemeTable& table) { return !table.rows.empty(); }

std::optional<std::int32_t> NewScheme(ColourSchemeTable& table, std::int32_t& currentRow) {
    // A full table returns before anything changes, so currentRow keeps its value.
    if (table.rows.size() >= static_cast<size_t>(kMaxSchemeRows)) return std::nullopt;
    table.rows.emplace_back();
    currentRow = static_cast<std::int32_t>(table.rows.size());
    return currentRow;
}

bool DeleteSchemeRow(ColourSchemeTable& table, std::int32_t row, std::int32_t& currentRow) {
    if (!IsDataRow(table, row)) return false;
    table.rows.erase(table.rows.begin() + (row - 1));
    // The last remaining row becomes current whichever row was deleted: with 4 rows, deleting row
    // 2 leaves row 3 current.
    currentRow = static_cast<std::int32_t>(table.rows.size());
    return true;
}

std::optional<CursorMove> OnGridCursorMoved(const ColourSchemeTable& table, std::int32_t cursorRow,
                                            std::int32_t& currentRow) {
    const ColourScheme* scheme = SchemeAt(table, cursorRow);
    // currentRow is only assigned after this check, so -1, the header or a stale row leave it
    // untouched.
    if (!scheme) return std::nullopt;
    currentRow = cursorRow;
    CursorMove move;
    move.serialCaption = SerialText(cursorRow);
    if (auto parts = SplitRangeText(scheme->rangeText)) {
        move.rangeEdits = std::move(*parts);
    } else {
        // Used when the stored range text cannot be split into four parts.
        move.rangeEdits.fill(kDefaultRangeEdit);
    }
    return move;
}

bool AddPointToCurrentRow(ColourSchemeTable& table, std::int32_t currentRow, ColourPoint& firstPoint,
                          ColourPoint point, std::string& colour) {
    // The reorder happens before the row check, so `colour` is rewritten even when no row takes
    // it.
    const std::string rgb = BgrToRgb(colour);
    if (!IsDataRow(table, currentRow)) return false;
    ColourScheme& scheme = table.rows[static_cast<size_t>(currentRow - 1)];
    // An empty list means this is the row's first point, which becomes the origin for later
    // offsets.
    if (scheme.colourList.empty()) {
        scheme.firstPoint = point;
        firstPoint = point;
        scheme.colourList = rgb;
        return true;
    }
    // Widened so that far-apart points cannot overflow the difference.
    const long long dx = static_cast<long long>(point.x) - scheme.firstPoint.x;
    const long long dy = static_cast<long long>(point.y) - scheme.firstPoint.y;
    // With the origin at (100,50), a point at (90,70) appends ",-10|20|" followed by its colour.
    scheme.colourList += "," + std::to_string(dx) + "|" + std::to_string(dy) + "|" + rgb;
    return true;
}

bool SetCurrentRowColours(ColourSchemeTable& table, std::int32_t currentRow, ColourPoint& firstPoint,
                          ColourPoint first, const std::string& colourList) {
    if (!IsDataRow(table, currentRow)) return false;
    ColourScheme& scheme = table.rows[static_cast<size_t>(currentRow - 1)];
    // The list and origin are replaced outright; nothing of the old colours is kept.
    scheme.colourList = colourList;
    scheme.firstPoint = first;
    firstPoint = first;
    return true;
}

bool SetCurrentRowRange(ColourSchemeTable& table, std::int32_t currentRow, const SearchRange& range) {
    if (!IsDataRow(table, currentRow)) return false;
    // Only the row's stored text changes; filling the range edits is left to the caller.
    table.rows[static_cast<size_t>(currentRow - 1)].rangeText = RangeToText(range);
    return true;
}

std::optional<std::string> DirectionAfterEdit(std::string_view directionText) {
    // Any non-empty text is left alone; only an emptied box gets kDefaultDirection back.
    if (!directionText.empty()) return std::nullopt;
    return std::string(kDefaultDirection);
}
