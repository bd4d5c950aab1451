#include "learning/example_set.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How far from an image's own box the target is looked for.
constexpr int kAlignSlack = 6;
// A channel difference above this counts as a different pixel when aligning:
// hover shades and slight gradients stay below it.
constexpr int kAlignDifference = 40;

SearchRect Intersect(SearchRect a, SearchRect b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool IsEmpty(SearchRect r) { return r.right < r.left || r.bottom < r.top; }

uint32_t PixelAt(const PixelView& v, int x, int y) {
    return v.pixels[static_cast<size_t>(y) * static_cast<size_t>(v.stride) + static_cast<size_t>(x)];
}

int Difference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

} // namespace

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
        // Centred on the image's own box, so a box drawn a little larger or
        // smaller still lands on the target.
        const int baseX = image.box.left + ((image.box.right - image.box.left + 1) - width) / 2;
        const int baseY = image.box.top + ((image.box.bottom - image.box.top + 1) - height) / 2;
        int bestCost = INT_MAX;
        int bestDistance = INT_MAX;
        for (int sy = -kAlignSlack; sy <= kAlignSlack; ++sy) {
            for (int sx = -kAlignSlack; sx <= kAlignSlack; ++sx) {
                const int x0 = baseX + sx;
                const int y0 = baseY + sy;
                if (x0 < image.range.left || y0 < image.range.top || x0 + width - 1 > image.range.right ||
                    y0 + height - 1 > image.range.bottom) {
                    continue;
                }
                const int distance = std::abs(sx) + std::abs(sy);
                int cost = 0;
                for (int y = 0; y < height && cost <= bestCost; ++y) {
                    for (int x = 0; x < width; ++x) {
                        cost += Difference(PixelAt(image.frame, x0 + x, y0 + y),
                                           PixelAt(ref.frame, ref.box.left + x, ref.box.top + y)) > kAlignDifference;
                    }
                }
                if (cost < bestCost || (cost == bestCost && distance < bestDistance)) {
                    bestCost = cost;
                    bestDistance = distance;
                    places[i] = FramePoint{x0, y0};
                }
            }
        }
    }
    return places;
}
