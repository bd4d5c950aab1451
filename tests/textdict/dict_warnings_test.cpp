/*
 * Tests FindGlyphWarnings, which gives each glyph the index of another glyph with equal bits under
 * a different label, the index of one at least as similar as the given similarity, and a flag for
 * glyphs over eleven rows, or −1 and false. GlyphWarningText turns a warning into its message. The
 * last test also checks Agreement, the score the look-alike check compares with the similarity.
 */
#include "textdict/dict_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a glyph from rows where '#' is ink; every row is taken to be as wide as the first.
Glyph Make(std::string label, const std::vector<std::string>& rows) {
    Glyph glyph;
    glyph.label = std::move(label);
    glyph.bits.height = static_cast<int>(rows.size());
    glyph.bits.width = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row) glyph.bits.bits.push_back(c == '#' ? 1 : 0);
    return glyph;
}

const std::vector<std::string> kZero = {"###", "#.#", "#.#", "#.#", "###"};
const std::vector<std::string> kEight = {"###", "#.#", "###", "#.#", "###"};
const std::vector<std::string> kOne = {".#.", "##.", ".#.", ".#.", "###"};

TEST(DictWarnings, SameBitsUnderAnotherLabel) {
    // Equal bits under one label, the two 1s, give no sameAs, while 0 and O point at each other.
    const std::vector<Glyph> glyphs = {Make("0", kZero), Make("O", kZero), Make("1", kOne), Make("1", kOne)};
    const auto warnings = FindGlyphWarnings(glyphs, 1.0);
    EXPECT_EQ(warnings[0].sameAs, 1);
    EXPECT_EQ(warnings[1].sameAs, 0);
    EXPECT_EQ(warnings[2].sameAs, -1);  // the same label twice is no conflict
    EXPECT_EQ(GlyphWarningText(warnings[0], glyphs), "与“O”点阵相同");
    EXPECT_EQ(GlyphWarningText(warnings[2], glyphs), "");
}

TEST(DictWarnings, LookAlikesDependOnTheSimilarity) {
    // 0 and 8 differ in one pixel of 15.
    const std::vector<Glyph> glyphs = {Make("0", kZero), Make("8", kEight), Make("1", kOne)};
    const struct {
        double similarity;
        int zeroLooksLike;
    } cases[] = {{1.0, -1}, {0.95, -1}, {0.93, 1}, {0.8, 1}};
    for (const auto& c : cases) {
        const auto warnings = FindGlyphWarnings(glyphs, c.similarity);
        EXPECT_EQ(warnings[0].lookAlike, c.zeroLooksLike) << c.similarity;
        EXPECT_EQ(warnings[2].lookAlike, -1) << c.similarity;
    }
    EXPECT_EQ(GlyphWarningText(FindGlyphWarnings(glyphs, 0.9)[0], glyphs), "与“8”相似，可能认错");
}

TEST(DictWarnings, TallerThanElevenRows) {
    std::vector<std::string> tall(12, "#");
    std::vector<std::string> eleven(11, "#.#");
    const std::vector<Glyph> glyphs = {Make("|", tall), Make("H", eleven)};
    const auto warnings = FindGlyphWarnings(glyphs, 1.0);
    EXPECT_TRUE(warnings[0].tall);
    EXPECT_FALSE(warnings[1].tall);
    // Twelve rows are flagged and eleven are not, so the limit is inclusive of 11.
    EXPECT_EQ(GlyphWarningText(warnings[0], glyphs), "高于11行，大漠可能读法不同");
}

TEST(DictWarnings, AgreementCountsTheSurroundingsAsBackground) {
    const Glyph dot = Make(".", {"#"});
    const Glyph bar = Make("-", {"##"});
    // The first image's pixels are compared with the second's at the offset; a pixel falling off
    // the second counts as background. Bar on dot gives 1 of 2; dot at offset 1 hits the bar's
    // second pixel; at offset 2 it hits background.
    EXPECT_DOUBLE_EQ(Agreement(bar.bits, dot.bits, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(Agreement(dot.bits, bar.bits, 1, 0), 1.0);
    EXPECT_DOUBLE_EQ(Agreement(dot.bits, bar.bits, 2, 0), 0.0);
}

}  // namespace
