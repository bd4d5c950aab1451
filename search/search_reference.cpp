/*
 * Plain versions of the searches. Every candidate position is listed, sorted into the direction's
 * scan order and tested in full until one matches. ScanOrder supplies that order to both
 * FindMultiColour and FindPicture, and FindAnyPicture calls this namespace's FindPicture for each
 * picture. Clipping and RequiredMatches come from the search engine, so both paths share the same
 * rectangle and similarity rule.
 */
#include "search/search_reference.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace reference {

namespace {

bool Inside(const SearchRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

uint32_t PixelAt(const PixelView& view, int x, int y) {
    return view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)];
}

}  // namespace

// Lists the region row by row, then sorts by a key tuple. Every key holds both coordinates, so no
// two positions tie, and the unstable sort still gives a single order.
std::vector<Position> ScanOrder(SearchRect region, int direction) {
    std::vector<Position> all;
    for (int y = region.top; y <= region.bottom; ++y) {
        for (int x = region.left; x <= region.right; ++x) all.push_back({x, y});
    }
    // The centre is rounded down: columns 0 to 3 give cx 1, so direction 4 visits (1, cy) before
    // (2, cy).
    const int cx = region.left + (region.right - region.left) / 2;
    const int cy = region.top + (region.bottom - region.top) / 2;
    auto key = [&](const Position& p) -> std::array<int, 3> {
        switch (direction) {
            case 1:
                return {-p.y, p.x, 0};
            case 2:
                return {p.y, -p.x, 0};
            case 3:
                return {-p.y, -p.x, 0};
            case 4:
                return {std::max(std::abs(p.x - cx), std::abs(p.y - cy)), p.y, p.x};
            case 5:
                return {p.x, p.y, 0};
            case 6:
                return {p.x, -p.y, 0};
            case 7:
                return {-p.x, p.y, 0};
            case 8:
                return {-p.x, -p.y, 0};
            default:
                return {p.y, p.x, 0};
        }
    };
    std::sort(all.begin(), all.end(), [&](const Position& a, const Position& b) { return key(a) < key(b); });
    return all;
}

FoundPoint FindMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                           int direction) {
    SearchRect r = ClipToView(view, rect);
    if (r.right < r.left || r.bottom < r.top) return {};
    for (Position p : ScanOrder(r, direction)) {
        bool match = ChoiceMatches(PixelAt(view, p.x, p.y), scheme.first);
        for (const OffsetColour& o : scheme.offsets) {
            int x = p.x + o.dx;
            int y = p.y + o.dy;
            // Every offset is checked even after a miss. An offset outside the clipped rectangle
            // fails the position, and Inside is tested first, so no pixel is read there.
            if (!Inside(r, x, y) || !ChoiceMatches(PixelAt(view, x, y), o.colour)) match = false;
        }
        if (match) return {true, p.x, p.y};
    }
    return {};
}

FoundPoint FindPicture(const PixelView& view, SearchRect rect, const Picture& picture,
                       ColourAllowance allowance, double similarity, int direction) {
    SearchRect r = ClipToView(view, rect);
    if (r.right < r.left || r.bottom < r.top || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return {};
    }
    // These are the top-left corners where the whole picture fits: a 10-wide rectangle and a
    // 3-wide picture leave 8 columns.
    SearchRect corners{r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
    if (corners.right < corners.left || corners.bottom < corners.top) return {};

    auto at = [&](int x, int y) { return picture.pixels[y * picture.width + x] & 0xFFFFFF; };
    uint32_t key = at(0, 0);
    // The picture is transparent when all four corners equal the top-left pixel. A picture made
    // only of that colour, such as a 1×1 picture, is compared in full instead, so compared is at
    // least 1.
    bool transparent = at(picture.width - 1, 0) == key && at(0, picture.height - 1) == key &&
                       at(picture.width - 1, picture.height - 1) == key;
    bool allKey = true;
    for (uint32_t pixel : picture.pixels) {
        if ((pixel & 0xFFFFFF) != key) allKey = false;
    }
    if (allKey) transparent = false;

    // The same pixels are compared at every position; a position is given up
    // as soon as it has missed more of them than the similarity forgives.
    int64_t compared = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!(transparent && at(x, y) == key)) ++compared;
        }
    }
    const int64_t required = RequiredMatches(similarity, compared);
    // A NaN similarity asks for compared + 1, so nothing can match.
    if (required > compared) return {};
    const int64_t allowedMisses = compared - required;
    for (Position p : ScanOrder(corners, direction)) {
        int64_t missed = 0;
        // At similarity 0.8 with 100 compared pixels, required is 80 and allowedMisses is 20, so
        // the 21st miss ends the position.
        for (int y = 0; y < picture.height && missed <= allowedMisses; ++y) {
            for (int x = 0; x < picture.width && missed <= allowedMisses; ++x) {
                if (transparent && at(x, y) == key) continue;
                if (!ColourMatches(PixelAt(view, p.x + x, p.y + y), at(x, y), allowance)) ++missed;
            }
        }
        if (missed <= allowedMisses) return {true, p.x, p.y};
    }
    return {};
}

FoundPicture FindAnyPicture(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                            ColourAllowance allowance, double similarity, int direction) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == nullptr) continue;
        // Calls this namespace's FindPicture, not the engine's, so the whole list is searched the
        // plain way.
        FoundPoint p = reference::FindPicture(view, rect, *pictures[i], allowance, similarity, direction);
        if (p.found) return {static_cast<int>(i), p.x, p.y};
    }
    return {};
}

}  // namespace reference
