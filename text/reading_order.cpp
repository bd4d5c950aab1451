/*
 * Picks the matches Ocr reads and puts them in order. ReadLines turns each hit into a box with
 * Place and sorts the boxes best first with ChosenBefore. It keeps a box only when an Occupancy
 * bitmap of the boxes already kept shows none of its pixels taken. GroupLines then gathers the
 * kept boxes into lines by vertical overlap and sorts each line by x. The bitmap has the range's
 * size, and boxes are indexed straight into it.
 */
#include "text/reading_order.h"

#include <algorithm>

namespace {

// Low `bits` ones, so Mask(3) is 0b111; from 64 on it is all ones, because shifting a 64-bit 1 by
// 64 is undefined.
uint64_t Mask(int bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

// Boxes of the chosen matches, one bit a pixel.
class Occupancy {
public:
    Occupancy(int width, int height) : bits_(MakePackedBits(width, height)) {}

    // Looks at the box 64 columns at a time: the window from g.x + k, cut to the columns of the
    // box still left, must have no taken bit. A glyph 70 wide is checked as 64 columns, then 6.
    bool Free(const PlacedGlyph& g) const {
        for (int r = 0; r < g.height; ++r) {
            for (int k = 0; k < g.width; k += 64) {
                if (bits_.Window(g.y + r, g.x + k) & Mask(g.width - k)) return false;
            }
        }
        return true;
    }
    // Sets exactly the bits Free tests. A run starting at x lands in word x / 64, shifted up by x
    // % 64, and its top bits spill into the next word. With x = 70 and 64 columns, word 1 gets
    // mask << 6 and word 2 gets mask >> 58.
    void Take(const PlacedGlyph& g) {
        for (int r = 0; r < g.height; ++r) {
            uint64_t* row = bits_.Row(g.y + r);
            for (int k = 0; k < g.width; k += 64) {
                const int x = g.x + k;
                const uint64_t mask = Mask(g.width - k);
                const int shift = x & 63;
                row[x >> 6] |= mask << shift;
                if (shift != 0) row[(x >> 6) + 1] |= mask >> (64 - shift);
            }
        }
    }

private:
    PackedBits bits_;
};

}  // namespace

// The hit gives the glyph index, the corner and the agreeing-pixel count; width and height come
// from the packed glyph at that index.
PlacedGlyph Place(const GlyphHit& hit, std::span<const PackedGlyph> glyphs) {
    const PackedGlyph& g = glyphs[static_cast<size_t>(hit.glyph)];
    return PlacedGlyph{hit.glyph, hit.x, hit.y, g.width, g.height, hit.agree};
}

// A strict total order over distinct (glyph, x, y), so the sort, and with it which of two
// overlapping matches wins, does not depend on input order. Cross-multiplying in 64 bits compares
// agree/area exactly: 90 of 10×10 against 45 of 5×10 gives 4500 = 4500, an equal score, and the
// 10-wide glyph goes first.
bool ChosenBefore(const PlacedGlyph& a, const PlacedGlyph& b) {
    // Scores agree / area compared without division.
    const int64_t left = int64_t{a.agree} * (int64_t{b.width} * b.height);
    const int64_t right = int64_t{b.agree} * (int64_t{a.width} * a.height);
    if (left != right) return left > right;
    if (a.width != b.width) return a.width > b.width;
    if (a.height != b.height) return a.height > b.height;
    if (a.agree != b.agree) return a.agree > b.agree;
    if (a.glyph != b.glyph) return a.glyph < b.glyph;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}

// Boxes are taken top to bottom, then left to right, so lines are begun in order of their first
// box's top.
std::vector<std::vector<PlacedGlyph>> GroupLines(std::vector<PlacedGlyph> chosen) {
    std::sort(chosen.begin(), chosen.end(),
              [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    struct Line {
        int top = 0;
        int bottom = 0;  // exclusive
        std::vector<PlacedGlyph> glyphs;
    };
    std::vector<Line> lines;
    for (const PlacedGlyph& g : chosen) {
        Line* home = nullptr;
        for (Line& line : lines) {
            // The rows [g.y, g.y + height) and [top, bottom) share at least one row. A box on rows
            // 12 to 21 joins a line on rows 0 to 14 and stretches that line down to 22.
            if (g.y < line.bottom && line.top < g.y + g.height) {
                home = &line;
                break;
            }
        }
        if (home == nullptr) {
            lines.push_back(Line{g.y, g.y + g.height, {}});
            // The pointer is taken after push_back, so the vector's growth cannot leave it
            // dangling.
            home = &lines.back();
        }
        home->top = std::min(home->top, g.y);
        home->bottom = std::max(home->bottom, g.y + g.height);
        home->glyphs.push_back(g);
    }
    std::vector<std::vector<PlacedGlyph>> result;
    for (Line& line : lines) {
        // Boxes stacked at the same x in one line go upper first.
        std::sort(line.glyphs.begin(), line.glyphs.end(), [](const PlacedGlyph& a, const PlacedGlyph& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        result.push_back(std::move(line.glyphs));
    }
    return result;
}

std::vector<std::vector<PlacedGlyph>> ReadLines(std::span<const GlyphHit> hits,
                                                std::span<const PackedGlyph> glyphs, int width, int height) {
    std::vector<PlacedGlyph> placed;
    placed.reserve(hits.size());
    for (const GlyphHit& hit : hits) placed.push_back(Place(hit, glyphs));
    std::sort(placed.begin(), placed.end(), ChosenBefore);
    Occupancy taken(width, height);
    std::vector<PlacedGlyph> chosen;
    // The choice is greedy: a box sharing any pixel with an earlier, better box is dropped. A box
    // that only touches one edge to edge shares no pixel and is kept.
    for (const PlacedGlyph& g : placed) {
        if (!taken.Free(g)) continue;
        taken.Take(g);
        chosen.push_back(g);
    }
    return GroupLines(std::move(chosen));
}
