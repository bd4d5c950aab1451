#include "search/picture_points.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

std::vector<PicturePoint> ComparedPoints(const Picture& picture, ColourAllowance allowance,
                                         ptrdiff_t stride) {
    const int w = picture.width;
    const int h = picture.height;
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    const uint32_t corner = at(0, 0);
    bool transparent = corner == at(w - 1, 0) && corner == at(0, h - 1) && corner == at(w - 1, h - 1);
    std::vector<PicturePoint> points;
    points.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The bounds of the last two colours met are kept: pictures of flat
    // areas, textures and grids repeat a few colours.
    struct Seen {
        uint32_t colour;
        ChannelBounds bounds;
        PackedBounds packed;
    };
    Seen seen[2] = {{~0u, {}, {}}, {~0u, {}, {}}};
    for (int pass = 0; pass < 2 && points.empty(); ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t colour = at(x, y);
                if (transparent && colour == corner) continue;
                if (colour != seen[0].colour) {
                    std::swap(seen[0], seen[1]);
                    if (colour != seen[0].colour) {
                        const ChannelBounds bounds = BoundsOf(colour, allowance);
                        seen[0] = {colour, bounds, Pack(bounds)};
                    }
                }
                points.push_back({static_cast<ptrdiff_t>(y) * stride + x, seen[0].bounds, seen[0].packed});
            }
        }
        transparent = false;  // a picture of nothing but the key colour compares all pixels
    }
    return points;
}

// The sample is counted in a coarse colour cube (16 steps a channel) with
// running sums, so a point's estimate is eight look-ups however wide its
// allowance: linear in the picture's size, which matters for large pictures
// whose search is otherwise shorter than a sort of their points.
void OrderByRarity(std::vector<PicturePoint>& points, const std::vector<uint32_t>& sample, bool wholeOrder) {
    constexpr int kSteps = 16;
    constexpr int kSide = kSteps + 1;  // running sums start with an empty row
    std::vector<uint32_t> cube(static_cast<size_t>(kSide) * kSide * kSide, 0);
    auto cell = [&](int r, int g, int b) -> uint32_t& {
        return cube[(static_cast<size_t>(r) * kSide + static_cast<size_t>(g)) * kSide +
                    static_cast<size_t>(b)];
    };
    for (uint32_t pixel : sample) {
        cell(static_cast<int>((pixel >> 20) & 0xF) + 1, static_cast<int>((pixel >> 12) & 0xF) + 1,
             static_cast<int>((pixel >> 4) & 0xF) + 1)++;
    }
    for (int r = 1; r < kSide; ++r) {
        for (int g = 1; g < kSide; ++g) {
            for (int b = 1; b < kSide; ++b) {
                cell(r, g, b) += cell(r - 1, g, b) + cell(r, g - 1, b) + cell(r, g, b - 1) -
                                 cell(r - 1, g - 1, b) - cell(r - 1, g, b - 1) - cell(r, g - 1, b - 1) +
                                 cell(r - 1, g - 1, b - 1);
            }
        }
    }
    // Sample pixels in the coarse cells that the bounds touch.
    auto estimate = [&](const ChannelBounds& b) {
        int low[3];
        int high[3];
        for (int c = 0; c < 3; ++c) {
            low[c] = b.low[c] >> 4;
            high[c] = ((b.low[c] + b.width[c]) >> 4) + 1;
        }
        return cell(high[0], high[1], high[2]) - cell(low[0], high[1], high[2]) -
               cell(high[0], low[1], high[2]) - cell(high[0], high[1], low[2]) +
               cell(low[0], low[1], high[2]) + cell(low[0], high[1], low[2]) + cell(high[0], low[1], low[2]) -
               cell(low[0], low[1], low[2]);
    };
    constexpr size_t kHead = kRarestHead;
    if (!wholeOrder) {
        // The kHead rarest runs of one colour, by their first point.
        std::array<std::pair<uint32_t, size_t>, kHead> best{};  // (rarity, index), rarest first
        size_t kept = 0;
        uint64_t lastKey = ~uint64_t{0};
        for (size_t i = 0; i < points.size(); ++i) {
            const uint64_t key = static_cast<uint64_t>(points[i].packed.low) << 32 | points[i].packed.high;
            if (key == lastKey) continue;
            lastKey = key;
            const uint32_t rarity = estimate(points[i].bounds);
            if (kept == kHead && rarity >= best[kHead - 1].first) continue;
            size_t at = kept < kHead ? kept++ : kHead - 1;
            while (at > 0 && best[at - 1].first > rarity) {
                best[at] = best[at - 1];
                --at;
            }
            best[at] = {rarity, i};
        }
        // Indices ascending, so that each swap moves a point not yet placed.
        std::sort(best.begin(), best.begin() + static_cast<ptrdiff_t>(kept),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (size_t k = 0; k < kept; ++k) std::swap(points[k], points[best[k].second]);
    } else {
        std::vector<uint32_t> rarity(points.size());
        uint64_t lastKey = ~uint64_t{0};
        uint32_t lastRarity = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const uint64_t key = static_cast<uint64_t>(points[i].packed.low) << 32 | points[i].packed.high;
            if (key != lastKey) {
                lastKey = key;
                lastRarity = estimate(points[i].bounds);
            }
            rarity[i] = lastRarity;
        }
        // Counting sort: stable, and linear in the number of points.
        const size_t buckets = sample.size() + 2;
        std::vector<uint32_t> start(buckets, 0);
        for (uint32_t v : rarity) start[v + 1]++;
        for (size_t i = 1; i < buckets; ++i) start[i] += start[i - 1];
        std::vector<PicturePoint> sorted(points.size());
        for (size_t i = 0; i < points.size(); ++i) sorted[start[rarity[i]]++] = points[i];
        points.swap(sorted);
    }

    // The coarse cells make neighbouring colours look alike; among the
    // first points, which decide most positions, count the sample exactly
    // and put the rarest first.
    const size_t head = std::min(points.size(), kHead);
    std::vector<std::pair<size_t, size_t>> exact;  // (sample hits, index)
    exact.reserve(head);
    for (size_t i = 0; i < head; ++i) {
        size_t hits = 0;
        for (uint32_t pixel : sample) hits += Within(pixel, points[i].bounds);
        exact.push_back({hits, i});
    }
    std::stable_sort(exact.begin(), exact.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PicturePoint> first;
    first.reserve(head);
    for (const auto& e : exact) first.push_back(points[e.second]);
    std::copy(first.begin(), first.end(), points.begin());
}

void Scatter(std::vector<PicturePoint>& points, size_t from) {
    if (points.size() < from + 3) return;
    const size_t n = points.size() - from;
    size_t step = static_cast<size_t>(static_cast<double>(n) * 0.6180339887) | 1;
    while (std::gcd(step, n) != 1) step += 2;
    // In place, cycle by cycle (a copy of a large picture's points would
    // cost fresh memory, slower here than the search it serves):
    // point i takes the one at i · step mod n.
    PicturePoint* at = points.data() + from;
    std::vector<bool> placed(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start]) continue;
        const PicturePoint first = at[start];
        size_t i = start;
        while (true) {
            placed[i] = true;
            const size_t source = static_cast<size_t>((static_cast<uint64_t>(i) * step) % n);
            if (source == start) {
                at[i] = first;
                break;
            }
            at[i] = at[source];
            i = source;
        }
    }
}
