// The "多点找色" page of the main window: the scheme grid with its row
// buttons, the range edits of the top row, and the live test and code
// generation of a row.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colour/code_gen.h"
#include "colour/colour_layout.h"
#include "colour/colour_table.h"
#include "overlay/overlay.h"
#include "ui/events_win.h"

// Handlers of the multi-point colour page.
EventTable ColourEvents();

// ---- Called by the capture overlay ------------------------------------

// A range confirmed in the overlay: the four range edits take it, and so does
// the range cell of the current row when there is one.
void SetCurrentRowRange(SearchRange range);
// The same for a range the overlay confirmed.
void SetCurrentRowRange(const RelativeRect& range);

// A point picked in the overlay, with its sampled colour as BBGGRR; `colour`
// is reordered in place to RRGGBB and appended to the current row's colours.
void AddPointToCurrentRow(ColourPoint point, std::string& colour);

// A colour list chosen at once for the current row (points learned from
// screenshots, a tolerance raised or a point removed), its first point at
// `first`; the grid shows it at once.
void SetCurrentRowColours(ColourPoint first, const std::string& colourList);

// ---- The page's state ---------------------------------------------------

// The rows' "调试", "复制" or "删除" buttons, as `kind` says; element i
// belongs to row i + 1. The page alone creates and destroys them.
const std::vector<HWND>& RowButtons(RowAction kind);

// Handlers, named as the page's design names them.
void NewScheme();
// A new row holding `scheme`, made current, its range in the range edits.
// False, with nothing changed and no message, when the table is full.
bool AddSchemeRow(const ColourScheme& scheme);
void OnRowButton(HWND clicked);
void RebuildRowButtons();
void OnGridCursorMoved();
// Makes grid row `row` current as a click on it does (the grid's cursor
// moves there, 标签_序号 and the range edits follow). False, with nothing
// changed, for the header or a row that is not there.
bool MakeRowCurrent(std::int32_t row);
void TestScheme();
void GenerateSchemeCode();
// The line "复制" would give for the current row with these settings;
// nothing without a current row or with an empty range or colour list.
std::optional<std::string> SchemeCodeForCurrentRow(const ActiveCodeSettings& active);
void ShowStatus(const std::string& text);

// The row tag of a row button: its row as two digits, then its handle.
std::string RowButtonTag(HWND button);

// ---- The page's scheme values ----------------------------------------------
//
// The only road between the rows and everything else: the library, the
// analyses, learning and pasted code take the rows as values from here and
// give values back here.
namespace ColourPage {

// The current row, or nothing without one.
std::optional<ColourScheme> CurrentScheme();
// Row `row` (1-based), or nothing when it is not there.
std::optional<ColourScheme> SchemeOfRow(std::int32_t row);
// A new row holding `scheme`, made current: its range goes to the range
// edits, its similarity and direction to their boxes. False, with nothing
// changed and no message, when the table is full.
bool ShowScheme(const ColourScheme& scheme);
// Row `row` takes another similarity (its box shows it when the row is
// current). False for a row that is not there.
bool SetRowSimilarity(std::int32_t row, const std::string& similarity);
// Row `row` takes a colour list chosen at once (learned, a tolerance raised,
// a point removed), its first point at `first`. False for a row that is not
// there.
bool SetRowColours(std::int32_t row, ColourPoint first, const std::string& colourList);
// The page's result box.
void ShowStatus(const std::string& text);

// What happened to a row, announced to the windows that show it.
enum class RowChange { Changed, Deleted };
using RowListener = std::function<void(std::int32_t row, RowChange change)>;
// A row's range or colours changed, or the row was deleted (the rows below
// it then move up). Returns the ticket StopListening takes; the listeners
// go when the page starts again (ResetColourPage).
int ListenToRows(RowListener listener);
void StopListening(int ticket);

// A check of whether row `row` still holds the range and colours of
// `scheme` (a window analysing it asks after each announcement).
std::function<bool()> StillHolds(std::int32_t row, const ColourScheme& scheme);

}  // namespace ColourPage

// Forgets the rows and buttons (the grid's window goes with MainWindow):
// start-up and shutdown of the program's globals.
void ResetColourPage();
