// The texts of the window "字库" that are not controls: the range as typed,
// and the component's answers (OcrEx's list, FindStr's texts) read back.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"
#include "text/glyph_dict.h"
#include "textdict/glyph_cutting.h"

// "left,top,right,bottom", as the range boxes of the pages write a range.
std::string RangeText(const SearchRect& rect);
// A range typed as four integers joined by commas (blanks allowed), right
// not left of left and bottom not above top; nothing otherwise.
std::optional<SearchRect> ReadRangeText(std::string_view text);
// The message for a range ReadRangeText refused, naming the text.
std::string RangeProblem(std::string_view text);

// One glyph of OcrEx's answer "字符$x$y|…".
struct OcrExGlyph {
    std::string label;
    int x = 0;
    int y = 0;
    friend bool operator==(const OcrExGlyph&, const OcrExGlyph&) = default;
};
// The glyphs of OcrEx's answer; parts that are not label$x$y are left out.
std::vector<OcrExGlyph> ParseOcrEx(std::string_view answer);

// FindStr's texts "text1|text2", in order (empty ones kept, so an index
// still names its text).
std::vector<std::string> SplitFindTexts(std::string_view texts);

// The first UTF-8 character of a text.
std::string FirstCharacter(std::string_view text);

// The box of `text` found with its top-left at (x, y): the dictionary's
// glyphs that spell it one after another (the longest label first at each
// step), side by side; a glyph the dictionary lacks adds nothing.
PieceRect FoundTextBox(std::span<const Glyph> glyphs, std::string_view text, int x, int y);
