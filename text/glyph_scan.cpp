/*
 * Finds every position where a dictionary glyph matches a packed binary range within the
 * mismatches the similarity allows. ScanGlyphs groups the usable glyphs by size, recording each
 * one's set-pixel count and the fewest set pixels any member has in its top k rows. It then builds
 * a PixelSums table and runs ScanGroups, compiled once for POPCNT and once plainly and chosen at
 * run time. ScanGroups prunes rows and boxes whose text-pixel counts rule out every glyph of the
 * size, and it skips columns with no text in a band of top rows. It compares the remaining
 * candidates with Mismatches, which stops once the limit is passed.
 */
#include "text/glyph_scan.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

namespace {

// Text pixels above and left of every pixel: sums[(y) * (width + 1) + x]
// counts the pixels of rows < y and columns < x.
class PixelSums {
public:
    // The table has (height + 1) × (width + 1) entries. Row 0 and column 0 stay zero so that Box
    // and Rows need no edge cases. Each entry is the one above plus the running count of the
    // current row.
    explicit PixelSums(const PackedBits& image) : stride_(image.width + 1) {
        sums_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(image.height + 1), 0);
        for (int y = 0; y < image.height; ++y) {
            const int32_t* above = &sums_[static_cast<size_t>(y) * stride_];
            int32_t* here = &sums_[static_cast<size_t>(y + 1) * stride_];
            const uint64_t* row = image.Row(y);
            int32_t running = 0;
            for (int x = 0; x < image.width; ++x) {
                // Column x is bit x % 64 of word x / 64.
                running += static_cast<int32_t>(row[x >> 6] >> (x & 63) & 1);
                here[x + 1] = above[x + 1] + running;
            }
        }
    }
    // Inclusion–exclusion: the sum to the bottom-right corner, minus the strips left and above,
    // plus the top-left block counted twice. For example, a 2 × 2 box at (1, 1) reads entries (3,
    // 3), (1, 3), (3, 1) and (1, 1).
    int Box(int x, int y, int w, int h) const {
        const int32_t* top = &sums_[static_cast<size_t>(y) * stride_];
        const int32_t* bottom = &sums_[static_cast<size_t>(y + h) * stride_];
        return bottom[x + w] - bottom[x] - top[x + w] + top[x];
    }
    // Uses the last column, which counts every column, giving the text pixels of rows y to y + h −
    // 1 across the whole width.
    int Rows(int y, int h) const {
        return sums_[static_cast<size_t>(y + h) * stride_ + stride_ - 1] -
               sums_[static_cast<size_t>(y) * stride_ + stride_ - 1];
    }

private:
    int stride_;
    std::vector<int32_t> sums_;
};

// The glyphs of one size, by their number of set pixels.
struct SizeGroup {
    int width = 0;
    int height = 0;
    // Sorted by ScanGroups before use, so a count range can be found by binary search.
    std::vector<std::pair<int, int>> byCount;  // (set pixels, glyph index)
    // fewestAbove[k]: the fewest set pixels a glyph of the group has in its
    // top k rows.
    std::vector<int> fewestAbove;
};

// The first set pixel at or after x in the row of words, or `end`.
int NextSet(const std::vector<uint64_t>& band, int x, int end) {
    int word = x >> 6;
    // Bits below x in the first word are masked off. The band's bits at and beyond the image width
    // are zero, so reaching past the last word means there is no text.
    uint64_t bits = band[static_cast<size_t>(word)] & (~uint64_t{0} << (x & 63));
    const int words = static_cast<int>(band.size());
    while (bits == 0) {
        if (++word >= words) return end;
        bits = band[static_cast<size_t>(word)];
    }
    const int found = word * 64 + std::countr_zero(bits);
    return found < end ? found : end;
}

// The scan's inner loops count bits. Compiled for the processor's POPCNT
// instruction where it has one (picked at run time, like the search
// engine's vector kernels: the base target of the builds has no POPCNT, and
// the library's bit count is a function call), else plainly.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define TEXT_SCAN_POPCNT 1
#define TEXT_TARGET_POPCNT __attribute__((target("popcnt")))
#define TEXT_ALWAYS_INLINE inline __attribute__((always_inline))
// With the popcnt target in effect, the builtin becomes the instruction. Elsewhere it stays a
// call.
inline __attribute__((always_inline)) int Bits(uint64_t word) { return __builtin_popcountll(word); }
#else
#define TEXT_TARGET_POPCNT
#define TEXT_ALWAYS_INLINE inline
inline int Bits(uint64_t word) { return std::popcount(word); }
#endif

// CountMismatches (packed_bits.h), here so that it is compiled into both
// forms of the scan.
TEXT_ALWAYS_INLINE int Mismatches(const PackedBits& image, const PackedGlyph& glyph, int x, int y,
                                  int limit) {
    int misses = 0;
    if (glyph.wordsPerRow == 1) {
        // The mask keeps the glyph's width of image pixels, so columns right of the box do not
        // count. The XOR with the glyph row sets one bit per disagreeing pixel. The result is
        // exact only when it is at most `limit`; past that, it is returned as soon as the row is
        // done.
        const uint64_t mask = glyph.width == 64 ? ~uint64_t{0} : (uint64_t{1} << glyph.width) - 1;
        for (int r = 0; r < glyph.height; ++r) {
            misses += Bits((image.Window(y + r, x) & mask) ^ glyph.rows[static_cast<size_t>(r)]);
            if (misses > limit) return misses;
        }
        return misses;
    }
    for (int r = 0; r < glyph.height; ++r) {
        const uint64_t* rows = glyph.rows.data() + static_cast<size_t>(r) * glyph.wordsPerRow;
        for (int k = 0; k < glyph.wordsPerRow; ++k) {
            const int left = glyph.width - 64 * k;
            const uint64_t mask = left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
            misses += Bits((image.Window(y + r, x + 64 * k) & mask) ^ rows[k]);
        }
        if (misses > limit) return misses;
    }
    return misses;
}

using Groups = std::map<std::pair<int, int>, SizeGroup>;

// Every group's matches; false when kMaxGlyphHits stopped it.
TEXT_ALWAYS_INLINE void ScanGroups(const PackedBits& image, std::span<const PackedGlyph> glyphs,
                                   Groups& groups, const PixelSums& sums, double similarity,
                                   std::vector<GlyphHit>& hits) {
    std::vector<uint64_t> band(static_cast<size_t>(image.wordsPerRow));
    for (auto& [size, group] : groups) {
        std::sort(group.byCount.begin(), group.byCount.end());
        const int w = group.width, h = group.height, area = w * h;
        // When more pixels must agree than the box has, no glyph of this size can match.
        const int required = RequiredAgreement(similarity, area);
        if (required > area) continue;
        const int allowed = area - required;
        // Each mismatch changes a box's text count by at most one, so a box with count c can only
        // match a glyph with s set pixels when |c − s| ≤ allowed. For example, s = 20 and allowed
        // = 3 accept counts 17 to 23. low and high bound this for the whole group.
        const int low = std::max(0, group.byCount.front().first - allowed);
        const int high = group.byCount.back().first + allowed;
        // A box whose top `bandRows` rows hold no text pixel disagrees with
        // every glyph of the size in more pixels than allowed: such
        // positions are passed over, 64 at a time.
        int bandRows = 1;
        while (bandRows <= h && group.fewestAbove[static_cast<size_t>(bandRows)] <= allowed) ++bandRows;
        // bandRows ends as the smallest k whose top k rows hold more than `allowed` set pixels in
        // every glyph of the group, or h + 1 when there is none. Only a k within the box makes
        // skipping valid.
        const bool skipEmpty = bandRows <= h;
        for (int y = 0; y + h <= image.height; ++y) {
            // Every box on this row of positions holds at most the band's text pixels, so fewer
            // than `low` means none can match.
            if (sums.Rows(y, h) < low) continue;
            if (skipEmpty) {
                // The band is the OR of the top bandRows rows. A set column means some text pixel
                // in those rows, and a box at x reaches it only if the column lies in x to x + w −
                // 1.
                std::copy(image.Row(y), image.Row(y) + image.wordsPerRow, band.begin());
                for (int r = 1; r < bandRows; ++r) {
                    const uint64_t* row = image.Row(y + r);
                    for (int k = 0; k < image.wordsPerRow; ++k) band[static_cast<size_t>(k)] |= row[k];
                }
            }
            const int lastX = image.width - w;
            int x = 0;
            while (x <= lastX) {
                int stop = lastX;
                if (skipEmpty) {
                    const int next = NextSet(band, x, image.width);
                    // No text is left in the band from x on, so no later box on this row can
                    // match.
                    if (next >= image.width) break;
                    // Boxes from next − w + 1 to next contain the set column. For example, w = 8
                    // and next = 20 try x = 13 to 20, and the next search starts at 21.
                    x = std::max(x, next - w + 1);
                    stop = std::min(lastX, next);
                }
                for (; x <= stop; ++x) {
                    const int count = sums.Box(x, y, w, h);
                    if (count < low || count > high) continue;
                    // Pairing with −1, which is below every index, finds the first glyph whose
                    // count is at least count − allowed, ties included. The inner loop then stops
                    // past count + allowed.
                    auto it = std::lower_bound(group.byCount.begin(), group.byCount.end(),
                                               std::pair<int, int>(count - allowed, -1));
                    for (; it != group.byCount.end() && it->first <= count + allowed; ++it) {
                        const int misses =
                            Mismatches(image, glyphs[static_cast<size_t>(it->second)], x, y, allowed);
                        if (misses > allowed) continue;
                        // Reaching the cap ends the whole scan, returning the hits collected so
                        // far.
                        if (hits.size() >= kMaxGlyphHits) return;
                        hits.push_back(GlyphHit{it->second, x, y, area - misses});
                    }
                }
            }
        }
    }
}

// The target attribute lets the always-inline ScanGroups, Mismatches and Bits be compiled into
// this function with POPCNT. ScanGroupsPlain gets the same code for the base target.
TEXT_TARGET_POPCNT void ScanGroupsPopcnt(const PackedBits& image, std::span<const PackedGlyph> glyphs,
                                         Groups& groups, const PixelSums& sums, double similarity,
                                         std::vector<GlyphHit>& hits) {
    ScanGroups(image, glyphs, groups, sums, similarity, hits);
}

void ScanGroupsPlain(const PackedBits& image, std::span<const PackedGlyph> glyphs, Groups& groups,
                     const PixelSums& sums, double similarity, std::vector<GlyphHit>& hits) {
    ScanGroups(image, glyphs, groups, sums, similarity, hits);
}

bool HasPopcnt() {
#ifdef TEXT_SCAN_POPCNT
    // Initialises the processor feature data that __builtin_cpu_supports reads. POPCNT is used
    // only when SearchVectorsEnabled also allows it.
    __builtin_cpu_init();
    return SearchVectorsEnabled() && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

}  // namespace

int RequiredAgreement(double similarity, int area) {
    // The value from RequiredMatches is truncated to int.
    return static_cast<int>(RequiredMatches(similarity, area));
}

std::vector<GlyphHit> ScanGlyphs(const PackedBits& image, std::span<const PackedGlyph> glyphs,
                                 std::span<const bool> use, double similarity) {
    std::vector<GlyphHit> hits;
    if (image.width == 0 || image.height == 0) return hits;
    Groups groups;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const PackedGlyph& g = glyphs[i];
        // A glyph is skipped when `use`, indexed like `glyphs`, is non-empty and does not mark it,
        // when it has no size, or when it is larger than the image.
        if ((!use.empty() && !use[i]) || g.width < 1 || g.height < 1 || g.width > image.width ||
            g.height > image.height) {
            continue;
        }
        SizeGroup& group = groups[{g.height, g.width}];
        group.width = g.width;
        group.height = g.height;
        group.byCount.emplace_back(g.setBits, static_cast<int>(i));
        if (group.fewestAbove.empty())
            group.fewestAbove.assign(static_cast<size_t>(g.height) + 1, g.width * g.height);
        int above = 0;
        for (int r = 0; r < g.height; ++r) {
            for (int k = 0; k < g.wordsPerRow; ++k) {
                above += std::popcount(g.rows[static_cast<size_t>(r) * g.wordsPerRow + k]);
            }
            int& fewest = group.fewestAbove[static_cast<size_t>(r) + 1];
            fewest = std::min(fewest, above);
        }
    }
    if (groups.empty()) return hits;
    const PixelSums sums(image);

    if (HasPopcnt()) {
        ScanGroupsPopcnt(image, glyphs, groups, sums, similarity, hits);
    } else {
        ScanGroupsPlain(image, glyphs, groups, sums, similarity, hits);
    }
    return hits;
}
