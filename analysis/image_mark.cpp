/*
 * Judges a search's first match against the author's mark on one image and turns marks and
 * outcomes into the texts of the set's columns. Marked boxes may hold their corners in either
 * order, so each comparison and each display passes through NormalisedBox first.
 */
#include "analysis/image_mark.h"

#include <algorithm>

// Each axis is swapped on its own: (30,5,10,20) becomes (10,5,30,20).
SearchRect NormalisedBox(SearchRect box) {
    if (box.left > box.right) std::swap(box.left, box.right);
    if (box.top > box.bottom) std::swap(box.top, box.bottom);
    return box;
}

// The box starts at the first point, so that point is included even with no offsets. For first
// point (100,50), offsets (−3,2) and (5,−1), and margin 2, the result is (95,47,107,54).
SearchRect SchemeBoxAt(const MultiColourScheme& scheme, ScriptPoint first, int margin) {
    SearchRect box{first.x, first.y, first.x, first.y};
    for (const OffsetColour& o : scheme.offsets) {
        box.left = std::min(box.left, first.x + o.dx);
        box.top = std::min(box.top, first.y + o.dy);
        box.right = std::max(box.right, first.x + o.dx);
        box.bottom = std::max(box.bottom, first.y + o.dy);
    }
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

MarkOutcome OutcomeOfMark(const ImageMark& mark, std::optional<ScriptPoint> first) {
    switch (mark.kind) {
        case MarkKind::None:
            return MarkOutcome::Unmarked;
        case MarkKind::TargetAbsent:
            return first ? MarkOutcome::FoundWhereAbsent : MarkOutcome::RightlyAbsent;
        case MarkKind::TargetHere:
            break;
    }
    if (!first) return MarkOutcome::Missed;
    const SearchRect box = NormalisedBox(mark.box);
    // Edges are inclusive, so a first match lying on the box's border counts as found at the mark.
    const bool inside =
        first->x >= box.left && first->x <= box.right && first->y >= box.top && first->y <= box.bottom;
    return inside ? MarkOutcome::FoundAtMark : MarkOutcome::FoundElsewhere;
}

// Only the two √ outcomes count as matching the mark.
bool OutcomeAsMarked(MarkOutcome outcome) {
    return outcome == MarkOutcome::FoundAtMark || outcome == MarkOutcome::RightlyAbsent;
}

std::string MarkText(const ImageMark& mark) {
    switch (mark.kind) {
        case MarkKind::None:
            return "";
        case MarkKind::TargetAbsent:
            return "目标不在";
        case MarkKind::TargetHere:
            break;
    }
    const SearchRect box = NormalisedBox(mark.box);
    return "目标在此 " + std::to_string(box.left) + "," + std::to_string(box.top) + "," +
           std::to_string(box.right) + "," + std::to_string(box.bottom);
}

std::string OutcomeText(MarkOutcome outcome) {
    switch (outcome) {
        case MarkOutcome::Unmarked:
            return "";
        case MarkOutcome::FoundAtMark:
            return "√ 在标记处找到";
        case MarkOutcome::FoundElsewhere:
            return "× 找到别处";
        case MarkOutcome::FoundWhereAbsent:
            return "× 不该找到却找到";
        case MarkOutcome::Missed:
            return "× 未找到";
        case MarkOutcome::RightlyAbsent:
            return "√ 未找到";
    }
    // Reached only for a value outside the enumeration.
    return "";
}
