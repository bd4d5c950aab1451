// The compared pixels of a picture and the order a search tests them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/colour_bounds.h"
#include "search/search_engine.h"

// How many of a picture's rarest points go first.
inline constexpr size_t kRarestHead = 24;

// One compared pixel of a picture: where it lies relative to the picture's
// top-left corner on the screen, and the channels it accepts there.
struct PicturePoint {
    ptrdiff_t offset;
    ChannelBounds bounds;
    PackedBounds packed;
};

// The picture's compared pixels in picture order, offsets for rows `stride`
// pixels apart. Transparency: when the four corner pixels are equal, pixels
// of that colour are left out, unless every pixel has that colour (a flat
// patch), in which case all are compared.
std::vector<PicturePoint> ComparedPoints(const Picture& picture, ColourAllowance allowance, ptrdiff_t stride);

// Orders the compared points of a picture so that points likely to miss come
// first: by how common their colour is in `sample` (pixels of the screen),
// rarest first; points equally common keep their picture order. With
// `wholeOrder` false only the head is put in order (the rarest colours
// first, one point each) and the rest stays in picture order: enough when a
// position fails at its first miss, and no copy of a large picture's points.
void OrderByRarity(std::vector<PicturePoint>& points, const std::vector<uint32_t>& sample, bool wholeOrder);

// Reorders points[from…) so that consecutive ones lie far apart in the
// picture (a stride of about 0.618 of their number through picture order):
// a difference confined to one corner or one row of the picture is then met
// after a few points, not after most of them.
void Scatter(std::vector<PicturePoint>& points, size_t from);
