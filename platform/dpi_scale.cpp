/*
 * Scales design lengths between 96 DPI and a given DPI with one integer division rounded half away
 * from zero; rectangles scale edge by edge.
 */
#include "platform/dpi_scale.h"

namespace {

int EffectiveDpi(int dpi) { return dpi > 0 ? dpi : kDesignDpi; }

// n / d rounded half away from zero, for d > 0.
int RoundedDivide(int64_t n, int64_t d) {
    const int64_t half = d / 2;
    // At 144 DPI, 5 gives (720 + 48) / 96 = 8 and -5 gives -8, so both halves round the same way.
    return static_cast<int>(n >= 0 ? (n + half) / d : -((-n + half) / d));
}

}  // namespace

int ScaleLength(int value, int dpi) { return RoundedDivide(int64_t{value} * EffectiveDpi(dpi), kDesignDpi); }

int UnscaleLength(int value, int dpi) {
    return RoundedDivide(int64_t{value} * kDesignDpi, EffectiveDpi(dpi));
}

ControlRect ScaleRect(const ControlRect& rect, int dpi) {
    const int left = ScaleLength(rect.left, dpi);
    const int top = ScaleLength(rect.top, dpi);
    const int right = ScaleLength(rect.left + rect.width, dpi);
    const int bottom = ScaleLength(rect.top + rect.height, dpi);
    return {left, top, right - left, bottom - top};
}
