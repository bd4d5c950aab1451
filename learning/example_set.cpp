#include "learning/example_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <climits>
#include <cstdlib>

namespace {

// How far from an image's own box the target is looked for.
constexpr int kAlignSlack = 6;
// A channel difference above this (beyond the patches' average shade
// difference) counts as a different pixel when aligning.
constexpr int kAlignDifference = 24;
// Places tried one by one before a large box is searched coarsely first.
constexpr int64_t kMaxAlignPositions = 6000;

SearchRect Intersect(SearchRect a, SearchRect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(SearchRect r) { return r.right < r.left || r.bottom < r.top; }

uint32_t PixelAt(const PixelView& v, int x, int y) {
    return v.pixels[static_cast<size_t>(y) * static_cast<size_t>(v.stride) + static_cast<size_t>(x)];
}

int Channel(uint32_t value, int shift) { return static_cast<int>((value >> shift) & 0xFF); }

}  // namespace

PreparedExamples PrepareExamples(std::span<const ExampleSource> sources, SearchRect range) {
    PreparedExamples prepared;
    for (size_t i = 0; i < sources.size(); ++i) {
        const ExampleSource& source = sources[i];
        if (source.mark.kind == MarkKind::None) continue;
        if (source.picture == nullptr) {
            prepared.problems.push_back(source.name + "：" + kUnreadableImage);
            continue;
        }
        const PixelView view = ViewOf(*source.picture);
        const SearchRect onFrame{range.left - source.place.originX, range.top - source.place.originY,
                                 range.right - source.place.originX, range.bottom - source.place.originY};
        if (IsEmpty(onFrame) || onFrame.left < 0 || onFrame.top < 0 || onFrame.right >= view.width ||
            onFrame.bottom >= view.height) {
            prepared.problems.push_back(source.name + "：" + kSmallerThanRange);
            continue;
        }
        LearningImage image{source.name, view, onFrame, source.mark.kind == MarkKind::TargetHere, {}};
        if (image.positive) {
            const SearchRect box = NormalisedBox(source.mark.box);
            image.box = Intersect({box.left - source.place.originX, box.top - source.place.originY,
                                   box.right - source.place.originX, box.bottom - source.place.originY},
                                  onFrame);
            if (IsEmpty(image.box)) {
                prepared.problems.push_back(source.name + "：" + kBoxOutsideRange);
                continue;
            }
        }
        prepared.images.push_back(image);
        prepared.sources.push_back(i);
    }
    return prepared;
}

std::optional<size_t> FirstPositive(std::span<const LearningImage> images) {
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].positive) return i;
    }
    return std::nullopt;
}

std::vector<std::optional<FramePoint>> AlignTargets(std::span<const LearningImage> images, size_t reference) {
    std::vector<std::optional<FramePoint>> places(images.size());
    if (reference >= images.size() || !images[reference].positive) return places;
    const LearningImage& ref = images[reference];
    const int width = ref.box.right - ref.box.left + 1;
    const int height = ref.box.bottom - ref.box.top + 1;
    places[reference] = FramePoint{ref.box.left, ref.box.top};
    for (size_t i = 0; i < images.size(); ++i) {
        if (i == reference || !images[i].positive) continue;
        const LearningImage& image = images[i];
        // How many pixels differ clearly once the patches' average shade
        // difference is taken out (a hovered or darker target still lines
        // up with itself).
        auto cost = [&](int x0, int y0, int bound) {
            std::array<int64_t, 3> sum{};
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t a = PixelAt(image.frame, x0 + x, y0 + y);
                    const uint32_t b = PixelAt(ref.frame, ref.box.left + x, ref.box.top + y);
                    for (int k = 0; k < 3; ++k) sum[k] += Channel(a, 16 - 8 * k) - Channel(b, 16 - 8 * k);
                }
            }
            const int64_t n = static_cast<int64_t>(width) * height;
            std::array<int, 3> shift{};
            for (int k = 0; k < 3; ++k) shift[k] = static_cast<int>(sum[k] / n);
            int count = 0;
            for (int y = 0; y < height && count <= bound; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t a = PixelAt(image.frame, x0 + x, y0 + y);
                    const uint32_t b = PixelAt(ref.frame, ref.box.left + x, ref.box.top + y);
                    int worst = 0;
                    for (int k = 0; k < 3; ++k) {
                        worst = std::max(
                            worst, std::abs(Channel(a, 16 - 8 * k) - Channel(b, 16 - 8 * k) - shift[k]));
                    }
                    count += worst > kAlignDifference;
                }
            }
            return count;
        };
        // Anywhere the target fits inside the image's own box, and a few
        // pixels around it (or around its centre, for a box drawn smaller):
        // boxes drawn by hand are seldom exact, and the author may frame the
        // whole button where the reference box holds only part of it.
        const int boxWidth = image.box.right - image.box.left + 1;
        const int boxHeight = image.box.bottom - image.box.top + 1;
        const int centreX = image.box.left + (boxWidth - width) / 2;
        const int centreY = image.box.top + (boxHeight - height) / 2;
        SearchRect span{std::min(image.box.left, centreX) - kAlignSlack,
                        std::min(image.box.top, centreY) - kAlignSlack,
                        std::max(image.box.right - width + 1, centreX) + kAlignSlack,
                        std::max(image.box.bottom - height + 1, centreY) + kAlignSlack};
        // Where the target fits inside the range.
        span = Intersect(span, {image.range.left, image.range.top, image.range.right - width + 1,
                                image.range.bottom - height + 1});
        if (IsEmpty(span)) continue;
        // A large box is searched coarsely first, then finely around the best.
        const int64_t positions =
            static_cast<int64_t>(span.right - span.left + 1) * (span.bottom - span.top + 1);
        int step = 1;
        while (positions / (static_cast<int64_t>(step) * step) > kMaxAlignPositions) ++step;
        int bestCost = INT_MAX;
        int bestDistance = INT_MAX;
        auto consider = [&](SearchRect within, int by) {
            for (int y0 = within.top; y0 <= within.bottom; y0 += by) {
                for (int x0 = within.left; x0 <= within.right; x0 += by) {
                    const int distance = std::abs(x0 - centreX) + std::abs(y0 - centreY);
                    const int c = cost(x0, y0, bestCost);
                    if (c < bestCost || (c == bestCost && distance < bestDistance)) {
                        bestCost = c;
                        bestDistance = distance;
                        places[i] = FramePoint{x0, y0};
                    }
                }
            }
        };
        consider(span, step);
        if (step > 1 && places[i]) {
            const FramePoint coarse = *places[i];
            consider(Intersect(span, {coarse.x - step, coarse.y - step, coarse.x + step, coarse.y + step}),
                     1);
        }
    }
    return places;
}
