#include "plugin/search_engine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The channels a pixel must lie in for one wanted colour, as lower bound and
// width so that one unsigned comparison tests a channel.
struct ChannelBounds {
    uint8_t low[3];   // red, green, blue
    uint8_t width[3]; // high − low
};

ChannelBounds BoundsOf(uint32_t colour, const ColourAllowance& allowance) {
    const int channel[3] = {static_cast<int>((colour >> 16) & 0xFF),
                            static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF)};
    const int allow[3] = {allowance.red, allowance.green, allowance.blue};
    ChannelBounds bounds{};
    for (int i = 0; i < 3; ++i) {
        int a = std::clamp(allow[i], 0, 255);
        int low = std::max(0, channel[i] - a);
        int high = std::min(255, channel[i] + a);
        bounds.low[i] = static_cast<uint8_t>(low);
        bounds.width[i] = static_cast<uint8_t>(high - low);
    }
    return bounds;
}

// Bitwise rather than short-circuit AND: three cheap comparisons beat a
// branch that mispredicts on every other pixel.
inline bool Within(uint32_t pixel, const ChannelBounds& b) {
    return (static_cast<uint8_t>(((pixel >> 16) & 0xFF) - b.low[0]) <= b.width[0]) &
           (static_cast<uint8_t>(((pixel >> 8) & 0xFF) - b.low[1]) <= b.width[1]) &
           (static_cast<uint8_t>((pixel & 0xFF) - b.low[2]) <= b.width[2]);
}

// A colour choice ready for many tests. Up to 32 alternatives go into three
// per-channel tables of alternative bits, so a test is three look-ups and an
// AND whatever the number of alternatives; longer lists test bounds in turn.
class ChoiceTester {
public:
    explicit ChoiceTester(const ColourChoice& choice) {
        for (const ColourTerm& term : choice.alternatives) bounds.push_back(BoundsOf(term.colour, term.allowance));
        useTables = !bounds.empty() && bounds.size() <= 32;
        if (!useTables) return;
        for (auto& table : tables) table.fill(0);
        for (size_t i = 0; i < bounds.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                for (int v = bounds[i].low[c]; v <= bounds[i].low[c] + bounds[i].width[c]; ++v) {
                    tables[c][v] |= uint32_t{1} << i;
                }
            }
        }
    }

    bool Matches(uint32_t pixel) const {
        if (useTables) {
            return (tables[0][(pixel >> 16) & 0xFF] & tables[1][(pixel >> 8) & 0xFF] &
                    tables[2][pixel & 0xFF]) != 0;
        }
        for (const ChannelBounds& b : bounds) {
            if (Within(pixel, b)) return true;
        }
        return false;
    }

private:
    std::vector<ChannelBounds> bounds;
    bool useTables = false;
    std::array<std::array<uint32_t, 256>, 3> tables{};
};

bool IsEmpty(const SearchRect& r) { return r.right < r.left || r.bottom < r.top; }

// Visits the positions of `region` (non-empty) in the scan order of
// `direction` until `test` accepts one. For direction 4 the rings are counted
// from (cx, cy), which need not lie inside `region`: a caller that narrows
// its candidates keeps the centre of the rectangle it was given.
template <typename Test>
FoundPoint Scan(const SearchRect& region, int cx, int cy, int direction, Test&& test) {
    if (direction < 0 || direction >= kDirectionCount) direction = 0;
    if (direction == 4) {
        const int maxRing = std::max({std::abs(region.left - cx), std::abs(region.right - cx),
                                      std::abs(region.top - cy), std::abs(region.bottom - cy)});
        // Rings nearer than the region's closest point are empty.
        const int gapX = region.left > cx ? region.left - cx : (region.right < cx ? cx - region.right : 0);
        const int gapY = region.top > cy ? region.top - cy : (region.bottom < cy ? cy - region.bottom : 0);
        for (int d = std::max(gapX, gapY); d <= maxRing; ++d) {
            const int yFirst = std::max(cy - d, region.top);
            const int yLast = std::min(cy + d, region.bottom);
            const int xFirst = std::max(cx - d, region.left);
            const int xLast = std::min(cx + d, region.right);
            if (yFirst > yLast || xFirst > xLast) continue;
            for (int y = yFirst; y <= yLast; ++y) {
                if (y == cy - d || y == cy + d) {
                    for (int x = xFirst; x <= xLast; ++x) {
                        if (test(x, y)) return {true, x, y};
                    }
                } else {
                    if (cx - d >= region.left && test(cx - d, y)) return {true, cx - d, y};
                    if (d > 0 && cx + d <= region.right && test(cx + d, y)) return {true, cx + d, y};
                }
            }
        }
        return {};
    }
    const bool rowMajor = direction <= 3;
    bool xBackward = false;
    bool yBackward = false;
    switch (direction) {
    case 1: yBackward = true; break;
    case 2: xBackward = true; break;
    case 3: xBackward = yBackward = true; break;
    case 6: yBackward = true; break;
    case 7: xBackward = true; break;
    case 8: xBackward = yBackward = true; break;
    default: break;
    }
    const int xStart = xBackward ? region.right : region.left;
    const int xEnd = xBackward ? region.left - 1 : region.right + 1;
    const int xStep = xBackward ? -1 : 1;
    const int yStart = yBackward ? region.bottom : region.top;
    const int yEnd = yBackward ? region.top - 1 : region.bottom + 1;
    const int yStep = yBackward ? -1 : 1;
    if (rowMajor) {
        for (int y = yStart; y != yEnd; y += yStep) {
            for (int x = xStart; x != xEnd; x += xStep) {
                if (test(x, y)) return {true, x, y};
            }
        }
    } else {
        for (int x = xStart; x != xEnd; x += xStep) {
            for (int y = yStart; y != yEnd; y += yStep) {
                if (test(x, y)) return {true, x, y};
            }
        }
    }
    return {};
}

int CentreOf(int low, int high) { return low + (high - low) / 2; }

// One compared pixel of a picture: where it lies relative to the picture's
// top-left corner on the screen, and the channels it accepts there.
struct PicturePoint {
    ptrdiff_t offset;
    ChannelBounds bounds;
};

} // namespace

PixelView ViewOf(const Picture& picture) {
    return {picture.pixels.data(), picture.width, picture.height, picture.width};
}

SearchRect ClipToView(const PixelView& view, SearchRect rect) {
    if (view.pixels == nullptr || view.width <= 0 || view.height <= 0 || IsEmpty(rect)) {
        return SearchRect{};
    }
    SearchRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, view.width - 1),
                       std::min(rect.bottom, view.height - 1)};
    return IsEmpty(clipped) ? SearchRect{} : clipped;
}

FoundPoint FindMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                           int direction) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || scheme.first.alternatives.empty()) return {};

    // Only positions whose every offset point stays inside the rectangle can
    // match, so the others are never visited.
    int minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
    for (const OffsetColour& o : scheme.offsets) {
        if (o.colour.alternatives.empty()) return {};
        minDx = std::min(minDx, o.dx);
        maxDx = std::max(maxDx, o.dx);
        minDy = std::min(minDy, o.dy);
        maxDy = std::max(maxDy, o.dy);
    }
    const SearchRect candidates{r.left - minDx, r.top - minDy, r.right - maxDx, r.bottom - maxDy};
    if (IsEmpty(candidates)) return {};

    const ChoiceTester first(scheme.first);
    struct OffsetTest {
        ptrdiff_t offset;
        ChoiceTester tester;
    };
    std::vector<OffsetTest> offsets;
    offsets.reserve(scheme.offsets.size());
    for (const OffsetColour& o : scheme.offsets) {
        offsets.push_back({static_cast<ptrdiff_t>(o.dy) * view.stride + o.dx, ChoiceTester(o.colour)});
    }
    const uint32_t* pixels = view.pixels;
    const ptrdiff_t stride = view.stride;
    auto test = [&](int x, int y) {
        const uint32_t* at = pixels + static_cast<ptrdiff_t>(y) * stride + x;
        if (!first.Matches(*at)) return false;
        for (const OffsetTest& o : offsets) {
            if (!o.tester.Matches(at[o.offset])) return false;
        }
        return true;
    };
    return Scan(candidates, CentreOf(r.left, r.right), CentreOf(r.top, r.bottom), direction, test);
}

FoundPoint FindPicture(const PixelView& view, SearchRect rect, const Picture& picture,
                       ColourAllowance allowance, double similarity, int direction) {
    const SearchRect r = ClipToView(view, rect);
    if (IsEmpty(r) || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return {};
    }
    const SearchRect candidates{r.left, r.top, r.right - picture.width + 1, r.bottom - picture.height + 1};
    if (IsEmpty(candidates)) return {};

    const int w = picture.width;
    const int h = picture.height;
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    const uint32_t corner = at(0, 0);
    bool transparent = corner == at(w - 1, 0) && corner == at(0, h - 1) && corner == at(w - 1, h - 1);
    std::vector<PicturePoint> points;
    for (int pass = 0; pass < 2 && points.empty(); ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t colour = at(x, y);
                if (transparent && colour == corner) continue;
                points.push_back({static_cast<ptrdiff_t>(y) * view.stride + x, BoundsOf(colour, allowance)});
            }
        }
        transparent = false; // a picture of nothing but the key colour compares all pixels
    }

    const int64_t compared = static_cast<int64_t>(points.size());
    const int64_t required = RequiredMatches(similarity, compared);
    if (required > compared) return {};
    const int64_t allowedMisses = compared - required;

    const uint32_t* pixels = view.pixels;
    const ptrdiff_t stride = view.stride;
    // Misses are counted without a branch per pixel, a block at a time: on a
    // busy screen whether a pixel matches is a coin toss the branch predictor
    // cannot learn.
    constexpr size_t kBlock = 16;
    const PicturePoint* begin = points.data();
    const PicturePoint* end = begin + points.size();
    auto test = [&](int x, int y) {
        const uint32_t* origin = pixels + static_cast<ptrdiff_t>(y) * stride + x;
        int64_t misses = 0;
        const PicturePoint* p = begin;
        if (allowedMisses == 0) {
            for (; p != end; ++p) {
                if (!Within(origin[p->offset], p->bounds)) return false;
            }
            return true;
        }
        while (p != end) {
            const PicturePoint* blockEnd = static_cast<size_t>(end - p) > kBlock ? p + kBlock : end;
            for (; p != blockEnd; ++p) misses += !Within(origin[p->offset], p->bounds);
            if (misses > allowedMisses) return false;
        }
        return true;
    };
    return Scan(candidates, CentreOf(candidates.left, candidates.right),
                CentreOf(candidates.top, candidates.bottom), direction, test);
}

FoundPicture FindAnyPicture(const PixelView& view, SearchRect rect,
                            std::span<const Picture* const> pictures, ColourAllowance allowance,
                            double similarity, int direction) {
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i] == nullptr) continue;
        FoundPoint point = FindPicture(view, rect, *pictures[i], allowance, similarity, direction);
        if (point.found) return {static_cast<int>(i), point.x, point.y};
    }
    return {};
}

int64_t RequiredMatches(double similarity, int64_t compared) {
    if (std::isnan(similarity)) return compared + 1;
    const double s = std::clamp(similarity, 0.0, 1.0);
    // Similarities usually arrive as single-precision numbers (0.8f is
    // 0.80000001…): a product that exceeds a whole number by no more than a
    // millionth of the count (and less than half a pixel, so 1.0 still asks
    // for every pixel) counts as that number. 0.8f of 100 asks for 80.
    const double n = static_cast<double>(compared);
    const double wanted = std::ceil(s * n - std::min(1e-6 * n, 0.49));
    return std::clamp(static_cast<int64_t>(wanted), int64_t{0}, compared);
}

std::string FoundPictureText(const FoundPicture& found) {
    if (found.index < 0) return "-1|-1|-1";
    return std::to_string(found.index) + "|" + std::to_string(found.x) + "|" + std::to_string(found.y);
}
