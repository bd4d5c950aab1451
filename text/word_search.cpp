/*
 * Finds texts from the list as chains of glyph matches. FindTexts places every hit and hands the
 * hits to a ChainFinder, which sorts them by x. The finder uses memoised recursion to answer
 * whether a text's remaining characters can be spelled by matches that each follow the one before.
 * Starts that complete are thinned to non-overlapping ones with ChosenBefore and sorted into
 * reading order. SplitTexts and LabelsOfTexts prepare the list and the glyph flags for the scan.
 */
#include "text/word_search.h"

#include <algorithm>
#include <map>

#include "text/reading_order.h"

namespace {

// The horizontal room between two glyphs of a text.
int MaxGap(const PlacedGlyph& a, const PlacedGlyph& b) { return std::max(a.height, b.height) / 2; }

// Columns [left, right) are read 64 at a time through Window, masked to the columns still left in
// the gap: left = 10 and right = 13 give the 3-column mask 0b111. An empty gap loops zero times
// and passes.
bool NothingBetween(const PackedBits& image, const PlacedGlyph& a, const PlacedGlyph& b) {
    const int left = a.x + a.width, right = b.x;  // columns [left, right)
    const int top = std::min(a.y, b.y), bottom = std::max(a.y + a.height, b.y + b.height);
    for (int x = left; x < right; x += 64) {
        const int columns = std::min(64, right - x);
        const uint64_t mask = columns == 64 ? ~uint64_t{0} : (uint64_t{1} << columns) - 1;
        for (int y = top; y < bottom; ++y) {
            if (image.Window(y, x) & mask) return false;
        }
    }
    return true;
}

// The same test as the reference's Follows, with the gap read in packed words.
bool Follows(const PackedBits& image, const PlacedGlyph& a, const PlacedGlyph& b) {
    const int gap = b.x - (a.x + a.width);
    if (gap < 0 || gap > MaxGap(a, b)) return false;
    if (b.y >= a.y + a.height || a.y >= b.y + b.height) return false;
    return NothingBetween(image, a, b);
}

class ChainFinder {
public:
    // Sorting by x lets Completes find candidates by binary search, and tallest_ bounds how far
    // right a follower can start.
    ChainFinder(const PackedBits& image, std::vector<PlacedGlyph> placed, std::span<const std::string> labels)
        : image_(image), placed_(std::move(placed)), labels_(labels) {
        std::sort(placed_.begin(), placed_.end(),
                  [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
        for (const PlacedGlyph& g : placed_) tallest_ = std::max(tallest_, g.height);
    }

    const std::vector<PlacedGlyph>& Placed() const { return placed_; }

    // Whether the text's rest, from `offset`, follows match `from`.
    bool Completes(const std::string& text, size_t from, size_t offset) {
        // `from` is an index into the sorted placed_, so callers must take their indices from
        // Placed().
        if (offset == text.size()) return true;
        // Results are memoised by (match, offset) for the current text only. Forget must be called
        // before another text, because the same key means something else there.
        const auto key = std::make_pair(from, offset);
        if (auto known = memo_.find(key); known != memo_.end()) return known->second;
        const PlacedGlyph& a = placed_[from];
        const int start = a.x + a.width;
        // Any follower must start within max(a.height, b.height) / 2 ≤ tallest_ / 2 columns of
        // start, so matches beyond `end` need not be tried.
        const int end = start + tallest_ / 2;
        auto it = std::lower_bound(placed_.begin(), placed_.end(), start,
                                   [](const PlacedGlyph& g, int x) { return g.x < x; });
        bool found = false;
        // Stops at the first candidate whose chain completes. The recursion ends because every
        // candidate starts at or right of a's right edge.
        for (; it != placed_.end() && it->x <= end && !found; ++it) {
            const std::string& label = labels_[static_cast<size_t>(it->glyph)];
            if (text.compare(offset, label.size(), label) != 0) continue;
            if (!Follows(image_, a, *it)) continue;
            found = Completes(text, static_cast<size_t>(it - placed_.begin()), offset + label.size());
        }
        memo_[key] = found;
        return found;
    }
    void Forget() { memo_.clear(); }

private:
    const PackedBits& image_;
    std::vector<PlacedGlyph> placed_;
    std::span<const std::string> labels_;
    int tallest_ = 0;
    std::map<std::pair<size_t, size_t>, bool> memo_;
};

bool Overlap(const PlacedGlyph& a, const PlacedGlyph& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// Empty parts stay: "a|" gives "a" and "", and "" gives a single empty part, so part numbers match
// the list.
std::vector<std::string> SplitTexts(std::string_view texts) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = texts.find('|', start);
        parts.emplace_back(
            texts.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return parts;
}

// A glyph is flagged when its label occurs anywhere in any text, not only where a chain would cut
// it: labels "a" and "bc" against "abc" are both flagged. Empty labels are never flagged.
std::vector<bool> LabelsOfTexts(std::span<const std::string> labels, std::span<const std::string> texts) {
    std::vector<bool> use(labels.size(), false);
    for (size_t i = 0; i < labels.size(); ++i) {
        for (const std::string& text : texts) {
            if (!labels[i].empty() && text.find(labels[i]) != std::string::npos) {
                use[i] = true;
                break;
            }
        }
    }
    return use;
}

std::vector<TextHit> FindTexts(const PackedBits& image, std::span<const GlyphHit> hits,
                               std::span<const PackedGlyph> glyphs, std::span<const std::string> labels,
                               std::span<const std::string> texts) {
    std::vector<PlacedGlyph> placed;
    placed.reserve(hits.size());
    for (const GlyphHit& hit : hits) placed.push_back(Place(hit, glyphs));
    // Indices passed to Completes below come from finder.Placed(), the sorted order.
    ChainFinder finder(image, std::move(placed), labels);
    const std::vector<PlacedGlyph>& all = finder.Placed();
    std::vector<TextHit> found;
    for (size_t t = 0; t < texts.size(); ++t) {
        const std::string& text = texts[t];
        if (text.empty()) continue;
        finder.Forget();
        std::vector<PlacedGlyph> starts;
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string& label = labels[static_cast<size_t>(all[i].glyph)];
            if (text.compare(0, label.size(), label) != 0) continue;
            if (finder.Completes(text, i, label.size())) starts.push_back(all[i]);
        }
        // Starts of one text that overlap are thinned best first; starts of different texts may
        // overlap each other.
        std::sort(starts.begin(), starts.end(), ChosenBefore);
        std::vector<PlacedGlyph> kept;
        for (const PlacedGlyph& s : starts) {
            if (std::none_of(kept.begin(), kept.end(), [&](const PlacedGlyph& k) { return Overlap(k, s); })) {
                kept.push_back(s);
            }
        }
        // A text is reported at the top-left corner of its first glyph match.
        for (const PlacedGlyph& k : kept) found.push_back(TextHit{static_cast<int>(t), k.x, k.y});
    }
    // Reading order as in the reference: top, then left, then list index.
    std::sort(found.begin(), found.end(), [](const TextHit& a, const TextHit& b) {
        if (a.y != b.y) return a.y < b.y;
        if (a.x != b.x) return a.x < b.x;
        return a.index < b.index;
    });
    return found;
}

TextHit FirstText(std::span<const TextHit> found) {
    TextHit first;
    for (const TextHit& hit : found) {
        // `found` is in reading order, so the first hit of the lowest index
        // is that text's first occurrence.
        if (first.index < 0 || hit.index < first.index) first = hit;
    }
    return first;
}
