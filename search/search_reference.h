// The searches of search_engine.h written as plainly as possible: every
// candidate position listed in scan order, every pixel compared. Slow on
// purpose; the tests and benchmarks hold the engine against it.
#pragma once

#include <span>
#include <vector>

#include "search/search_engine.h"

namespace reference {

struct Position {
    int x;
    int y;
};

// Every position of the inclusive region (assumed non-empty) in the scan order
// of `direction`.
std::vector<Position> ScanOrder(SearchRect region, int direction);

FoundPoint FindMultiColour(const PixelView& view, SearchRect rect, const MultiColourScheme& scheme,
                           int direction);

FoundPoint FindPicture(const PixelView& view, SearchRect rect, const Picture& picture,
                       ColourAllowance allowance, double similarity, int direction);

FoundPicture FindAnyPicture(const PixelView& view, SearchRect rect, std::span<const Picture* const> pictures,
                            ColourAllowance allowance, double similarity, int direction);

}  // namespace reference
