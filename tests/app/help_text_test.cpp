/*
 * Checks the fixed help text: split on CR LF pairs it gives seventeen lines with a set first,
 * fifteenth and last line, an exact pattern of two-space indents and no stray line breaks, and it
 * is the caption of the help window's single read-only multi-line box at 0,0 sized 344 by 264.
 */
#include "app/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits only at CR LF pairs, so a lone CR or LF stays inside a line for the later checks to
// catch; "a\r\nb" gives {"a","b"}, while "a\r\n" gives {"a",""}, so a trailing break shows up as
// an extra empty line.
std::vector<std::string> SplitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each search starts two characters past the previous pair.
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
        lines.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace

TEST(HelpText, HasSeventeenCrLfLinesWithTheFifteenthEmpty) {
    std::vector<std::string> lines = SplitCrLf(kHelpText);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "使用须知:");
    EXPECT_EQ(lines[14], "");
    EXPECT_EQ(lines[16], "  双击标签图色,鼠标,键盘可以打开图色设置界面");
    // No bare CR or LF anywhere, and no break after the last line.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
    // With seventeen lines there are at least sixteen pairs, so back() always has a character to
    // read here.
    EXPECT_NE(kHelpText.back(), '\n');
}

TEST(HelpText, IndentedLinesBeginWithExactlyTwoSpaces) {
    // One flag per line, in order; the fifteenth line is the empty one and counts as not indented.
    const std::vector<bool> indented = {false, false, false, true, true, true,  true,  false, true,
                                        true,  true,  false, true, true, false, false, true};
    std::vector<std::string> lines = SplitCrLf(kHelpText);
    ASSERT_EQ(lines.size(), indented.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (indented[i]) {
            EXPECT_EQ(line.rfind("  ", 0), 0u) << "line " << i + 1;
            // at(2) throws instead of reading past the end if an indented line held only the two
            // spaces; a third space would mean deeper indentation.
            EXPECT_NE(line.at(2), ' ') << "line " << i + 1;
        } else {
            // An unindented line may be empty, as the fifteenth is.
            EXPECT_TRUE(line.empty() || line[0] != ' ') << "line " << i + 1;
        }
    }
}

TEST(HelpText, IsTheContentOfTheWindowsOneTextBox) {
    ControlTable table = HelpWindowControls();
    ASSERT_EQ(table.size(), 1u);
    const ControlRow& box = table[0];
    EXPECT_EQ(box.name, kHelpTextBox);
    EXPECT_EQ(box.kind, ControlKind::MultiEdit);
    EXPECT_TRUE(box.flags & kReadOnly);
    EXPECT_EQ(box.caption, kHelpText);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.width, 344);
    EXPECT_EQ(box.height, 264);
}
