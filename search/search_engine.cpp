#include "search/search_engine.h"

#include <algorithm>
#include <cmath>

#include "search/scan_order.h"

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

FoundPicture FindAnyPicture(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                            ColourAllowance allowance, double similarity, int direction) {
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
