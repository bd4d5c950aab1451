/*
 * Checks the layout tables of the library window and of the name box by resolving each control's
 * rectangle through ResolveRect. In every table, control names must be unique, no control may
 * start left of the client area or run past its right or bottom edge, and no two controls may
 * overlap. At the smallest library window, the copy-all button must still leave a margin, and the
 * list must be wide enough for every column plus a scroll bar.
 */
#include "library/library_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

namespace {

// Edges are treated as half-open, so controls that only touch do not count. For example, a at left
// 0 width 10 and b at left 10 gives 10 < 10, which is false, so there is no overlap.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// The client area of a window of that outer size with a caption and a
// sizing frame, at 96 DPI.
ControlRect ClientOf(int width, int height) { return {0, 0, width - 16, height - 39}; }

// The table is wrapped in a one-element list because ResolveRect resolves a row against a list of
// tables. Each pair of rows is compared once, with j starting after i.
void ExpectTidy(ControlTable table, const ControlRect& client) {
    const std::vector<ControlTable> tables = {table};
    std::set<std::string_view> names;
    for (const ControlRow& spec : table) {
        EXPECT_TRUE(names.insert(spec.name).second) << "duplicate " << spec.name;
        const ControlRect rect = ResolveRect(tables, spec);
        EXPECT_GE(rect.left, 0) << spec.name;
        EXPECT_LE(rect.left + rect.width, client.width) << spec.name;
        EXPECT_LE(rect.top + rect.height, client.height) << spec.name;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = i + 1; j < table.size(); ++j) {
            EXPECT_FALSE(Overlap(ResolveRect(tables, table[i]), ResolveRect(tables, table[j])))
                << table[i].name << " / " << table[j].name;
        }
    }
}

TEST(LibraryLayout, ControlsDoNotOverlapAndFitTheWindow) {
    ExpectTidy(LibraryControls(), ClientOf(kLibraryWidth, kLibraryHeight));
    ExpectTidy(NameBoxControls(), ClientOf(kNameBoxWidth, kNameBoxHeight));
}

TEST(LibraryLayout, TheSmallestWindowKeepsTheButtonsInOneRowAndTheColumnsFitTheList) {
    const std::vector<ControlTable> tables = {LibraryControls()};
    const ControlRect client = ClientOf(kLibraryMinWidth, kLibraryMinHeight);
    const ControlRect last = ResolveRect(tables, *FindControlRow(tables, kLibraryCopyAllButton));
    // A margin of 10 is kept to the right of the copy-all button.
    EXPECT_LE(last.left + last.width + 10, client.width);
    int columns = 0;
    for (const LibraryColumn& column : kLibraryColumns) columns += column.width;
    const ControlRect list = ResolveRect(tables, *FindControlRow(tables, kLibraryGrid));
    EXPECT_LE(columns + 20, list.width);  // a vertical scroll bar beside them
}

}  // namespace
