/*
 * Tests the colour-scheme table logic without any window: splitting text, reordering BGR colour
 * text, encoding row tags, laying out row buttons, and the table edits behind the New, Delete,
 * point-picking and cursor-move actions. Each test builds a ColourSchemeTable value and calls free
 * functions that take the current row and the first point by reference or by value, so results and
 * side effects are checked directly. Rows are 1-based, row 0 is the header, and NewScheme refuses
 * a sixth row.
 */
#include "colour/colour_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Fills rangeText and colourList with r1, c1, r2, c2 and so on, so a test can tell which rows
// moved and which stayed untouched.
ColourSchemeTable TableWithRows(int count) {
    ColourSchemeTable table;
    for (int i = 1; i <= count; ++i)
        table.rows.push_back({"r" + std::to_string(i), "c" + std::to_string(i), {}});
    return table;
}

TEST(SplitNonEmpty, DropsEmptyPartsAndKeepsOrder) {
    struct Case {
        const char* text;
        const char* separator;
        Strings expected;
    };
    // Empty parts before, between or after separators are dropped; a multi-character separator is
    // matched left to right, so in a:::b the first :: is taken at index 1 and :b remains.
    const Case cases[] = {
        {"", ",", {}},
        {",,,", ",", {}},
        {"a", ",", {"a"}},
        {"10,20,300,400", ",", {"10", "20", "300", "400"}},
        {",a,,b,", ",", {"a", "b"}},
        {"FF0000,5|-3|00FF00", ",", {"FF0000", "5|-3|00FF00"}},
        {"a,b", "", {"a", "b"}},  // an empty separator means ","
        {"a||b|", "|", {"a", "b"}},
        {"a::b::::c", "::", {"a", "b", "c"}},
        {"a:::b", "::", {"a", ":b"}},
        {"甲，乙，，丙", "，", {"甲", "乙", "丙"}},
        {" , ", ",", {" ", " "}},  // spaces are content
    };
    for (const Case& c : cases) EXPECT_EQ(SplitNonEmpty(c.text, c.separator), c.expected) << c.text;
}

TEST(BgrToRgb, SwapsTheOuterPairsAndStoresTheResult) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Six-character colours swap their first and last pairs; the other lengths fix the exact
    // output the function gives, for example ABCDEFGH gives GHCDAB.
    const Case cases[] = {
        {"0000FF", "FF0000"},
        {"123456", "563412"},
        {"00FF00", "00FF00"},
        {"", ""},
        {"A", "AA"},
        {"AB", "ABAB"},
        {"ABC", "BCCAB"},
        {"ABCD", "CDCDAB"},
        {"ABCDEFGH", "GHCDAB"},
    };
    for (const Case& c : cases) {
        // The function both rewrites its argument and returns the result, so both are checked.
        std::string colour = c.in;
        EXPECT_EQ(BgrToRgb(colour), c.out) << c.in;
        EXPECT_EQ(colour, c.out) << c.in;
    }
}

TEST(RowTag, IsTwoDigitRowThenDecimalHandle) {
    // The row is printed as two digits, then the handle as plain decimal with its sign.
    EXPECT_EQ(RowTag(1, 1311), "011311");
    EXPECT_EQ(RowTag(5, 0), "050");
    EXPECT_EQ(RowTag(3, -7), "03-7");

    struct Case {
        const char* tag;
        bool valid;
        std::int32_t row;
        std::intptr_t handle;
    };
    // The first two characters are the row and the rest must be a decimal handle: 12345 reads as
    // row 12, handle 345, while 01 has no handle and -1123 has a row that is not two digits.
    const Case cases[] = {
        {"011311", true, 1, 1311}, {"050", true, 5, 0},    {"03-7", true, 3, -7}, {"12345", true, 12, 345},
        {"01", false, 0, 0},       {"", false, 0, 0},      {"1x23", false, 0, 0}, {"01abc", false, 0, 0},
        {"0112a", false, 0, 0},    {"-1123", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto parts = ParseRowTag(c.tag);
        ASSERT_EQ(parts.has_value(), c.valid) << c.tag;
        if (!parts) continue;
        EXPECT_EQ(parts->row, c.row) << c.tag;
        EXPECT_EQ(parts->handle, c.handle) << c.tag;
    }
    const std::intptr_t bigHandle = static_cast<std::intptr_t>(INTPTR_MAX);
    // INTPTR_MAX survives a round trip, so the decimal handle is parsed without overflow at the
    // type's limit.
    EXPECT_EQ(ParseRowTag(RowTag(4, bigHandle))->handle, bigHandle);
}

TEST(RowButtons, StandInColumnOperationsAtTheirRowsHeight) {
    // The three buttons of one row come in the order test, copy, delete.
    const auto buttons = RowButtonsOf(2);
    const char* captions[] = {"调试", "复制", "删除"};
    const int lefts[] = {384, 418, 452};
    const RowAction actions[] = {RowAction::Test, RowAction::Copy, RowAction::Delete};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i].row, 2);
        EXPECT_STREQ(buttons[i].caption, captions[i]);
        EXPECT_EQ(buttons[i].action, actions[i]);
        EXPECT_EQ(buttons[i].rect.left, lefts[i]);
        // Row 2's buttons start at 24 + 24 × 2 + 2 = 74.
        EXPECT_EQ(buttons[i].rect.top, 24 + 24 * 2 + 2);
        EXPECT_EQ(buttons[i].rect.width, 35);
        EXPECT_EQ(buttons[i].rect.height, 22);
    }
    // The second argument moves the grid's top: at 100, row 1's buttons start at 100 + 24 + 2 =
    // 126.
    EXPECT_EQ(RowButtonsOf(1, 100)[0].rect.top, 126);
}

TEST(NewScheme, AppendsUpToFiveRowsThenRefuses) {
    ColourSchemeTable table;
    std::int32_t current = 0;
    for (std::int32_t expected = 1; expected <= 5; ++expected) {
        // Each New returns the new row's number and makes it current.
        EXPECT_EQ(NewScheme(table, current), expected);
        EXPECT_EQ(current, expected);
        EXPECT_EQ(GridRowCount(table), expected + 1);
    }
    table.rows[4].colourList = "kept";
    current = 2;
    // A sixth New returns no value and changes neither the current row nor any stored row.
    EXPECT_FALSE(NewScheme(table, current).has_value());
    EXPECT_EQ(current, 2);
    EXPECT_EQ(GridRowCount(table), 6);
    EXPECT_EQ(table.rows[4].colourList, "kept");

    ASSERT_TRUE(DeleteSchemeRow(table, 1, current));
    EXPECT_EQ(NewScheme(table, current), 5);
    // The row added after a delete starts empty, carrying no content from the old fifth row.
    EXPECT_TRUE(table.rows[4].colourList.empty());
    EXPECT_TRUE(table.rows[4].rangeText.empty());
}

TEST(DeleteSchemeRow, MovesLaterRowsUpAndMakesTheLastRowCurrent) {
    ColourSchemeTable table = TableWithRows(4);
    std::int32_t current = 1;
    // Deleting row 2 of four moves r3 and r4 up, and the current row becomes the last one, 3,
    // though row 1 was current.
    ASSERT_TRUE(DeleteSchemeRow(table, 2, current));
    EXPECT_EQ(current, 3);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].rangeText, "r1");
    EXPECT_EQ(table.rows[1].rangeText, "r3");
    EXPECT_EQ(table.rows[2].rangeText, "r4");

    // Buttons are laid out again for three rows: three per row in row order, nine in all, each at
    // its new row's height.
    const auto buttons = AllRowButtons(table);
    ASSERT_EQ(buttons.size(), 9u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const std::int32_t row = static_cast<std::int32_t>(i / 3) + 1;
        EXPECT_EQ(buttons[i].row, row);
        EXPECT_EQ(buttons[i].rect.top, kGridTop + 24 * row + 2);
    }
    EXPECT_EQ(SerialText(3), "3");
}

TEST(DeleteSchemeRow, OfTheOnlyRowLeavesNoCurrentRow) {
    ColourSchemeTable table = TableWithRows(1);
    std::int32_t current = 1;
    ASSERT_TRUE(DeleteSchemeRow(table, 1, current));
    // With no rows left the current row is 0, only the header counts, and the pick buttons are
    // off.
    EXPECT_EQ(current, 0);
    EXPECT_EQ(GridRowCount(table), 1);
    EXPECT_FALSE(PickButtonsEnabled(table));
    EXPECT_TRUE(AllRowButtons(table).empty());
}

TEST(DeleteSchemeRow, IgnoresRowsThatAreNotThere) {
    // Row 0 is the header and 3 and 99 are past the two rows; each is refused with no change to
    // the table or the current row.
    for (std::int32_t row : {-1, 0, 3, 99}) {
        ColourSchemeTable table = TableWithRows(2);
        std::int32_t current = 1;
        EXPECT_FALSE(DeleteSchemeRow(table, row, current)) << row;
        EXPECT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(current, 1);
    }
}

TEST(ResolveRowButton, FindsTheRowFromTheTagAndTheActionFromTheLists) {
    const ColourSchemeTable table = TableWithRows(2);
    // Button identifiers per action; ResolveRowButton finds the clicked one in these lists to
    // choose the action.
    const std::vector<int> tests = {11, 21}, copies = {12, 22}, deletes = {13, 23};
    struct Case {
        const char* tag;
        int clicked;
        bool found;
        std::int32_t row;
        RowAction action;
    };
    // The row comes from the tag's first two characters and must be an existing data row; the
    // action comes from which list holds the clicked identifier.
    const Case cases[] = {
        {"0111", 11, true, 1, RowAction::Test},   {"0222", 22, true, 2, RowAction::Copy},
        {"0223", 23, true, 2, RowAction::Delete}, {"0113", 13, true, 1, RowAction::Delete},
        {"0099", 11, false, 0, RowAction::Test},  // the header is no row
        {"0333", 11, false, 0, RowAction::Test},  // a row that is gone
        {"0111", 99, false, 0, RowAction::Test},  // not one of our buttons
        {"x", 11, false, 0, RowAction::Test},
    };
    for (const Case& c : cases) {
        const auto hit = ResolveRowButton(table, c.tag, c.clicked, tests, copies, deletes);
        ASSERT_EQ(hit.has_value(), c.found) << c.tag;
        if (!hit) continue;
        EXPECT_EQ(hit->row, c.row) << c.tag;
        EXPECT_EQ(hit->action, c.action) << c.tag;
    }
}

TEST(AddPointToCurrentRow, FirstPointStoresItsColourLaterOnesTheirOffsets) {
    ColourSchemeTable table = TableWithRows(1);
    table.rows[0].colourList.clear();
    // first holds the row's origin; only a row's first point sets it.
    ColourPoint first{0, 0};

    std::string colour = "0000FF";
    ASSERT_TRUE(AddPointToCurrentRow(table, 1, first, {100, 50}, colour));
    EXPECT_EQ(colour, "FF0000");  // reordered for the caller too
    EXPECT_EQ(table.rows[0].colourList, "FF0000");
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 50);

    colour = "00FF00";
    ASSERT_TRUE(AddPointToCurrentRow(table, 1, first, {105, 47}, colour));
    // 105 − 100 = 5 and 47 − 50 = −3, so the second point is stored as 5|-3 with its colour
    // reordered.
    EXPECT_EQ(table.rows[0].colourList, "FF0000,5|-3|00FF00");

    colour = "FF0000";
    ASSERT_TRUE(AddPointToCurrentRow(table, 1, first, {98, 57}, colour));
    EXPECT_EQ(table.rows[0].colourList, "FF0000,5|-3|00FF00,-2|7|0000FF");

    colour = "ABCDEF";
    ASSERT_TRUE(AddPointToCurrentRow(table, 1, first, {100, 50}, colour));
    // A point on the origin itself is still appended, as 0|0.
    EXPECT_EQ(table.rows[0].colourList, "FF0000,5|-3|00FF00,-2|7|0000FF,0|0|EFCDAB");
    EXPECT_EQ(first.x, 100);  // only a row's first point moves it
}

TEST(SetCurrentRowColours, ReplacesTheListAndTheOriginAsPickingWould) {
    ColourSchemeTable table = TableWithRows(2);
    ColourPoint first{1, 1};
    // The list is stored as given, not reordered, and (40, 30) becomes the origin both in the
    // row's firstPoint and in first.
    ASSERT_TRUE(SetCurrentRowColours(table, 2, first, {40, 30}, "3070C0-080808,5|2|FFFFFF"));
    EXPECT_EQ(table.rows[1].colourList, "3070C0-080808,5|2|FFFFFF");
    EXPECT_EQ(table.rows[1].firstPoint.x, 40);
    EXPECT_EQ(first.y, 30);
    // A point picked afterwards is measured from the new origin.
    std::string colour = "0000FF";
    ASSERT_TRUE(AddPointToCurrentRow(table, 2, first, {42, 29}, colour));
    // From the new origin, 42 − 40 = 2 and 29 − 30 = −1.
    EXPECT_EQ(table.rows[1].colourList, "3070C0-080808,5|2|FFFFFF,2|-1|FF0000");
    EXPECT_FALSE(SetCurrentRowColours(table, 3, first, {0, 0}, "000000"));
    EXPECT_FALSE(SetCurrentRowColours(table, 0, first, {0, 0}, "000000"));
}

TEST(AddPointToCurrentRow, MeasuresFromItsOwnRowsFirstPoint) {
    ColourSchemeTable table;
    std::int32_t current = 0;
    ColourPoint first;
    std::string colour;
    NewScheme(table, current);
    colour = "000001";
    AddPointToCurrentRow(table, 1, first, {10, 10}, colour);
    NewScheme(table, current);
    colour = "000002";
    AddPointToCurrentRow(table, 2, first, {500, 500}, colour);
    // Row 2's first point moves first to (500, 500).
    EXPECT_EQ(first.x, 500);

    // Back to the first scheme: its offsets stay relative to (10, 10).
    colour = "000003";
    AddPointToCurrentRow(table, 1, first, {12, 9}, colour);
    // Row 1's point is measured from row 1's stored origin (10, 10): 12 − 10 = 2 and 9 − 10 = −1,
    // while first keeps row 2's origin.
    EXPECT_EQ(table.rows[0].colourList, "010000,2|-1|030000");
    EXPECT_EQ(first.x, 500);
}

TEST(AddPointToCurrentRow, WithoutACurrentRowChangesNoRow) {
    // 0 and −1 name no row and 2 and 6 lie past the single row; the colour is still reordered for
    // the caller though the table is left alone.
    for (std::int32_t row : {0, -1, 2, 6}) {
        ColourSchemeTable table = TableWithRows(1);
        ColourPoint first{7, 8};
        std::string colour = "0000FF";
        EXPECT_FALSE(AddPointToCurrentRow(table, row, first, {1, 2}, colour)) << row;
        EXPECT_EQ(table.rows[0].colourList, "c1");
        EXPECT_EQ(first.x, 7);
        EXPECT_EQ(first.y, 8);
        EXPECT_EQ(colour, "FF0000");
    }
}

TEST(AddPointToCurrentRow, ExtremeOffsetsDoNotWrap) {
    ColourSchemeTable table;
    table.rows.emplace_back();
    ColourPoint first;
    std::string colour = "000000";
    AddPointToCurrentRow(table, 1, first, {INT32_MIN, INT32_MAX}, colour);
    AddPointToCurrentRow(table, 1, first, {INT32_MAX, INT32_MIN}, colour);
    // Offsets are computed wider than 32 bits: INT32_MAX − INT32_MIN = 4294967295 and INT32_MIN −
    // INT32_MAX = −4294967295.
    EXPECT_EQ(table.rows[0].colourList, "000000,4294967295|-4294967295|000000");
}

TEST(SetCurrentRowRange, WritesTheRowOnlyWhenThereIsOne) {
    ColourSchemeTable table = TableWithRows(2);
    const SearchRange range{10, 20, 300, 400};
    EXPECT_TRUE(SetCurrentRowRange(table, 2, range));
    EXPECT_EQ(table.rows[1].rangeText, "10,20,300,400");
    EXPECT_EQ(table.rows[0].rangeText, "r1");

    // Row 0 and a row past the end leave every stored range unchanged.
    EXPECT_FALSE(SetCurrentRowRange(table, 0, {1, 2, 3, 4}));
    EXPECT_FALSE(SetCurrentRowRange(table, 3, {1, 2, 3, 4}));
    EXPECT_EQ(table.rows[0].rangeText, "r1");
    EXPECT_EQ(table.rows[1].rangeText, "10,20,300,400");

    // Negative values are printed with their minus sign in both the edit texts and the row text.
    EXPECT_EQ(RangeEditTexts({-5, 0, 7, 8}), (std::array<std::string, 4>{"-5", "0", "7", "8"}));
    EXPECT_EQ(RangeToText({-5, -6, 7, 8}), "-5,-6,7,8");
}

TEST(OnGridCursorMoved, ShowsTheRowsRangeOrZeros) {
    ColourSchemeTable table;
    table.rows.push_back({"10,20,300,400", "", {}});
    table.rows.push_back({"", "FF0000", {}});
    table.rows.push_back({"1,2,3", "", {}});
    table.rows.push_back({"1,,2,3,4,5", "", {}});
    struct Case {
        std::int32_t row;
        std::array<std::string, 4> edits;
    };
    // Empty parts are dropped before counting, so 1,,2,3,4,5 fills the edits with its first four
    // values, while 1,2,3 has too few and every edit shows 0.
    const Case cases[] = {
        {1, {"10", "20", "300", "400"}},
        {2, {"0", "0", "0", "0"}},
        {3, {"0", "0", "0", "0"}},  // not a whole range
        {4, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        std::int32_t current = 0;
        const auto move = OnGridCursorMoved(table, c.row, current);
        ASSERT_TRUE(move.has_value()) << c.row;
        EXPECT_EQ(current, c.row);
        EXPECT_EQ(move->serialCaption, std::to_string(c.row));
        EXPECT_EQ(move->rangeEdits, c.edits) << c.row;
    }
    for (std::int32_t row : {-1, 0, 5}) {
        std::int32_t current = 2;
        // Row −1, the header 0 and a row past the fourth are refused, and the current row stays as
        // it was.
        EXPECT_FALSE(OnGridCursorMoved(table, row, current).has_value()) << row;
        EXPECT_EQ(current, 2);
    }
}

TEST(RangeEdits, JoinAsTypedAndDirectionComesBackAsZero) {
    // The edits are joined without any check, so non-numbers and empty parts pass through as
    // typed.
    EXPECT_EQ(JoinRangeEdits("10.7", "", "x", "400"), "10.7,,x,400");
    EXPECT_EQ(DirectionAfterEdit(""), "0");
    // Only an empty direction is refilled with 0; any other text, even a space, gives no value.
    EXPECT_FALSE(DirectionAfterEdit("1").has_value());
    EXPECT_FALSE(DirectionAfterEdit(" ").has_value());
}

}  // namespace
