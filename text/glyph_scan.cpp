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
    explicit PixelSums(const PackedBits& image) : stride_(image.width + 1) {
        sums_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(image.height + 1), 0);
        for (int y = 0; y < image.height; ++y) {
            const int32_t* above = &sums_[static_cast<size_t>(y) * stride_];
            int32_t* here = &sums_[static_cast<size_t>(y + 1) * stride_];
            const uint64_t* row = image.Row(y);
            int32_t running = 0;
            for (int x = 0; x < image.width; ++x) {
                running += static_cast<int32_t>(row[x >> 6] >> (x & 63) & 1);
                here[x + 1] = above[x + 1] + running;
            }
        }
    }
    int Box(int x, int y, int w, int h) const {
        const int32_t* top = &sums_[static_cast<size_t>(y) * stride_];
        const int32_t* bottom = &sums_[static_cast<size_t>(y + h) * stride_];
        return bottom[x + w] - bottom[x] - top[x + w] + top[x];
    }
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
    std::vector<std::pair<int, int>> byCount;  // (set pixels, glyph index)
};

// The first set pixel at or after x in the row of words, or `end`.
int NextSet(const std::vector<uint64_t>& band, int x, int end) {
    int word = x >> 6;
    uint64_t bits = band[static_cast<size_t>(word)] & (~uint64_t{0} << (x & 63));
    const int words = static_cast<int>(band.size());
    while (bits == 0) {
        if (++word >= words) return end;
        bits = band[static_cast<size_t>(word)];
    }
    const int found = word * 64 + std::countr_zero(bits);
    return found < end ? found : end;
}

}  // namespace

int RequiredAgreement(double similarity, int area) {
    return static_cast<int>(RequiredMatches(similarity, area));
}

std::vector<GlyphHit> ScanGlyphs(const PackedBits& image, std::span<const PackedGlyph> glyphs,
                                 std::span<const bool> use, double similarity) {
    std::vector<GlyphHit> hits;
    if (image.width == 0 || image.height == 0) return hits;
    std::map<std::pair<int, int>, SizeGroup> groups;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const PackedGlyph& g = glyphs[i];
        if ((!use.empty() && !use[i]) || g.width < 1 || g.height < 1 || g.width > image.width ||
            g.height > image.height) {
            continue;
        }
        SizeGroup& group = groups[{g.height, g.width}];
        group.width = g.width;
        group.height = g.height;
        group.byCount.emplace_back(g.setBits, static_cast<int>(i));
    }
    if (groups.empty()) return hits;
    const PixelSums sums(image);
    std::vector<uint64_t> band(static_cast<size_t>(image.wordsPerRow));

    for (auto& [size, group] : groups) {
        std::sort(group.byCount.begin(), group.byCount.end());
        const int w = group.width, h = group.height, area = w * h;
        const int required = RequiredAgreement(similarity, area);
        if (required > area) continue;
        const int allowed = area - required;
        const int low = std::max(0, group.byCount.front().first - allowed);
        const int high = group.byCount.back().first + allowed;
        for (int y = 0; y + h <= image.height; ++y) {
            if (sums.Rows(y, h) < low) continue;
            // Positions whose box holds no text pixel are passed over when
            // no glyph of the size can match there.
            if (low > 0) {
                std::fill(band.begin(), band.end(), 0);
                for (int r = 0; r < h; ++r) {
                    const uint64_t* row = image.Row(y + r);
                    for (int k = 0; k < image.wordsPerRow; ++k) band[static_cast<size_t>(k)] |= row[k];
                }
            }
            const int lastX = image.width - w;
            int x = 0;
            while (x <= lastX) {
                int stop = lastX;
                if (low > 0) {
                    const int next = NextSet(band, x, image.width);
                    if (next >= image.width) break;
                    x = std::max(x, next - w + 1);
                    stop = std::min(lastX, next);
                }
                for (; x <= stop; ++x) {
                    const int count = sums.Box(x, y, w, h);
                    if (count < low || count > high) continue;
                    auto it = std::lower_bound(group.byCount.begin(), group.byCount.end(),
                                               std::pair<int, int>(count - allowed, -1));
                    for (; it != group.byCount.end() && it->first <= count + allowed; ++it) {
                        const int misses =
                            CountMismatches(image, glyphs[static_cast<size_t>(it->second)], x, y, allowed);
                        if (misses > allowed) continue;
                        if (hits.size() >= kMaxGlyphHits) return hits;
                        hits.push_back(GlyphHit{it->second, x, y, area - misses});
                    }
                }
            }
        }
    }
    return hits;
}
