// Recognition and word search on a range of pixels, as the plug-in's text
// calls answer: the range is binarised by the colour format (binarise.h),
// the dictionary's glyphs are matched (glyph_scan.h: a glyph matches at a
// position when at least the similarity's share of its box agrees with the
// range, text where it has a bit and background where it has none), and
// - Ocr reads the best matches that do not overlap, line by line
//   (reading_order.h), lines joined by the format's separator;
// - OcrEx gives each glyph read with its top-left corner;
// - FindStr, FindStrEx and FindStrFast find texts as chains of matches
//   (word_search.h), matching only the glyphs the texts can use.
// Positions are in the view's coordinates. recognise_reference.h answers
// the same by trying every glyph at every position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"
#include "text/colour_format.h"
#include "text/glyph_dict.h"
#include "text/packed_bits.h"
#include "text/reading_order.h"
#include "text/word_search.h"

// A dictionary prepared for matching; make it once and search many times.
struct PreparedDict {
    std::vector<PackedGlyph> glyphs;
    std::vector<std::string> labels;
};
PreparedDict PrepareDict(const GlyphDict& dict);

// The glyphs Ocr reads, line by line, in view coordinates.
std::vector<std::vector<PlacedGlyph>> ReadText(const PixelView& view, const SearchRect& rect,
                                               const ColourFormat& format, const PreparedDict& dict,
                                               double similarity);

// The lines' labels, lines joined by the format's separator (directly when
// it has none).
std::string Ocr(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                const PreparedDict& dict, double similarity);

// "label$x$y|label$x$y…" in reading order; "" when nothing is read.
std::string OcrEx(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                  const PreparedDict& dict, double similarity);

// Every kept occurrence of the texts ("a|b|…"), in view coordinates.
std::vector<TextHit> FindTextHits(const PixelView& view, const SearchRect& rect, std::string_view texts,
                                  const ColourFormat& format, const PreparedDict& dict, double similarity);

// The first text of the list that occurs and where; index -1 and (-1, -1)
// when none does.
TextHit FindStr(const PixelView& view, const SearchRect& rect, std::string_view texts,
                const ColourFormat& format, const PreparedDict& dict, double similarity);
// The same answer as FindStr (both match only the texts' glyphs; the name
// is the plug-in's).
TextHit FindStrFast(const PixelView& view, const SearchRect& rect, std::string_view texts,
                    const ColourFormat& format, const PreparedDict& dict, double similarity);

// "index,x,y|index,x,y…" for every kept occurrence; "" when none.
std::string FindStrEx(const PixelView& view, const SearchRect& rect, std::string_view texts,
                      const ColourFormat& format, const PreparedDict& dict, double similarity);

// The result texts, shared with the reference.
std::string OcrText(const std::vector<std::vector<PlacedGlyph>>& lines,
                    const std::vector<std::string>& labels, const ColourFormat& format);
std::string OcrExText(const std::vector<std::vector<PlacedGlyph>>& lines,
                      const std::vector<std::string>& labels);
std::string TextHitsText(const std::vector<TextHit>& hits);
