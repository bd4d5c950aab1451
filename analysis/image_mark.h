// What the author says about one image of the match explorer's set: the
// target is here (with its box) or it is not on this image. A plain record,
// so a set's marks can be kept with the set's file names and saved.
#pragma once

#include <optional>
#include <string>

#include "search/search_engine.h"

enum class MarkKind {
    None,          // not marked: the image is only searched
    TargetHere,    // the target is inside `box`
    TargetAbsent,  // a search must find nothing on this image
};

struct ImageMark {
    MarkKind kind = MarkKind::None;
    SearchRect box;  // script coordinates, inclusive; used for TargetHere
};

// Whether a search does what an image's mark says.
enum class MarkOutcome {
    Unmarked,
    FoundAtMark,       // first match inside the marked box
    FoundElsewhere,    // first match outside the marked box
    FoundWhereAbsent,  // something found on an image marked "目标不在"
    Missed,            // nothing found where the target is
    RightlyAbsent,     // nothing found, as the mark says
};

struct ScriptPoint {
    int x = 0;
    int y = 0;
};

// The outcome of a search whose first match (script coordinates) is
// `first`, or nothing found.
MarkOutcome OutcomeOfMark(const ImageMark& mark, std::optional<ScriptPoint> first);

// Whether the outcome is what the mark asks for.
bool OutcomeAsMarked(MarkOutcome outcome);

// Texts of the set's "标记" and "结果" columns.
std::string MarkText(const ImageMark& mark);
std::string OutcomeText(MarkOutcome outcome);

// The box around a scheme's points when its first point is at `first`
// (script coordinates), widened by `margin` on every side.
SearchRect SchemeBoxAt(const MultiColourScheme& scheme, ScriptPoint first, int margin);

// The box of the marked target, normalised (either corner order).
SearchRect NormalisedBox(SearchRect box);
