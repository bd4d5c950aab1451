/*
 * Answers the text calls in the most direct way, for checking the engine against. AllHits tries
 * every glyph at every position pixel by pixel. Lines sorts the hits with Before, keeps each one
 * that overlaps no kept one, and groups the kept ones into lines; ReadText, Ocr and OcrEx turn
 * these into view coordinates and strings. AllTexts splits the text list and follows every chain
 * of hits with Completes and Follows. It keeps non-overlapping starts by the same order and sorts
 * them into reading order for FindStrEx and FindStr.
 */
#include "text/recognise_reference.h"

#include <algorithm>

#include "text/binarise.h"

namespace reference {
namespace {

// A match: the glyph index, its top-left corner in the binarised image, the glyph's size, and its
// count of agreeing pixels.
struct Hit {
    int glyph = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int agree = 0;
};

// Hits come glyph by glyph in dictionary order, then by row and column; Lines sorts them
// afterwards anyway.
std::vector<Hit> AllHits(const BitImage& image, const GlyphDict& dict, double similarity) {
    std::vector<Hit> hits;
    for (size_t i = 0; i < dict.glyphs.size(); ++i) {
        const BitImage& g = dict.glyphs[i].bits;
        // A glyph with no pixels never matches; its area would be zero.
        if (g.width < 1 || g.height < 1) continue;
        const int area = g.width * g.height;
        // The fewest agreeing pixels out of `area` that a match needs.
        const int64_t required = RequiredMatches(similarity, area);
        // Only positions where the whole glyph box lies inside the image are tried: a 10-row glyph
        // in a 30-row image has y from 0 to 20.
        for (int y = 0; y + g.height <= image.height; ++y) {
            for (int x = 0; x + g.width <= image.width; ++x) {
                // Pixel by pixel, stopping once too many disagree.
                int misses = 0;
                // The check runs per row: once misses pass area - required, the rest of the box is
                // skipped because the hit is already lost. With area 100 and 90 required, scanning
                // stops after the row in which misses reach 11.
                for (int gy = 0; gy < g.height && area - misses >= required; ++gy) {
                    for (int gx = 0; gx < g.width; ++gx)
                        misses += BitAt(g, gx, gy) != BitAt(image, x + gx, y + gy);
                }
                // A kept hit was scanned in full, so its agree count is exact.
                if (area - misses >= required) {
                    hits.push_back(Hit{static_cast<int>(i), x, y, g.width, g.height, area - misses});
                }
            }
        }
    }
    return hits;
}

// Higher score first, then wider, taller, more agreeing pixels, earlier in
// the dictionary, upper, more left.
bool Before(const Hit& a, const Hit& b) {
    // Compares agree/area across hits without division. The first factor is 64-bit, so both
    // products are formed in 64 bits.
    const int64_t left = int64_t{a.agree} * b.w * b.h;
    const int64_t right = int64_t{b.agree} * a.w * a.h;
    if (left != right) return left > right;
    if (a.w != b.w) return a.w > b.w;
    if (a.h != b.h) return a.h > b.h;
    if (a.agree != b.agree) return a.agree > b.agree;
    if (a.glyph != b.glyph) return a.glyph < b.glyph;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}

// Boxes are half open: a box ending at x = 5 and one starting at x = 5 do not overlap.
bool Overlap(const Hit& a, const Hit& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<std::vector<Hit>> Lines(const BitImage& image, const GlyphDict& dict, double similarity) {
    std::vector<Hit> hits = AllHits(image, dict, similarity);
    std::sort(hits.begin(), hits.end(), Before);
    std::vector<Hit> chosen;
    // Each hit is tested against every kept one, so a hit is dropped when it overlaps any better
    // hit already kept.
    for (const Hit& h : hits) {
        bool free = true;
        for (const Hit& c : chosen) free = free && !Overlap(h, c);
        if (free) chosen.push_back(h);
    }
    // Sorted top to bottom, then left to right, so each line is begun by its uppermost box.
    std::sort(chosen.begin(), chosen.end(),
              [](const Hit& a, const Hit& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<int> tops, bottoms;
    std::vector<std::vector<Hit>> lines;
    for (const Hit& h : chosen) {
        size_t line = 0;
        while (line < lines.size() && !(h.y < bottoms[line] && tops[line] < h.y + h.h)) ++line;
        if (line == lines.size()) {
            lines.emplace_back();
            tops.push_back(h.y);
            bottoms.push_back(h.y + h.h);
        }
        // Joining widens the line's rows, so a later hit may join through rows that only this hit
        // brought in.
        tops[line] = std::min(tops[line], h.y);
        bottoms[line] = std::max(bottoms[line], h.y + h.h);
        lines[line].push_back(h);
    }
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(),
                  [](const Hit& a, const Hit& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    }
    return lines;
}

bool Follows(const BitImage& image, const Hit& a, const Hit& b) {
    // b must start at or after a's right edge and at most half the taller height past it: heights
    // 9 and 7 allow a gap of 4.
    const int gap = b.x - (a.x + a.w);
    if (gap < 0 || gap > std::max(a.h, b.h) / 2) return false;
    // The two boxes must share at least one row.
    if (b.y >= a.y + a.h || a.y >= b.y + b.h) return false;
    // The gap columns, over the rows of both boxes together, must be all background; a gap of 0
    // leaves nothing to test.
    for (int y = std::min(a.y, b.y); y < std::max(a.y + a.h, b.y + b.h); ++y) {
        for (int x = a.x + a.w; x < b.x; ++x) {
            if (BitAt(image, x, y)) return false;
        }
    }
    return true;
}

// Whether the text from `offset` on can be spelled by a chain of hits starting right after `from`.
// Every hit that spells the next piece and Follows is tried, and the search backtracks when a
// branch fails. Each step moves right, since Follows needs b.x ≥ a.x + a.w and widths are
// positive, so the recursion ends.
bool Completes(const BitImage& image, const std::vector<Hit>& hits, const GlyphDict& dict,
               const std::string& text, const Hit& from, size_t offset) {
    if (offset == text.size()) return true;
    for (const Hit& next : hits) {
        const std::string& label = dict.glyphs[static_cast<size_t>(next.glyph)].label;
        // compare takes at most label.size() characters from offset, so a label longer than the
        // rest of the text never matches.
        if (text.compare(offset, label.size(), label) == 0 && Follows(image, from, next) &&
            Completes(image, hits, dict, text, next, offset + label.size())) {
            return true;
        }
    }
    return false;
}

struct TextFound {
    int index;
    int x;
    int y;
};

// Found positions are in view coordinates; the index is the text's place in the list, empty parts
// counted.
std::vector<TextFound> AllTexts(const PixelView& view, const SearchRect& rect, std::string_view texts,
                                const ColourFormat& format, const GlyphDict& dict, double similarity) {
    const BitImage image = Binarise(view, rect, format);
    const SearchRect clipped = ClipToView(view, rect);
    const std::vector<Hit> hits = AllHits(image, dict, similarity);
    std::vector<std::string> parts;
    // Splits on every bar: "a||b" gives "a", "" and "b"; a list with no bar is one part.
    for (size_t start = 0;;) {
        const size_t bar = texts.find('|', start);
        parts.emplace_back(
            texts.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::vector<TextFound> found;
    for (size_t t = 0; t < parts.size(); ++t) {
        const std::string& text = parts[t];
        // An empty text never matches but keeps its index.
        if (text.empty()) continue;
        std::vector<Hit> starts;
        for (const Hit& h : hits) {
            const std::string& label = dict.glyphs[static_cast<size_t>(h.glyph)].label;
            // A start must spell a non-empty first piece, and the chain must then finish the text.
            if (!label.empty() && text.compare(0, label.size(), label) == 0 &&
                Completes(image, hits, dict, text, h, label.size())) {
                starts.push_back(h);
            }
        }
        // Overlapping starts of one text are thinned the same way as in Lines; starts of different
        // texts are not compared.
        std::sort(starts.begin(), starts.end(), Before);
        std::vector<Hit> kept;
        for (const Hit& s : starts) {
            bool free = true;
            for (const Hit& k : kept) free = free && !Overlap(s, k);
            if (free) kept.push_back(s);
        }
        for (const Hit& k : kept)
            found.push_back(TextFound{static_cast<int>(t), k.x + clipped.left, k.y + clipped.top});
    }
    // Reading order by top edge, then left edge, then list index for texts starting at the same
    // corner.
    std::sort(found.begin(), found.end(), [](const TextFound& a, const TextFound& b) {
        if (a.y != b.y) return a.y < b.y;
        if (a.x != b.x) return a.x < b.x;
        return a.index < b.index;
    });
    return found;
}

}  // namespace

std::vector<std::vector<ReadGlyph>> ReadText(const PixelView& view, const SearchRect& rect,
                                             const ColourFormat& format, const GlyphDict& dict,
                                             double similarity) {
    const SearchRect clipped = ClipToView(view, rect);
    std::vector<std::vector<ReadGlyph>> result;
    for (const auto& line : Lines(Binarise(view, rect, format), dict, similarity)) {
        auto& out = result.emplace_back();
        // Hits count from the clipped range's corner, so adding it gives view coordinates.
        for (const Hit& h : line) out.push_back(ReadGlyph{h.glyph, h.x + clipped.left, h.y + clipped.top});
    }
    return result;
}

std::string Ocr(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                const GlyphDict& dict, double similarity) {
    std::string text;
    const auto lines = ReadText(view, rect, format, dict, similarity);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Separator only between lines; none at all when the format has none.
        if (i > 0 && format.separator) text += *format.separator;
        for (const ReadGlyph& g : lines[i]) text += dict.glyphs[static_cast<size_t>(g.glyph)].label;
    }
    return text;
}

std::string OcrEx(const PixelView& view, const SearchRect& rect, const ColourFormat& format,
                  const GlyphDict& dict, double similarity) {
    std::string text;
    for (const auto& line : ReadText(view, rect, format, dict, similarity)) {
        for (const ReadGlyph& g : line) {
            if (!text.empty()) text += "|";
            text += dict.glyphs[static_cast<size_t>(g.glyph)].label + "$" + std::to_string(g.x) + "$" +
                    std::to_string(g.y);
        }
    }
    return text;
}

std::string FindStrEx(const PixelView& view, const SearchRect& rect, std::string_view texts,
                      const ColourFormat& format, const GlyphDict& dict, double similarity) {
    std::string text;
    for (const TextFound& f : AllTexts(view, rect, texts, format, dict, similarity)) {
        if (!text.empty()) text += "|";
        text += std::to_string(f.index) + "," + std::to_string(f.x) + "," + std::to_string(f.y);
    }
    return text;
}

Found FindStr(const PixelView& view, const SearchRect& rect, std::string_view texts,
              const ColourFormat& format, const GlyphDict& dict, double similarity) {
    Found first;
    for (const TextFound& f : AllTexts(view, rect, texts, format, dict, similarity)) {
        // The list is in reading order and only a strictly lower index replaces the current
        // choice, so this is the first occurrence of the lowest-indexed text. With nothing found,
        // all three stay -1.
        if (first.index < 0 || f.index < first.index) first = Found{f.index, f.x, f.y};
    }
    return first;
}

}  // namespace reference
