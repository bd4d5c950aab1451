// What the author works on, as a value: a multi-point colour scheme (a row
// of the table on "多点找色") or a picture scheme (the page "找图"), with
// the range, what is looked for, the similarity and the direction.
//
// The pages are the only code that turns their controls into these values
// and values back into their controls; the library, the analyses, learning,
// the auto-scheme, the templates and the code reader take and give values.
// The texts are kept as the author typed them, because the line of code
// writes them as they are ("0.90" stays "0.90"); what a search needs of them
// is read from the value (SchemeTestArgs and the like), never from a box.
//
// A new kind of scheme is a new struct beside these two, an alternative of
// Scheme and a case in the visitors that must know every kind (the compiler
// names each one that does not).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A picked pixel, relative to the target window's outer corner (or to the
// screen's corner when no window is chosen).
struct ColourPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const ColourPoint&) const = default;
};

// A search rectangle; its text form is "left,top,right,bottom".
struct SearchRange {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The similarity and direction a new scheme starts with where nothing else
// gives them (the boxes' own first texts).
inline constexpr char kDefaultSimilarity[] = "0.9";
inline constexpr char kDefaultDirection[] = "0";

// A multi-point colour scheme: one row of the scheme table. Its serial (the
// grid's column 0) is its position in the table, not part of the value.
struct ColourScheme {
    std::string rangeText;   // column "范围": text form of the range, or empty
    std::string colourList;  // column "颜色值": "C0,dx1|dy1|C1,..." (RRGGBB[-DRDGDB]), or empty
    // Origin of this row's offsets: where its first point was picked. Kept
    // per row so that points added to an older row after a newer one was
    // started are still measured from their own scheme's first point.
    ColourPoint firstPoint;
    // The similarity and direction the row was made, loaded, pasted or
    // learned with, as typed; the page's boxes show the current row's.
    std::string similarity = kDefaultSimilarity;
    std::string direction = kDefaultDirection;

    bool operator==(const ColourScheme&) const = default;
};

// A picture scheme: what the page "找图" searches for.
struct PictureScheme {
    std::array<std::string, 4> rangeEdits;  // left, top, right, bottom as typed
    // The pictures' names without ".bmp"; the page holds one.
    std::vector<std::string> pictures;
    std::string delta;  // colour offset, "RRGGBB"
    std::string similarity = kDefaultSimilarity;
    std::string direction = kDefaultDirection;

    bool operator==(const PictureScheme&) const = default;
};

// A text scheme: what the window "字库" reads (Ocr) or finds (FindStr) and
// with which glyphs. The dictionary's lines stay in their file, which the
// scheme names; they are never copied into the scheme or changed by it.
struct TextScheme {
    std::string rangeText;     // "left,top,right,bottom"
    std::string colourFormat;  // as the plug-in's text calls take it
    std::string findText;      // FindStr's texts ("a|b"); empty: Ocr
    std::string similarity = kDefaultSimilarity;
    std::string dictFile;  // the dictionary file's path

    bool operator==(const TextScheme&) const = default;
};

// Any scheme the author works on.
using Scheme = std::variant<ColourScheme, PictureScheme, TextScheme>;

// One lambda a kind, for std::visit on a Scheme:
//   std::visit(Overloaded{[](const ColourScheme&) {…}, [](const PictureScheme&) {…}}, scheme);
template <class... Kinds>
struct Overloaded : Kinds... {
    using Kinds::operator()...;
};
// Spelled out for the compilers that do not yet deduce it for aggregates
// (clang before 17, which builds the fuzzers).
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

// ---- Text forms ---------------------------------------------------------------

// The parts of `text` between the separators, empty parts dropped, in order;
// their count is the vector's size. An empty separator means ",".
std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view separator);

// "left,top,right,bottom" in decimal, no spaces.
std::string RangeToText(const SearchRange& range);

// The four numbers of a range text, or nothing when it does not split at ","
// into at least four non-empty parts (a fifth and further parts are ignored).
std::optional<std::array<std::string, 4>> SplitRangeText(std::string_view rangeText);

// The texts of the four range edits for a range.
std::array<std::string, 4> RangeEditTexts(const SearchRange& range);

// The four range edits joined by ",": a picture scheme's range as one text
// (标签_找图范围, the library's column, the text 按钮_范围 copies).
std::string JoinRangeEdits(std::string_view leftX, std::string_view leftY, std::string_view rightX,
                           std::string_view rightY);
std::string JoinRangeEdits(const std::array<std::string, 4>& edits);

// The four range edits of a joined range text, the inverse of
// JoinRangeEdits: split at the first three commas, missing parts empty (the
// fourth keeps any further commas).
std::array<std::string, 4> RangeEditsOfText(std::string_view rangeText);

// ---- Picture schemes ----------------------------------------------------------

// The name the page's name box shows: the first picture's, or empty.
std::string FirstPictureName(const PictureScheme& scheme);
