// The anchor walk, the row finder of multi-point colours and of exact
// pictures: a vector loop skips the positions whose anchor pixel (the
// rarest point) does not match, optionally together with a second point,
// and only the few positions left are checked point by point.
#pragma once

#include <cstdint>

#include "search/colour_bounds.h"
#include "search/kernels_sse2.h"
#include "search/scan_order.h"
#include "search/vector_use.h"

// The anchor test: the first or last pixel of a run that lies in any of a
// few bounds (a longer list of alternatives falls back to a ChoiceTester,
// without vectors).
class AnchorTester {
public:
    explicit AnchorTester(const ChoiceTester& choice);
    explicit AnchorTester(const ChannelBounds& bounds);

    bool Matches(uint32_t pixel) const;

    // Index of the first / last matching pixel of run[0…length), or −1.
    int First(const uint32_t* run, int length) const;
    int Last(const uint32_t* run, int length) const;

    // Index of the first / last i of [0, length) where run[i] matches and
    // other.Matches(otherRun[i]), or −1: two points filtered in one loop.
    int FirstOfBoth(const uint32_t* run, const AnchorTester& other, const uint32_t* otherRun,
                    int length) const;
    int LastOfBoth(const uint32_t* run, const AnchorTester& other, const uint32_t* otherRun,
                   int length) const;

private:
    // Whether the vector loops serve this tester.
    bool Vectorised() const { return fallback == nullptr && vector; }

    AnyOfBounds bounds;
    const ChoiceTester* fallback = nullptr;
    bool vector = CurrentVectorUse().sse2;
};

// The first position x of [x0, x1] from the left (forward) or the right
// whose anchor pixel anchorRow[x] matches `anchor`, whose second pixel
// secondRow[x] matches `second` when one is given, and for which
// `rest(x)` holds; kNone when there is none.
template <typename Rest>
int WalkFromAnchor(const AnchorTester& anchor, const uint32_t* anchorRow, const AnchorTester* second,
                   const uint32_t* secondRow, int x0, int x1, bool forward, Rest&& rest) {
    if (forward) {
        for (int x = x0; x <= x1; ++x) {
            const int length = x1 - x + 1;
            const int i = second != nullptr
                              ? anchor.FirstOfBoth(anchorRow + x, *second, secondRow + x, length)
                              : anchor.First(anchorRow + x, length);
            if (i < 0) return kNone;
            x += i;
            if (rest(x)) return x;
        }
    } else {
        for (int x = x1; x >= x0; --x) {
            const int length = x - x0 + 1;
            const int i = second != nullptr
                              ? anchor.LastOfBoth(anchorRow + x0, *second, secondRow + x0, length)
                              : anchor.Last(anchorRow + x0, length);
            if (i < 0) return kNone;
            x = x0 + i;
            if (rest(x)) return x;
        }
    }
    return kNone;
}
