/*
 * Lists every match of a multi-point scheme or of a list of pictures inside a region clipped to
 * the view, each with a score. The positions come from one threaded pass of the engine's search
 * (SchemeMatchPositions, PictureMatchPositions). The listings then score each position and sort it
 * into the direction's scan order: scheme points are scored by their nearest alternative, picture
 * pixels by ScorePicture over ComparedPixels. The List functions ask the search for one more than
 * `most`, so that a single pass can both fill the list and set tooMany. The Enumerate functions
 * run them with SIZE_MAX and then cut the result to `limit`.
 */
#include "search/all_matches.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "search/scan_order.h"
#include "search/thread_split.h"

// Listing every match is one pass of the engine's own search over the
// candidate region (CollectMultiColourOnThreads, CollectPictureOnThreads),
// each row finder asked again just after its last find: it costs one search
// that finds nothing and a little per match, and finds exactly what the
// engine finds.

namespace {

// The top byte is masked off so that only red, green and blue are compared. There is no bounds
// check: (x, y) must lie inside the view.
uint32_t PixelAt(const PixelView& view, int x, int y) {
    return view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)] &
           0xFFFFFF;
}

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

// Largest channel difference between a pixel and a colour.
int Difference(uint32_t pixel, uint32_t colour) {
    // The result is the largest of the three channel differences. For example, 0x102030 against
    // 0x152010 differs by 5, 0 and 32, so the result is 32.
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(Channel(pixel, shift) - Channel(colour, shift)));
    return d;
}

// The smallest channel difference to any alternative: what the score reports.
int ChoiceDifference(uint32_t pixel, const ColourChoice& choice) {
    // Starting at 256, above any channel difference, means a choice with no alternatives reports
    // 256.
    int best = 256;
    for (const ColourTerm& term : choice.alternatives) best = std::min(best, Difference(pixel, term.colour));
    return best;
}

void SortInScanOrder(std::vector<Match>::iterator begin, std::vector<Match>::iterator end,
                     const SearchRect& region, int direction) {
    // The order is that of OrderKeyIn's key for the direction within `region`, so the same keys as
    // the engine's scan decide which position comes first.
    std::sort(begin, end, [&](const Match& a, const Match& b) {
        return OrderKeyIn(region, direction, a.x, a.y) < OrderKeyIn(region, direction, b.x, b.y);
    });
}

// The top-left corners at which the picture fits inside `r`.
SearchRect CornersOf(const SearchRect& r, const Picture& picture) {
    // Each corner keeps the whole picture inside `r`. For example, a region spanning 0…99 and a
    // picture 10 wide give corners 0…90, which is 91 positions. A picture larger than `r` yields
    // an empty rect, which callers test with IsEmpty.
    SearchRect corners{r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
    return IsEmpty(corners) ? SearchRect{} : corners;
}

}  // namespace

double MatchShare(const Match& match) {
    // A match that compared nothing scores 0 instead of dividing by zero.
    return match.compared > 0 ? static_cast<double>(match.matched) / match.compared : 0.0;
}

bool Usable(const Picture& picture) {
    // The pixel list may be longer than width × height; only the first width × height entries are
    // read.
    return picture.width > 0 && picture.height > 0 &&
           picture.pixels.size() >= static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

PicturePixels ComparedPixels(const Picture& picture) {
    PicturePixels points;
    auto at = [&](int x, int y) {
        return picture.pixels[static_cast<size_t>(y) * picture.width + x] & 0xFFFFFF;
    };
    // When all four corners share one colour, that colour counts as transparent and its pixels are
    // left out. For example, a 3×3 picture with white corners and a black centre compares only its
    // non-white pixels.
    const uint32_t key = at(0, 0);
    bool transparent = at(picture.width - 1, 0) == key && at(0, picture.height - 1) == key &&
                       at(picture.width - 1, picture.height - 1) == key;
    // If every pixel is the corner colour, skipping them would leave nothing to compare, so the
    // whole picture is compared instead.
    if (transparent && std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                   [&](uint32_t p) { return (p & 0xFFFFFF) == key; })) {
        transparent = false;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (transparent && at(x, y) == key) continue;
            points.at.push_back({x, y});
            points.colour.push_back(at(x, y));
        }
    }
    return points;
}

Match ScorePicture(const PixelView& view, const PicturePixels& points, const ColourAllowance& allowance,
                   int index, int x, int y) {
    // The match starts with nothing matched and a worst difference of 0, while every compared
    // pixel is already counted.
    Match match{index, x, y, 0, points.Compared(), 0};
    // The channel differences once for both the test and the score, each
    // against its own allowance, as ColourMatches takes them.
    const int allowRed = allowance.red;
    const int allowGreen = allowance.green;
    const int allowBlue = allowance.blue;
    // `origin` is the pixel under the picture's top-left corner. The picture must fit at (x, y);
    // the offsets are not checked.
    const uint32_t* origin = view.pixels + static_cast<ptrdiff_t>(y) * view.stride + x;
    for (int i = 0; i < points.Compared(); ++i) {
        const uint32_t pixel =
            origin[static_cast<ptrdiff_t>(points.at[i][1]) * view.stride + points.at[i][0]];
        const uint32_t colour = points.colour[i];
        const int red = std::abs(Channel(pixel, 16) - Channel(colour, 16));
        const int green = std::abs(Channel(pixel, 8) - Channel(colour, 8));
        const int blue = std::abs(Channel(pixel, 0) - Channel(colour, 0));
        // A pixel outside any one channel's allowance is skipped entirely. It is not counted as
        // matched, and its differences do not raise worstDifference.
        if (red > allowRed || green > allowGreen || blue > allowBlue) continue;
        ++match.matched;
        match.worstDifference = std::max({match.worstDifference, red, green, blue});
    }
    return match;
}

std::vector<std::array<int, 2>> SchemeMatchPositions(const PixelView& view, const SearchRect& r,
                                                     const MultiColourScheme& scheme, size_t most,
                                                     std::array<int, 2> from) {
    return CollectMultiColourOnThreads(view, r, scheme, most, SearchThreadCount(), from);
}

std::vector<std::array<int, 2>> PictureMatchPositions(const PixelView& view, const SearchRect& r,
                                                      const Picture& picture,
                                                      const ColourAllowance& allowance, double similarity,
                                                      size_t most, std::array<int, 2> from) {
    return CollectPictureOnThreads(view, r, picture, allowance, similarity, most, SearchThreadCount(), from);
}

MatchList ListSchemeMatches(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                            int direction, size_t most) {
    MatchList list;
    const SearchRect r = ClipToView(view, rect);
    // An empty clipped region, a `most` of 0 or a scheme whose first point has no alternatives
    // gives an empty list with tooMany false.
    if (IsEmpty(r) || most == 0 || scheme.first.alternatives.empty()) return list;
    // Asking for one more than `most` lets that one extra find prove tooMany. SIZE_MAX is passed
    // as it stands, because adding 1 would wrap it to 0.
    auto finds = SchemeMatchPositions(view, r, scheme, most == SIZE_MAX ? most : most + 1);
    if (finds.size() > most) {
        list.tooMany = true;
        finds.resize(most);
    }
    // Every find matched the first point and each offset, so matched equals compared. Each point
    // contributes its nearest-alternative difference, and the worst of these is kept: differences
    // of 3, 0 and 7 give 7.
    const int compared = 1 + static_cast<int>(scheme.offsets.size());
    for (auto [x, y] : finds) {
        int worst = ChoiceDifference(PixelAt(view, x, y), scheme.first);
        for (const OffsetColour& o : scheme.offsets) {
            worst = std::max(worst, ChoiceDifference(PixelAt(view, x + o.dx, y + o.dy), o.colour));
        }
        list.matches.push_back({0, x, y, compared, compared, worst});
    }
    // The whole list is sorted by the clipped region `r`, because every scheme match shares one
    // index.
    SortInScanOrder(list.matches.begin(), list.matches.end(), r, direction);
    return list;
}

MatchList ListPictureMatches(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                             ColourAllowance allowance, double similarity, int direction, size_t most) {
    MatchList list;
    std::vector<Match>& matches = list.matches;
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || most == 0) return list;
    // Pictures are tried in list order. Once the budget is exceeded, no later picture is searched.
    for (size_t index = 0; index < pictures.size() && !list.tooMany; ++index) {
        // A null or unusable entry is skipped, but `index` still advances, so every later picture
        // keeps its position in the list.
        if (pictures[index] == nullptr || !Usable(*pictures[index])) continue;
        const SearchRect corners = CornersOf(r, *pictures[index]);
        if (IsEmpty(corners)) continue;
        const PicturePixels points = ComparedPixels(*pictures[index]);
        const size_t start = matches.size();
        // The search asks for the remaining room plus one. With `most` 10 and 4 matches already
        // listed, it asks for 7, and a seventh find means there are more than 10 in all.
        const size_t wanted = most == SIZE_MAX ? most : most + 1 - start;
        auto finds = PictureMatchPositions(view, r, *pictures[index], allowance, similarity, wanted);
        if (start + finds.size() > most) {
            list.tooMany = true;
            finds.resize(most - start);
        }
        // Where every pixel must equal the screen's, each find's score is
        // known without comparing again.
        const int compared = points.Compared();
        // When every compared pixel must match and no channel has any allowance, each find has
        // matched every compared pixel with a difference of 0, so ScorePicture is not needed.
        const bool exact = RequiredMatches(similarity, compared) == compared && allowance.red == 0 &&
                           allowance.green == 0 && allowance.blue == 0;
        for (auto [x, y] : finds) {
            if (exact) {
                matches.push_back({static_cast<int>(index), x, y, compared, compared, 0});
                continue;
            }
            matches.push_back(ScorePicture(view, points, allowance, static_cast<int>(index), x, y));
        }
        // Each picture's matches are sorted by that picture's own corner rect, and only among
        // themselves. The list therefore stays grouped picture by picture.
        SortInScanOrder(matches.begin() + static_cast<std::ptrdiff_t>(start), matches.end(), corners,
                        direction);
    }
    return list;
}

std::vector<Match> EnumerateSchemeMatches(const PixelView& view, SearchRect rect,
                                          const MultiColourScheme& scheme, int direction, size_t limit) {
    // With SIZE_MAX, tooMany is never set and the whole region is searched; `limit` then keeps the
    // first matches in scan order.
    std::vector<Match> matches = ListSchemeMatches(view, rect, scheme, direction, SIZE_MAX).matches;
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}

std::vector<Match> EnumeratePictureMatches(const PixelView& view, SearchRect rect,
                                           std::span<const Picture* const> pictures,
                                           ColourAllowance allowance, double similarity, int direction,
                                           size_t limit) {
    std::vector<Match> matches =
        ListPictureMatches(view, rect, pictures, allowance, similarity, direction, SIZE_MAX).matches;
    if (matches.size() > limit) matches.resize(limit);
    return matches;
}
