/*
 * Picks the earliest found entry by OrderKey; entries not found are skipped, and none found
 * returns an empty FoundPoint.
 */
#include "search/scan_order.h"

FoundPoint EarliestOf(const std::vector<FoundPoint>& finds, int direction, int cx, int cy) {
    FoundPoint best;
    for (const FoundPoint& f : finds) {
        if (!f.found) continue;
        if (!best.found ||
            OrderKey(f.x, f.y, direction, cx, cy) < OrderKey(best.x, best.y, direction, cx, cy))
            best = f;
    }
    return best;
}
