/*
 * Tests the piece cutting used when a captured line is taught. CutPieces splits a bit image into
 * rectangles at runs of empty columns and rows, trims each to its ink and returns them line by
 * line, left to right. The other calls edit that list: join with the next piece, cut at a column,
 * trim, remove, sort into reading order, and find the piece under a point. PieceLabels and
 * LabelCountProblem turn typed text into labels and check their count against the pieces.
 */
#include "textdict/glyph_cutting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// '#' is text; every row the same length.
BitImage Image(const std::vector<std::string>& rows) {
    BitImage image;
    image.height = static_cast<int>(rows.size());
    // With no rows the width is 0, so an empty image can be built for the empty-input test.
    image.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row) image.bits.push_back(c == '#' ? 1 : 0);
    return image;
}

TEST(GlyphCutting, CutsColumnsAndLinesInReadingOrder) {
    const BitImage image = Image({
        "..........",
        ".#..##..#.",
        ".#...#..##",
        "..........",
        "..........",
        "##........",
        "#.........",
    });
    // Pieces are {x, y, width, height}. Two empty columns separate the strokes and two empty rows
    // separate the lines, both at least the gaps asked for. Each piece is trimmed to its own ink
    // rows.
    const std::vector<PieceRect> pieces = CutPieces(image, {1, 2});
    const std::vector<PieceRect> expected = {{1, 1, 1, 2}, {4, 1, 2, 2}, {8, 1, 2, 2}, {0, 5, 2, 2}};
    EXPECT_EQ(pieces, expected);
}

TEST(GlyphCutting, GapsDecideWhatStaysTogether) {
    // Two strokes two columns apart, and a glyph with one empty row inside.
    const BitImage image = Image({
        "#..#",
        "....",
        "#..#",
    });
    const struct {
        CutGaps gaps;
        std::vector<PieceRect> expected;
    } cases[] = {
        {{1, 2}, {{0, 0, 1, 3}, {3, 0, 1, 3}}},
        {{2, 2}, {{0, 0, 1, 3}, {3, 0, 1, 3}}},
        {{3, 2}, {{0, 0, 4, 3}}},
        {{3, 1}, {{0, 0, 4, 1}, {0, 2, 4, 1}}},
        {{0, 0}, {{0, 0, 1, 1}, {3, 0, 1, 1}, {0, 2, 1, 1}, {3, 2, 1, 1}}},  // below 1 counts as 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutPieces(image, c.gaps), c.expected) << c.gaps.columns << "," << c.gaps.rows;
    }
}

TEST(GlyphCutting, EmptyImageHasNoPieces) {
    EXPECT_TRUE(CutPieces(Image({"...", "..."}), {}).empty());
    EXPECT_TRUE(CutPieces(BitImage{}, {}).empty());
}

TEST(GlyphCutting, JoinCutTrimRemove) {
    // "川"-like: three strokes one column apart, the middle one shorter.
    const BitImage image = Image({
        "#.#.#",
        "#.#.#",
        "#...#",
    });
    std::vector<PieceRect> pieces = CutPieces(image, {1, 2});
    ASSERT_EQ(pieces.size(), 3u);
    // The middle stroke's piece is trimmed to its two inked rows.
    EXPECT_EQ(pieces[1], (PieceRect{2, 0, 1, 2}));
    EXPECT_TRUE(JoinWithNext(pieces, 0));
    EXPECT_TRUE(JoinWithNext(pieces, 0));
    // Index 0 has no next piece once all three are one, so the join is refused.
    EXPECT_FALSE(JoinWithNext(pieces, 0));
    ASSERT_EQ(pieces.size(), 1u);
    // A joined piece is the bounding box of both.
    EXPECT_EQ(pieces[0], (PieceRect{0, 0, 5, 3}));

    // Cut between the first and second stroke; a cut at an edge is refused.
    EXPECT_FALSE(CutAtColumn(image, pieces, 0, 0));
    // Column 0 and column 5, one past the last, are edges; the cut must fall strictly inside the
    // piece.
    EXPECT_FALSE(CutAtColumn(image, pieces, 0, 5));
    EXPECT_TRUE(CutAtColumn(image, pieces, 0, 2));
    const std::vector<PieceRect> cut = {{0, 0, 1, 3}, {2, 0, 3, 3}};
    // Each half is trimmed, so the empty column 1 belongs to neither half.
    EXPECT_EQ(pieces, cut);

    RemovePiece(pieces, 0);
    // An index past the end is ignored.
    RemovePiece(pieces, 7);
    EXPECT_EQ(pieces, (std::vector<PieceRect>{{2, 0, 3, 3}}));
}

TEST(GlyphCutting, JoinedPairIsCutAndEachHalfTrimmed) {
    const BitImage image = Image({
        "###....",
        "..#####",
        "......#",
    });
    std::vector<PieceRect> pieces = CutPieces(image, {1, 2});
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_TRUE(CutAtColumn(image, pieces, 0, 4));
    // The left half holds rows 0 and 1 of columns 0 to 3, and the right half rows 1 and 2 of
    // columns 4 to 6; each is trimmed independently after the cut.
    EXPECT_EQ(pieces, (std::vector<PieceRect>{{0, 0, 4, 2}, {4, 1, 3, 2}}));
}

TEST(GlyphCutting, TrimShrinksOrRemoves) {
    const BitImage image = Image({
        ".....",
        "..#..",
        ".....",
    });
    std::vector<PieceRect> pieces = {{0, 0, 5, 3}, {3, 0, 2, 3}};
    TrimPiece(image, pieces, 0);
    EXPECT_EQ(pieces[0], (PieceRect{2, 1, 1, 1}));
    TrimPiece(image, pieces, 1);
    // A piece with no ink inside is removed rather than left empty.
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(GlyphCutting, ReadingOrderAndPieceAt) {
    std::vector<PieceRect> pieces = {{10, 20, 3, 5}, {0, 0, 3, 5}, {5, 22, 3, 5}, {8, 1, 3, 3}};
    SortReadingOrder(pieces);
    // Rows 20 to 24 and 22 to 26 overlap, so those two pieces share a line and go by x, even
    // though the one at y 22 is lower.
    const std::vector<PieceRect> expected = {{0, 0, 3, 5}, {8, 1, 3, 3}, {5, 22, 3, 5}, {10, 20, 3, 5}};
    EXPECT_EQ(pieces, expected);
    EXPECT_EQ(PieceAt(pieces, 9, 2), 1);
    // (4, 4) is past the first piece's right column, 2, so no piece holds it.
    EXPECT_EQ(PieceAt(pieces, 4, 4), -1);
}

TEST(GlyphCutting, LabelsFromTheTypedText) {
    const struct {
        const char* typed;
        std::vector<std::string> labels;
    } cases[] = {
        {"0123", {"0", "1", "2", "3"}},
        {"上下川", {"上", "下", "川"}},
        {"1 2 十二", {"1", "2", "十二"}},
        {"  ab\tc  ", {"ab", "c"}},
        {"金\xE3\x80\x80币值", {"金", "币值"}},
        {"12\r\n34", {"1", "2", "3", "4"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PieceLabels(c.typed), c.labels) << c.typed;
}

TEST(GlyphCutting, LabelCountProblems) {
    EXPECT_EQ(LabelCountProblem(3, 3), "");
    // Arguments are label count, then piece count; the message for differing counts names both
    // numbers.
    EXPECT_NE(LabelCountProblem(0, 3).find("字符"), std::string::npos);
    EXPECT_NE(LabelCountProblem(3, 0).find("没有切出字块"), std::string::npos);
    const std::string differ = LabelCountProblem(10, 9);
    EXPECT_NE(differ.find("10"), std::string::npos);
    EXPECT_NE(differ.find("9"), std::string::npos);
}

}  // namespace
