#include "search/picture_exact_hash.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "search/kernels_avx2.h"
#include "search/scan_order.h"
#include "search/thread_split.h"
#include "search/vector_use.h"

Block LargestOpaqueBlock(const std::vector<uint8_t>& opaque, int w, int h) {
    Block best;
    std::vector<int> run(static_cast<size_t>(w) + 1, 0);  // opaque pixels ending at this row, per column
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            run[static_cast<size_t>(x)] =
                opaque[static_cast<size_t>(y) * w + x] ? run[static_cast<size_t>(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[static_cast<size_t>(x)] : 0;
            while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= height) {
                const int top = run[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (static_cast<int64_t>(top) * (x - left) > static_cast<int64_t>(best.width) * best.height) {
                    best = {left, y - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

namespace {

// Exact search by rolling hashes, for pictures whose every compared pixel
// must equal the screen's: its time depends on the frame's size alone, not
// on how common the picture's colours are or how much of the picture a
// near-miss shares (textures, repeated patterns).
//
// The hash covers the picture's largest opaque block: with v the pixel's
// colour and (i, j) a pixel's place in the block,
//   hash(x, y) = Σ v(x + i, y + j) · B^(x + i) · C^(height − 1 − j)   (mod 2³²).
// Going down the frame, each column keeps the sum over the block's height
// (one row in, one row out: V = V·C + v(new) − v(old)·C^height); across a
// row, prefix sums of V · B^column give every window of the block's width
// as a difference. B^x is common to a column of positions, so the picture's
// own sum times B^x is the hash to look for. A position whose hash equals it
// is compared point by point, so a collision costs a comparison and never a
// wrong find.
constexpr uint32_t kRowBase = 0x9E3779B1u;
constexpr uint32_t kColumnBase = 0x85EBCA77u;

// vertical[i] = vertical[i]·C + v(in[i]) − v(out[i])·cOut, out may be null.
void RollColumnsPlain(uint32_t* vertical, const uint32_t* in, const uint32_t* out, int n, uint32_t cOut,
                      int i) {
    for (; i < n; ++i) {
        const uint32_t gone = out != nullptr ? (out[i] & 0xFFFFFF) * cOut : 0;
        vertical[i] = vertical[i] * kColumnBase + (in[i] & 0xFFFFFF) - gone;
    }
}

class HashSearch {
public:
    HashSearch(const PixelView& view, const Picture& picture, const Block& block,
               const std::vector<PicturePoint>& points)
        : view(view), block(block), points(points) {
        uint32_t target = 0;
        uint32_t columnPower = 1;
        for (int j = block.height - 1; j >= 0; --j) {
            uint32_t rowSum = 0;
            uint32_t power = 1;
            for (int i = 0; i < block.width; ++i) {
                rowSum += (picture.pixels[static_cast<size_t>(block.y + j) * picture.width + block.x + i] &
                           0xFFFFFF) *
                          power;
                power *= kRowBase;
            }
            target += rowSum * columnPower;
            columnPower *= kColumnBase;
        }
        pictureSum = target;
        columnOut = columnPower;  // C^height
    }

    // The first matching position of `region` in the order of `direction`;
    // stops early, finding nothing, once `givenUp` says so.
    FoundPoint Find(const SearchRect& region, int direction, int cx, int cy, const GivenUp& givenUp) const {
        const bool rowsDown = direction == 0 || direction == 2;  // the first row with a match decides
        FoundPoint best;
        std::array<int, 3> bestKey{};
        const bool whole = Each(
            region, givenUp,
            [&](int x, int y) {
                const std::array<int, 3> key = OrderKey(x, y, direction, cx, cy);
                if (!best.found || key < bestKey) {
                    best = {true, x, y};
                    bestKey = key;
                }
                return true;
            },
            [&] { return !rowsDown; });
        return whole ? best : FoundPoint{};
    }

    // Every matching position of `region`, row by row, each row left to
    // right: `take(x, y)` gets each and says whether to go on, and after a
    // row that held one `rowDone()` says whether to go on. False when it
    // stopped because `givenUp` said so.
    template <typename Take, typename RowDone>
    bool Each(const SearchRect& region, const GivenUp& givenUp, Take&& take, RowDone&& rowDone) const {
        const int columns = region.right - region.left + 1;
        const int x0 = region.left + block.x;          // first frame column read
        const int length = columns + block.width - 1;  // frame columns read per row
        std::vector<uint32_t> powers(static_cast<size_t>(length));
        uint32_t power = 1;
        for (int k = 0; k < x0; ++k) power *= kRowBase;  // B^x0, so that sums carry B^column
        for (uint32_t& p : powers) {
            p = power;
            power *= kRowBase;
        }
        std::vector<uint32_t> targets(static_cast<size_t>(columns));
        for (int x = 0; x < columns; ++x)
            targets[static_cast<size_t>(x)] = pictureSum * powers[static_cast<size_t>(x)];
        std::vector<uint32_t> vertical(static_cast<size_t>(length), 0);
        std::vector<uint32_t> prefix(static_cast<size_t>(length) + 1, 0);
        const int rows = region.bottom - region.top + block.height;
        const uint32_t* first = view.pixels + static_cast<ptrdiff_t>(region.top + block.y) * view.stride + x0;
        for (int k = 0; k < rows; ++k) {
            const uint32_t* in = first + static_cast<ptrdiff_t>(k) * view.stride;
            const uint32_t* out =
                k >= block.height ? in - static_cast<ptrdiff_t>(block.height) * view.stride : nullptr;
            int i = 0;
            if (vectors.avx2) i = RollColumnsAvx2(vertical.data(), in, out, length, kColumnBase, columnOut);
            RollColumnsPlain(vertical.data(), in, out, length, columnOut, i);
            if (k < block.height - 1) continue;
            if (givenUp()) return false;
            uint32_t sum = 0;
            for (int c = 0; c < length; ++c) {
                sum += vertical[static_cast<size_t>(c)] * powers[static_cast<size_t>(c)];
                prefix[static_cast<size_t>(c) + 1] = sum;
            }
            const int y = region.top + k - (block.height - 1);
            bool held = false;
            for (int x = 0;; ++x) {
                x = FirstEqual(prefix.data() + block.width, prefix.data(), targets.data(), x, columns);
                if (x >= columns) break;
                const int px = region.left + x;
                if (!Matches(px, y)) continue;
                held = true;
                if (!take(px, y)) return true;
            }
            if (held && !rowDone()) return true;
        }
        return true;
    }

private:
    int FirstEqual(const uint32_t* a, const uint32_t* b, const uint32_t* targets, int from, int n) const {
        if (vectors.avx2) return FirstEqualAvx2(a, b, targets, from, n);
        for (int x = from; x < n; ++x) {
            if (a[x] - b[x] == targets[x]) return x;
        }
        return n;
    }

    bool Matches(int x, int y) const {
        const uint32_t* origin = view.pixels + static_cast<ptrdiff_t>(y) * view.stride + x;
        for (const PicturePoint& p : points) {
            if (!Within(origin[p.offset], p.bounds)) return false;
        }
        return true;
    }

    PixelView view;
    Block block;
    const std::vector<PicturePoint>& points;
    uint32_t pictureSum = 0;
    uint32_t columnOut = 1;
    VectorUse vectors = CurrentVectorUse();
};

}  // namespace

FoundPoint FindByHashes(const PixelView& view, const SearchRect& candidates, const Picture& picture,
                        const Block& block, const std::vector<PicturePoint>& points, int direction,
                        double expectedNanoseconds, int maxThreads) {
    const int cx = CentreOf(candidates.left, candidates.right);
    const int cy = CentreOf(candidates.top, candidates.bottom);
    const HashSearch search(view, picture, block, points);
    int dir = direction >= 0 && direction < kDirectionCount ? direction : 0;
    const int bandCount = expectedNanoseconds > SearchSplitThreshold()
                              ? std::min(maxThreads, (candidates.bottom - candidates.top + 1) / 16)
                              : 1;
    if (bandCount <= 1) return search.Find(candidates, dir, cx, cy, [] { return false; });
    // Bands of rows on their own threads; the best find of all in the
    // direction's order wins. Going down the rows, a band stops once a
    // band above it has found.
    std::vector<FoundPoint> finds(static_cast<size_t>(bandCount));
    std::atomic<int> firstFound{bandCount};
    const int lines = candidates.bottom - candidates.top + 1;
    const bool rowsDown = dir == 0 || dir == 2;
    RunParts(bandCount, [&](int band) {
        SearchRect part = candidates;
        part.top = candidates.top + lines * band / bandCount;
        part.bottom = candidates.top + lines * (band + 1) / bandCount - 1;
        const FoundPoint f = search.Find(
            part, dir, cx, cy, [&] { return rowsDown && firstFound.load(std::memory_order_relaxed) < band; });
        finds[static_cast<size_t>(band)] = f;
        if (!f.found) return;
        int seen = firstFound.load();
        while (band < seen && !firstFound.compare_exchange_weak(seen, band)) {
        }
    });
    return EarliestOf(finds, dir, cx, cy);
}

MatchPositions CollectByHashes(const PixelView& view, const SearchRect& candidates, const Picture& picture,
                               const Block& block, const std::vector<PicturePoint>& points,
                               double expectedNanoseconds, int maxThreads, size_t most,
                               std::array<int, 2> from) {
    SearchRect rest = candidates;
    rest.top = std::max(candidates.top, from[1]);
    if (rest.bottom < rest.top) return {};
    const HashSearch search(view, picture, block, points);
    const int bandCount = expectedNanoseconds > SearchSplitThreshold()
                              ? std::min(maxThreads, (rest.bottom - rest.top + 1) / 16)
                              : 1;
    return CollectInBands(rest, bandCount, most,
                          [&](const SearchRect& band, MatchPositions& out, const GivenUp& givenUp) {
                              search.Each(
                                  band, givenUp,
                                  [&](int x, int y) {
                                      if (y == from[1] && x < from[0]) return true;
                                      out.push_back({x, y});
                                      return out.size() < most;
                                  },
                                  [] { return true; });
                          });
}
