/*
 * AnchorTester tests pixels against up to AnyOfBounds::kMax colour bounds, packed for the SSE2 run
 * kernels, or hands longer alternative lists to a ChoiceTester. Each run scan tries the vector
 * kernel first. The kernel returns either a hit or how many pixels it covered without one, and a
 * scalar loop finishes the rest of the run.
 */
#include "search/anchor_walk.h"

// `fallback` is cleared only after the alternatives have been packed. A list longer than kMax
// therefore keeps the ChoiceTester, and Vectorised() stays false.
AnchorTester::AnchorTester(const ChoiceTester& choice) : fallback(&choice) {
    const auto& alternatives = choice.Alternatives();
    if (alternatives.size() > static_cast<size_t>(AnyOfBounds::kMax)) return;
    bounds.count = static_cast<int>(alternatives.size());
    for (int i = 0; i < bounds.count; ++i)
        bounds.alternatives[i] = Pack(alternatives[static_cast<size_t>(i)]);
    fallback = nullptr;
}

// A tester built from a single bound never falls back.
AnchorTester::AnchorTester(const ChannelBounds& single) {
    bounds.count = 1;
    bounds.alternatives[0] = Pack(single);
}

bool AnchorTester::Matches(uint32_t pixel) const {
    if (fallback != nullptr) return fallback->Matches(pixel);
    // A pixel matches when, for any alternative, each of its three low bytes lies between that
    // byte of `low` and of `high`; the top byte is never looked at.
    bool any = false;
    for (int i = 0; i < bounds.count; ++i) {
        const uint32_t low = bounds.alternatives[i].low;
        const uint32_t high = bounds.alternatives[i].high;
        bool in = true;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t v = (pixel >> shift) & 0xFF;
            in &= v >= ((low >> shift) & 0xFF) && v <= ((high >> shift) & 0xFF);
        }
        any |= in;
    }
    return any;
}

int AnchorTester::First(const uint32_t* run, int length) const {
    int i = 0;
    if (Vectorised()) {
        const RunScan scan = FirstInRunSse2(run, length, bounds);
        if (scan.index >= 0) return scan.index;
        // `scan.done` counts the pixels from the front that the kernel covered without a match.
        // For example, with length 10 and done 8, the scalar loop checks run[8] and run[9].
        i = scan.done;
    }
    for (; i < length; ++i) {
        if (Matches(run[i])) return i;
    }
    return -1;
}

int AnchorTester::Last(const uint32_t* run, int length) const {
    int end = length;  // run[end…length) holds no match
    if (Vectorised()) {
        const RunScan scan = LastInRunSse2(run, length, bounds);
        if (scan.index >= 0) return scan.index;
        // Here `done` counts from the back. With length 10 and done 8, `end` becomes 2, and the
        // scalar loop checks run[1] and then run[0].
        end = length - scan.done;
    }
    while (end > 0) {
        --end;
        if (Matches(run[end])) return end;
    }
    return -1;
}

int AnchorTester::FirstOfBoth(const uint32_t* run, const AnchorTester& other, const uint32_t* otherRun,
                              int length) const {
    int i = 0;
    // The vector loop is used only when both testers are vectorised, since it scans both runs
    // together.
    if (Vectorised() && other.Vectorised()) {
        const RunScan scan = FirstOfBothSse2(run, bounds, otherRun, other.bounds, length);
        if (scan.index >= 0) return scan.index;
        i = scan.done;
    }
    for (; i < length; ++i) {
        if (Matches(run[i]) && other.Matches(otherRun[i])) return i;
    }
    return -1;
}

int AnchorTester::LastOfBoth(const uint32_t* run, const AnchorTester& other, const uint32_t* otherRun,
                             int length) const {
    int end = length;
    if (Vectorised() && other.Vectorised()) {
        const RunScan scan = LastOfBothSse2(run, bounds, otherRun, other.bounds, length);
        if (scan.index >= 0) return scan.index;
        end = length - scan.done;
    }
    while (end > 0) {
        --end;
        if (Matches(run[end]) && other.Matches(otherRun[end])) return end;
    }
    return -1;
}
