// The text calls written as plainly as possible: every pixel binarised by
// itself, every glyph tried at every position pixel by pixel, the choice
// and the lines by comparing every pair, texts by trying every chain. The
// engine (recognise.h) must answer exactly as these do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"
#include "text/colour_format.h"
#include "text/glyph_dict.h"

namespace reference {

struct ReadGlyph {
    int glyph = 0;
    int x = 0;
    int y = 0;
};

std::vector<std::vector<ReadGlyph>> ReadText(const PixelView& view, const SearchRect& rect,
                                             const ColourFormat& format, const GlyphDict& dict,
                                             double similarity);
std::string Ocr(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                const GlyphDict& dict, double similarity);
std::string OcrEx(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                  const GlyphDict& dict, double similarity);
// "index,x,y|…" as FindStrEx; FindStr's answer is its first entry of the
// lowest index.
std::string FindStrEx(const PixelView& view, const SearchRect& rect, std::string_view texts,
                      const ColourFormat& format, const GlyphDict& dict, double similarity);
// index, x, y as FindStr.
struct Found {
    int index = -1;
    int x = -1;
    int y = -1;
};
Found FindStr(const PixelView& view, const SearchRect& rect, std::string_view texts,
              const ColourFormat& format, const GlyphDict& dict, double similarity);

}  // namespace reference
