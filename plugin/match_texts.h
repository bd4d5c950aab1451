// The result texts of the built-in component's search calls.
#pragma once

#include <span>
#include <string>

#include "search/all_matches.h"
#include "search/search_engine.h"

// The text form of FindPicE: "index|x|y", "-1|-1|-1" when nothing was found.
std::string FoundPictureText(const FoundPicture& found);

// The result texts of the calls that return every match, positions moved by
// the view's origin: "x,y|x,y…" and "index,x,y|index,x,y…"; "" when none.
std::string MatchPointsText(std::span<const Match> matches, int originX, int originY);
std::string MatchPicturesText(std::span<const Match> matches, int originX, int originY);
