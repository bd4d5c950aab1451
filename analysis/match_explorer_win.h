// The match explorer: a window beside the main window (one at a time) that
// shows every match of a scheme row or of the picture page's picture on a
// captured frame, the unique interval of similarity, the time of one search,
// and the results on a set of test images.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/match_explorer.h"
#include "ui/globals.h"

// What the explorer's "多图取点" and "点与图对照" buttons do, handed in by
// whoever opens it; a missing one leaves its button without effect.
struct ExplorerActions {
    void (*learn)(HWND explorer) = nullptr;
    void (*pointTable)(HWND explorer) = nullptr;
};

// What "应用到相似度" does with the similarity chosen ("0.85"): whoever opens
// the explorer hands it in (the page that holds the target takes it); none
// writes nothing.
using SimilarityApply = std::function<void(const std::string& similarity)>;

// Opens the explorer for `target` on `frame` (the range captured now, its
// pixel (0, 0) at the range's corner); an open explorer takes the new target.
HWND OpenMatchExplorer(HWND owner, ExplorerTarget target, Picture frame, SimilarityApply applySimilarity,
                       ExplorerActions actions = {});

// What the open explorer analyses: its target (with the similarity step
// shown) and the frame captured for it.
struct ExplorerSubject {
    ExplorerTarget target;
    Picture frame;
};
std::optional<ExplorerSubject> ExplorerCurrentSubject();

// The open explorer's scheme takes new colours (the row changed from
// outside) and everything is counted again; `stillThere`, when given, is
// the check of the row as it now is.
void SetExplorerSchemeColours(const std::string& firstColour, const std::string& offsetColours,
                              std::function<bool()> stillThere = {});

// Whoever changed what the open explorer analyses says so: it asks its
// target's `stillThere` again and marks its first line when the target is
// gone. (The page's announcements of changed rows lead here.)
void RecheckExplorerTarget();

// The open explorer, or nullptr.
HWND FindMatchExplorer();

// A BMP or PNG file as a picture, or nothing and, where the author must
// know more than that it could not be read, why: the message names the file
// (too large, out of memory).
struct ImageFile {
    std::optional<Picture> picture;
    std::string problem;
};
ImageFile LoadImageFile(const std::string& utf8Path);
// Only the picture; nullopt when it is missing or cannot be read.
std::optional<Picture> ReadImageFile(const std::string& utf8Path);
